#pragma once
// The answer of a command that this build does not have yet.
void refuseUnfinished();
