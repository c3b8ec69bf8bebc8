#include "app/collection.h"

void openCollection(const std::string&) {}

void registerDropTarget() {}

void loadLevel(int) {}
