#include <Qt>

#include "platform/key_codes.h"
#include "platform/qt_bridge.h"

namespace qtb {
namespace {

// X11 key codes of the digit row and "-" "=" of a PC keyboard: the game's
// shortcuts name these keys by position (Shift+1 is still the key 1, and
// AZERTY's unshifted "&" is the key 1). Used only for a key that means
// nothing of its own to the game: an on-screen keyboard or a keymap of its
// own may put any key on these codes.
int physicalRowKey(unsigned scan) {
    switch (scan) {
        case 10: return vk::digit(1);
        case 11: return vk::digit(2);
        case 12: return vk::digit(3);
        case 13: return vk::digit(4);
        case 14: return vk::digit(5);
        case 15: return vk::digit(6);
        case 16: return vk::digit(7);
        case 17: return vk::digit(8);
        case 18: return vk::digit(9);
        case 19: return vk::digit(0);
        case 20: return vk::kMinus;
        case 21: return vk::kEquals;
        default: return 0;
    }
}

// X11 key codes of the letter keys, by their place on a US keyboard. Used only
// when a layout gives no Latin letter there (Cyrillic, Greek, ...), so that
// Ctrl+C stays on the key where C sits, as Windows keeps it.
int physicalLetterKey(unsigned scan) {
    static constexpr char kTop[] = "QWERTYUIOP";   // 24..33
    static constexpr char kHome[] = "ASDFGHJKL";   // 38..46
    static constexpr char kBottom[] = "ZXCVBNM";   // 52..58
    if (scan >= 24 && scan <= 33) return kTop[scan - 24];
    if (scan >= 38 && scan <= 46) return kHome[scan - 38];
    if (scan >= 52 && scan <= 58) return kBottom[scan - 52];
    return 0;
}

// What a shifted key of a US keyboard types, back to its key.
int unshiftedKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Exclam: return vk::digit(1);
        case Qt::Key_At: return vk::digit(2);
        case Qt::Key_NumberSign: return vk::digit(3);
        case Qt::Key_Dollar: return vk::digit(4);
        case Qt::Key_Percent: return vk::digit(5);
        case Qt::Key_AsciiCircum: return vk::digit(6);
        case Qt::Key_Ampersand: return vk::digit(7);
        case Qt::Key_Asterisk: return vk::digit(8);
        case Qt::Key_ParenLeft: return vk::digit(9);
        case Qt::Key_ParenRight: return vk::digit(0);
        case Qt::Key_Underscore:
        case Qt::Key_Minus: return vk::kMinus;
        case Qt::Key_Plus:
        case Qt::Key_Equal: return vk::kEquals;
        default: return 0;
    }
}

// The key the keyboard says it is, for keys that mean the same on every
// layout: arrows, editing and function keys, letters and digits; 0 for others.
int namedKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Left: return vk::kLeft;
        case Qt::Key_Up: return vk::kUp;
        case Qt::Key_Right: return vk::kRight;
        case Qt::Key_Down: return vk::kDown;
        case Qt::Key_Escape: return vk::kEscape;
        case Qt::Key_Return:
        case Qt::Key_Enter: return vk::kEnter;
        case Qt::Key_PageUp: return vk::kPageUp;
        case Qt::Key_PageDown: return vk::kPageDown;
        case Qt::Key_End: return vk::kEnd;
        case Qt::Key_Home: return vk::kHome;
        case Qt::Key_Insert: return vk::kInsert;
        case Qt::Key_Delete: return vk::kDelete;
        case Qt::Key_Backspace: return vk::kBackspace;
        case Qt::Key_Tab: return vk::kTab;
        case Qt::Key_Space: return vk::kSpace;
        case Qt::Key_Shift: return vk::kShift;
        case Qt::Key_Control: return vk::kCtrl;
        case Qt::Key_Alt: return vk::kAlt;
        default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::function(1 + (qtKey - Qt::Key_F1));
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vk::letter(static_cast<char>('A' + (qtKey - Qt::Key_A)));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::digit(qtKey - Qt::Key_0);
    return 0;
}

}  // namespace

int virtualKey(int qtKey, unsigned nativeScanCode, bool keypad) {
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return vk::numpad(qtKey - Qt::Key_0);
        if (qtKey == Qt::Key_Plus) return vk::kNumpadPlus;
        if (qtKey == Qt::Key_Minus) return vk::kNumpadMinus;
        if (qtKey == Qt::Key_Asterisk) return vk::kNumpadMultiply;
        if (qtKey == Qt::Key_Slash) return vk::kNumpadDivide;
        if (qtKey == Qt::Key_Period) return vk::kNumpadPoint;
    }
    // What the keyboard says decides; the key's place only where it says
    // nothing the game knows.
    if (int k = namedKey(qtKey)) return k;
    if (!keypad)
        if (int k = physicalRowKey(nativeScanCode)) return k;
    if (int k = physicalLetterKey(nativeScanCode)) return k;
    if (int k = unshiftedKey(qtKey)) return k;
    return qtKey & 0xFFFF;
}

int modifierBits(Qt::KeyboardModifiers m) {
    int bits = 0;
    if (m & Qt::ShiftModifier) bits |= ui::kShift;
    if (m & Qt::ControlModifier) bits |= ui::kCtrl;
    if (m & Qt::AltModifier) bits |= ui::kAlt;
    return bits;
}

}  // namespace qtb
