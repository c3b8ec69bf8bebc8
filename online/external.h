#pragma once
// The help file and the homepage, opened by the shell.
void cmdOpenHelp();
void cmdOpenHomepage();
