#pragma once
// The effects that follow a level load, a collection open and a slot load
// (sound, window, drawing, playback, files) belong to the root of the
// program, above every feature. Code at any level asks for them through
// these hooks: loadLevel, openCollection and loadProgressSlot call the
// presenters the root installs when it makes the state (root/presenters.h).
#include <string>

enum class LoadResult;

struct Presenters {
    LoadResult (*loadLevel)(int n) = nullptr;
    bool (*openCollection)(const std::string& path, bool quiet) = nullptr;
    bool (*loadProgressSlot)(int slot) = nullptr;
};

void setPresenters(const Presenters& presenters);
// The installed presenters; a use before the root installed them throws.
const Presenters& presenters();
