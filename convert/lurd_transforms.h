#pragma once
// LURD solutions turned or mirrored, and spelled in Chinese direction words.
#include <string>
#include <string_view>

enum class LurdTransform {
    TurnCounterClockwise,
    TurnClockwise,
    MirrorLeftRight,
    MirrorUpDown,
};

// The solution letters of `text` (GBK, other characters dropped) under the
// transform: walks stay walks, pushes stay pushes.
std::string transformLurd(std::string_view text, LurdTransform t);
// "中文推移:" and one word a solution letter ("左" "右" "上" "下").
std::string lurdAsChineseWords(std::string_view text);

// The clipboard solution transformed, then rebuilt and offered for opening.
void cmdTransformClipboardLurd(LurdTransform t);
void cmdCopyLurdAsChineseWords();

void bindLurdTransforms(int mainWindow);
