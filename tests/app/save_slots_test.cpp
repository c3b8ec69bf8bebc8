/*
 * Runs splitSlotText on slot texts held in memory and compares both halves it returns, the level
 * text and the optional move line.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/save_slots.h"

TEST(SplitSlotText, LevelLinesAndTheLastMoveLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string levelText;
        std::optional<std::string> moveLine;
    };
    // Kept lines come out ending in CRLF whatever ended them before. Every lower-case "move=" line
    // leaves the level text, but only the last is returned: "move=r" and "move=rr" give "move=rr".
    // "move=" alone is still a move line, unlike none at all.
    const Case cases[] = {
        {"as saved", "#####\r\n#@$.#\r\n#####\r\nmove=R\r\n", "#####\r\n#@$.#\r\n#####\r\n", "move=R"},
        {"no letters", "#@$.#\r\nmove=\r\n", "#@$.#\r\n", "move="},
        {"two move lines, keys between", "#@$.#\r\nmove=r\r\ntitle: t\r\nmove=rr\r\n", "#@$.#\r\ntitle: t\r\n",
         "move=rr"},
        {"case counts", "#@$.#\r\nMove=r\r\n", "#@$.#\r\nMove=r\r\n", std::nullopt},
        {"spaces kept, LF lines, no last break", "  #@$.#  \nmove=u", "  #@$.#  \r\n", "move=u"},
        {"no move line", "#@$.#\r\n", "#@$.#\r\n", std::nullopt},
        {"empty file is one empty line", "", "\r\n", std::nullopt},
        {"move line only", "move=r\r\n", "", "move=r"},
    };
    for (const auto& c : cases) {
        const SlotContent got = splitSlotText(c.bytes);
        EXPECT_EQ(got.levelText, c.levelText) << c.name;
        EXPECT_EQ(got.moveLine, c.moveLine) << c.name;
    }
}
