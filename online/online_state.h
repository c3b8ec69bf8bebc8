#pragma once
// Globals of the competition client and outside tools.
#include <string>
#include <vector>

struct OnlineState {
    int requestActive = 0;  // 1 while a competition request runs
    int requestTimeoutSeconds = 60;  // the time-out of the competition requests
    std::string competitionIssue;
    std::string competitionMainList;
    std::string competitionExtraList;
    std::string competitionCountry = "CN";  // the code sent with an answer
    int submitWindow = 0;                    // the open answer submission window
    std::vector<std::string> solverInputFiles;  // input files of solvers still running
};
