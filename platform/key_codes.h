#pragma once
// The key codes the game's key handlers receive (ui::EventArgs::key): the
// Windows virtual-key numbers, the same on every keyboard layout. A digit of
// the top row and a letter are their ASCII characters ('1', 'C'), the keys of
// the number pad have codes of their own.
namespace vk {

inline constexpr int kBackspace = 8;
inline constexpr int kTab = 9;
inline constexpr int kEnter = 13;
inline constexpr int kShift = 16;
inline constexpr int kCtrl = 17;
inline constexpr int kAlt = 18;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kPageUp = 33;
inline constexpr int kPageDown = 34;
inline constexpr int kEnd = 35;
inline constexpr int kHome = 36;
inline constexpr int kLeft = 37;
inline constexpr int kUp = 38;
inline constexpr int kRight = 39;
inline constexpr int kDown = 40;
inline constexpr int kInsert = 45;
inline constexpr int kDelete = 46;
inline constexpr int kNumpad0 = 96;
inline constexpr int kNumpadMultiply = 106;
inline constexpr int kNumpadPlus = 107;
inline constexpr int kNumpadMinus = 109;
inline constexpr int kNumpadPoint = 110;
inline constexpr int kNumpadDivide = 111;
inline constexpr int kF1 = 112;
inline constexpr int kEquals = 187;  // "=" and "+" of the main keyboard
inline constexpr int kMinus = 189;   // "-" and "_" of the main keyboard

// The digit d (0..9) of the top row.
constexpr int digit(int d) { return '0' + d; }
// The letter key of 'A'..'Z'.
constexpr int letter(char capital) { return capital; }
// The function key Fn (1..24).
constexpr int function(int n) { return kF1 + n - 1; }
// The digit d (0..9) of the number pad.
constexpr int numpad(int d) { return kNumpad0 + d; }

}  // namespace vk
