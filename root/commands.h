#pragma once
// The wiring of the layers: the hooks by which the view and the features
// reach the commands and the features above them. The program's start
// (startProgram) and the tests' boot install them; installing twice is harmless.
void installCommands();
