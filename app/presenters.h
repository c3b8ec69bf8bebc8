#pragma once
// The effects that follow a level load, a collection open and a slot load
// (sound, window, drawing, playback, files) belong to the root of the
// program, above every feature. Code at any level asks for them through
// these hooks: loadLevel, openCollection and loadProgressSlot call the
// presenters the root installs with the state (root/hooks.h).
#include <string>

#include "app/hook.h"

enum class LoadResult;

struct Presenters {
    Hook<LoadResult(int n)> loadLevel{"presenters.loadLevel"};
    Hook<bool(const std::string& path, bool quiet)> openCollection{"presenters.openCollection"};
    Hook<bool(int slot)> loadProgressSlot{"presenters.loadProgressSlot"};
};

extern Presenters presenters;
