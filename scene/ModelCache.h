#pragma once

// The model cache: every model file of the current race world, read once
// however many objects use it. Its slots are animated models that only hold
// the files they read; the models bound to a slot share its blocks. The race
// set-up makes the cache anew for every world and the teardown frees it.

#include <cstdint>
#include <memory>
#include <string>

#include "scene/AnimatedModel.h"

constexpr int MODEL_CACHE_SLOTS = 40;

// None until the first race set-up; slots 0 to modelCacheCount - 1 are used.
extern std::unique_ptr<AnimatedModel[]> modelCache;
extern int32_t modelCacheCount;

// The first of the first `count` slots whose file name is exactly `name`
// (letter case counts); a value not below the count when there is none (the
// count itself, and 1 for an empty cache).
int FindCachedModel(const std::string& name, const AnimatedModel* cache, int count);

// Frees the files of the used slots and makes MODEL_CACHE_SLOTS empty ones.
void RecreateModelCache();
// Frees the files of the used slots and the cache itself.
void ReleaseModelCache();
