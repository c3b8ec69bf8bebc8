#pragma once
// The default files the program carries and writes when they are missing.
void writeMissingDefaultFiles();
// The empty conversion table of the spreadsheet export, written at every start.
void writeEmptyConvertDb();
