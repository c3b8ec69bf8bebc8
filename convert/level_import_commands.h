#pragma once
// The menu commands that write the open collection as a BOX file and turn
// BOX, SLC, XML and MAP files into level files.
#include <string>

void cmdExportCollectionAsBox();
void cmdConvertBoxToXsb();
// The XML and SLC items differ only in their dialog and start folder.
enum class SlcVariant { Xml, Slc };
void cmdConvertSlcToXsb(SlcVariant variant);
void cmdConvertSlcToXsbWithParser();
void cmdConvertMapToXsb();

// The copy of the chosen file that the parser variant writes and reads.
std::string parserCopyPath();

void bindLevelFormatCommands(int mainWindow);
