/*
 * Builds an SLC document as text and, beside it, the values a parser should get back from it. Each
 * level is written twice from the same rows and number: into the XML with its entities, and into
 * boards and titles undecorated, so both lists stay in the order of the levels.
 */
#include "support/slc_samples.h"

namespace testing_support {

SlcSample publicStyleSlc(int levels) {
    SlcSample s;
    s.author = "Jürgen & 李四";
    s.bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<!-- published collection -->\r\n"
        "<SokobanLevels xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"SokobanLev.xsd\">\r\n"
        "  <Title>Sammlung &amp; Co</Title>\r\n"
        "  <Description>\r\n  Levels for everyone.\r\n  </Description>\r\n"
        "  <Email>x@example.org</Email>\r\n"
        "  <LevelCollection Copyright=\"Jürgen &amp; 李四\" MaxWidth=\"7\" MaxHeight=\"5\">\r\n";
    for (int n = 1; n <= levels; ++n) {
        std::string middle = "#" + std::string(static_cast<std::size_t>(n % 5), ' ');
        middle.resize(6, ' ');
        std::vector<std::string> rows = {"#######", "#@ $ .#", middle + "#", "#######"};
        // Levels 7, 14 and so on get a fifth row. Height is taken from the rows after this, so it
        // stays right: level 7 says 5 and is titled with <21>, written as &lt;21&gt;.
        if (n % 7 == 0) rows.insert(rows.begin() + 2, "# $*. #");
        const std::string id = "Café 第" + std::to_string(n) + "关 <" + std::to_string(n * 3) + ">";
        s.bytes += "    <Level Id=\"Café 第" + std::to_string(n) + "关 &lt;" + std::to_string(n * 3) +
                   "&gt;\" Width=\"7\" Height=\"" + std::to_string(rows.size()) + "\">\r\n";
        for (const std::string& row : rows) s.bytes += "      <L>" + row + "</L>\r\n";
        s.bytes += "    </Level>\r\n";
        s.boards.push_back(rows);
        s.titles.push_back(id);
    }
    s.bytes += "  </LevelCollection>\r\n</SokobanLevels>\r\n";
    return s;
}

}  // namespace testing_support
