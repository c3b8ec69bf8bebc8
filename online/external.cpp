#include "online/external.h"

#include "app/unfinished.h"

void cmdOpenHelp() { refuseUnfinished(); }
void cmdOpenHomepage() { refuseUnfinished(); }
