#pragma once

// Checks a studio model's files before the game uses them in place: every
// count, offset and index that posing and drawing follow must stay inside
// its block and within the game's tables. Each returns an empty text when
// the data can be used, else why not.

#include <span>
#include <string>

#include "scene/ModelFormat.h"

// What every file read as a model or texture file must hold before its
// texture names are registered: the whole header, the texture table inside
// the block and textures of at least one texel each way.
std::string CheckModelHeader(const ModelBlock& block);

// The number of sequence groups, before their files are read.
std::string CheckSequenceGroupCount(const ModelBlock& model);

// The whole model: its own tables and, through them, the texture block's
// skin table and the sequence-group blocks (groups[g] for group g >= 1).
std::string CheckModelFiles(const ModelBlock& model, const ModelBlock& textures,
                            std::span<const ModelData> groups);
