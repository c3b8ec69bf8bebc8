#pragma once
// Globals of the competition client and outside tools.
#include <string>

struct OnlineState {
    int requestActive = 0;  // 1 while a competition request runs
    int requestTimeoutSeconds = 60;  // the time-out of the competition requests
    std::string competitionIssue;
    std::string competitionMainList;
    std::string competitionExtraList;
};
