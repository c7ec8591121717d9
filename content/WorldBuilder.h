#pragma once

#include <string>

namespace content {

// Writes the complete sample world into `folder` (created when missing):
// the data files the game reads from its working directory.
// Returns 0, or a negative value when something could not be written.
int BuildWorld(const std::string& folder);

}  // namespace content
