#pragma once
#include <string>

// SolutionRecordWindow (the stored answers of the level in four notations)
// and MoveRecordWindow (the moves made and the level in ten views). Both are
// modal; each opening loads the window afresh from the state of that moment.

// The notation a button of the solution record window copies in.
enum class SolutionNotation { Arrows, ChineseWords, Keypad, Lurd };

void onSolutionRecordWindowCreated();
void onSolutionCopyButtonClicked(SolutionNotation notation);

void onMoveRecordWindowCreated();
// pageIndex is 0-based, as the tab control reports it.
void onMoveRecordTabChanged(int pageIndex);
void onMoveRecordCopyClicked();

// Line breaks of a text shown in an edit box, as the game writes them:
// every LF not already after a CR becomes CR LF.
std::string withCrLf(const std::string& text);
