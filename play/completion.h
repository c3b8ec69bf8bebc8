#pragma once
// The completion test that every source of moves ends with.
void checkCompletion();
// While autosave is on, the resume file holds the game up to the position on
// the board: written after every move and every undo.
void keepResumeFileCurrent();
