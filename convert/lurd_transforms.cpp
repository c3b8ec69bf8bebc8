#include "convert/lurd_transforms.h"

#include "convert/lurd_rebuild.h"
#include "display/menu_commands.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "records/move_notations.h"

namespace {

// The images of "l" "r" "u" "d" under each transform; a push maps to the
// upper case of its walk's image.
struct LetterMap {
    char l, r, u, d;
};
constexpr LetterMap kMaps[] = {
    {'d', 'u', 'l', 'r'},  // turn counter-clockwise
    {'u', 'd', 'r', 'l'},  // turn clockwise
    {'r', 'l', 'u', 'd'},  // mirror left and right
    {'l', 'r', 'd', 'u'},  // mirror up and down
};

char imageOf(char walk, const LetterMap& m) {
    switch (walk) {
    case 'l': return m.l;
    case 'r': return m.r;
    case 'u': return m.u;
    default: return m.d;
    }
}

}  // namespace

std::string transformLurd(std::string_view text, LurdTransform t) {
    const LetterMap& m = kMaps[static_cast<int>(t)];
    std::string out = lurdSolutionLetters(text);
    for (char& c : out) {
        const bool push = c >= 'A' && c <= 'Z';
        const char image = imageOf(push ? static_cast<char>(c - 'A' + 'a') : c, m);
        c = push ? static_cast<char>(image - 'a' + 'A') : image;
    }
    return out;
}

std::string lurdAsChineseWords(std::string_view text) {
    return gbk("中文推移:") + chineseDirectionText(lurdSolutionLetters(text));
}

void cmdTransformClipboardLurd(LurdTransform t) {
    // The clipboard keeps the transformed solution even when the rebuild
    // refuses it.
    clip::setText(transformLurd(clip::text(), t));
    rebuildLevelFromLurd(1);
}

void cmdCopyLurdAsChineseWords() { clip::setText(lurdAsChineseWords(clip::text())); }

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
