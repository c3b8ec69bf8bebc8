#pragma once
// The ready-made collections of the menu "游戏": the program's own, the
// outside authors' and the generated ones, built from a table at start.
#include <string>
#include <vector>

#include "platform/ui.h"

struct BuiltinCollectionRow {
    std::vector<std::string> menuPlace;  // submenus under "游戏", outermost first
    std::string caption;
    std::string path;  // relative to the run directory, beginning with "\"
};
// The rows of resources/tables/builtin_collections.txt, in menu order.
const std::vector<BuiltinCollectionRow>& builtinCollectionTable();

// Opens run directory + path; openCollection reports a missing file.
void cmdOpenBuiltinCollection(const std::string& path);
// "\qv.txz" or "\baijia.txz" of the run directory; a missing file is
// reported here and nothing changes.
void cmdOpenOriginalCollection(const std::string& name);
void cmdExplainWorldCollections();
void cmdExplainGeneratedCollections();

// Fills the collection submenus from the table and binds the commands.
void bindBuiltinCollections(ui::WindowId w);
