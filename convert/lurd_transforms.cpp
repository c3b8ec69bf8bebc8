#include "convert/lurd_transforms.h"

#include "convert/lurd_rebuild.h"
#include "core/moves.h"
#include "platform/menu_commands.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "records/move_notations.h"

namespace {

using core::kDown;
using core::kLeft;
using core::kRight;
using core::kUp;

// The image of each direction (up, down, left, right) under each transform.
constexpr int kImages[][4] = {
    {kLeft, kRight, kDown, kUp},  // turn counter-clockwise
    {kRight, kLeft, kUp, kDown},  // turn clockwise
    {kUp, kDown, kRight, kLeft},  // mirror left and right
    {kDown, kUp, kLeft, kRight},  // mirror up and down
};

}  // namespace

std::string transformLurd(std::string_view text, LurdTransform t) {
    const int* image = kImages[static_cast<int>(t)];
    std::string out = lurdSolutionLetters(text);
    for (char& c : out) {
        const core::Letter l = core::readHistoryLetter(c);
        c = core::historyLetter(image[l.direction - 1], l.withBox);  // a walk stays a walk, a push a push
    }
    return out;
}

std::string lurdAsChineseWords(std::string_view text) {
    return gbk("中文推移:") + chineseDirectionText(lurdSolutionLetters(text));
}

void cmdTransformClipboardLurd(LurdTransform t) {
    const std::string text = clip::text();
    // A text too long to read has been told, and the clipboard keeps it.
    if (text.empty() && clip::lastTextTooLong()) return;
    // The clipboard keeps the transformed solution even when the rebuild
    // refuses it.
    clip::setText(transformLurd(core::withoutKeyLines(text), t));
    rebuildLevelFromLurd(1);
}

void cmdCopyLurdAsChineseWords() {
    const std::string text = clip::text();
    if (text.empty() && clip::lastTextTooLong()) return;  // told, and kept
    clip::setText(lurdAsChineseWords(core::withoutKeyLines(text)));
}

void bindLurdTransforms(int mainWindow) {
    bindMenuCommands(
        mainWindow,
        {
            {"以剪辑板LURD答案逆转90度并还原XSB关卡", [] { cmdTransformClipboardLurd(LurdTransform::TurnCounterClockwise); }},
            {"以剪辑板LURD答案顺转90度并还原XSB关卡", [] { cmdTransformClipboardLurd(LurdTransform::TurnClockwise); }},
            {"以剪辑板LURD答案左右旋转并还原XSB关卡", [] { cmdTransformClipboardLurd(LurdTransform::MirrorLeftRight); }},
            {"以剪辑板LURD答案上下旋转并还原XSB关卡", [] { cmdTransformClipboardLurd(LurdTransform::MirrorUpDown); }},
            {"剪辑板LURD答案转中文方向答案并置剪辑板", cmdCopyLurdAsChineseWords},
        });
}
