#pragma once
// Globals of the competition client and outside tools.
struct OnlineState {
    int requestActive = 0;
};
