#pragma once
// Reverse (pull) mode over the live globals: its commands, the placement of
// the puller, the step and solved test of the pull game on the board shown in
// gameArea, and the ways out. The rules themselves are records/reverse_rules.h.

// "逆推操作说明".
void cmdShowReverseHelp();
// "启动逆推" and the pop-up "启动逆推功能".
void cmdStartReverseMode();
// A placement click before the end cell is confirmed.
void placePuller(int row, int col);
// "主角位置完成设置" and the pop-up "逆推设置_主角结束位置设置完成".
void cmdConfirmReverseEnd();
// The message that no valid end cell has been confirmed.
void refuseUnconfirmedEnd();

// One step of the puller (types of reverse::reverseStep) with its sprites and
// its letter appended to reversePullText; a forbidden step changes nothing.
void reverseStep(int type);
// The pull game is solved and the puller stands on the ghost's cell.
bool isReverseSolved();

// A left click on gameArea in reverse mode, after the click handler's common
// tests, with the clicked cell: a placement before the confirmation, then by
// the pull board's code there a pull search (a box), a walk or the pull chain
// to a marked cell.
void onReverseModeClick(int row, int col);
// The puller's shortest walk to the cell, played at 50 ms a step.
void walkPullerTo(int row, int col);
// The pull search of the box on the cell and its markers.
void showPullTargets(int boxRow, int boxCol);
// The walks and pulls that bring the searched box to the marked cell, at the
// move speed; nothing when no node has the cell.
void playPullToCell(int row, int col);

// The wheel in reverse mode: towards the user takes back the last step.
void undoLastReverseStep(int distance);
// Takes back one step of the pull game without any test: 1 up, 2 down,
// 3 left, 4 right; 5..8 the same directions carrying the box in front of the
// reverse player along. The caller drops the letter from `reversePullText`.
void undoReverseStep(int type);
// Destroys the pull-target markers and empties their list.
void clearPullTargetMarkers();

// The pop-up items of the pull game (true) or of the forward game.
void showReversePopupItems(bool reverse);

// A level load ends reverse mode: the flag, the caption, the pop-up items,
// the markers and any reverse playback; the pull answer stays.
void leaveReverseModeForLevelLoad();

// The menu items of reverse mode and the two reverse timers.
void bindReverseMode(int mainWindow);
