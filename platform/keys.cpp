#include <Qt>

#include "platform/qt_bridge.h"

namespace qtb {
namespace {

// X11 key codes of the digit row and "-" "=" on every layout: the game's
// shortcuts name these keys by position (Shift+1 is still the key 1).
int physicalRowKey(unsigned scan) {
    switch (scan) {
        case 10: return '1';
        case 11: return '2';
        case 12: return '3';
        case 13: return '4';
        case 14: return '5';
        case 15: return '6';
        case 16: return '7';
        case 17: return '8';
        case 18: return '9';
        case 19: return '0';
        case 20: return 189;  // minus
        case 21: return 187;  // equals / plus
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
        case Qt::Key_Exclam: return '1';
        case Qt::Key_At: return '2';
        case Qt::Key_NumberSign: return '3';
        case Qt::Key_Dollar: return '4';
        case Qt::Key_Percent: return '5';
        case Qt::Key_AsciiCircum: return '6';
        case Qt::Key_Ampersand: return '7';
        case Qt::Key_Asterisk: return '8';
        case Qt::Key_ParenLeft: return '9';
        case Qt::Key_ParenRight: return '0';
        case Qt::Key_Underscore:
        case Qt::Key_Minus: return 189;
        case Qt::Key_Plus:
        case Qt::Key_Equal: return 187;
        default: return 0;
    }
}

}  // namespace

int virtualKey(int qtKey, unsigned nativeScanCode, bool keypad) {
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return 96 + (qtKey - Qt::Key_0);
        if (qtKey == Qt::Key_Plus) return 107;
        if (qtKey == Qt::Key_Minus) return 109;
        if (qtKey == Qt::Key_Asterisk) return 106;
        if (qtKey == Qt::Key_Slash) return 111;
        if (qtKey == Qt::Key_Period) return 110;
    } else if (int k = physicalRowKey(nativeScanCode)) {
        return k;
    }
    switch (qtKey) {
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Escape: return 27;
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        case Qt::Key_Backspace: return 8;
        case Qt::Key_Tab: return 9;
        case Qt::Key_Space: return 32;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
    if (int k = physicalLetterKey(nativeScanCode)) return k;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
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
