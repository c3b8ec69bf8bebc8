#pragma once
// The settings file applied at start: each line of readSettingsLines
// (app/settings.h) in file order, through the model, the view and the
// features it names. A broken line ends the program with its message and
// removes the file.
void readSettingsFile();
