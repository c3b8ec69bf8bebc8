/*
 * Turns the text tables among the program's resources into rows of GBK fields, and splits menu
 * places into their parts. A resource that is absent reads as empty text, so it gives no rows
 * instead of an error.
 */
#include "app/data_tables.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/resources.h"

std::vector<std::vector<std::string>> readDataTable(const std::string& name) {
    std::vector<std::vector<std::string>> rows;
    const std::string text = res::bytes("tables/" + name).value_or(std::string());
    for (const std::string& line : files::splitLines(text)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Empty fields are kept: two tabs in a row give an empty field between them, and a tab at
        // the end gives an empty last one.
        while (true) {
            std::size_t tab = line.find('\t', start);
            fields.push_back(cp::utf8ToGbk(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::vector<std::string> splitMenuPlace(const std::string& field) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t sep = field.find(" > ", start);
        parts.push_back(field.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) break;
        start = sep + 3;
    }
    return parts;
}
