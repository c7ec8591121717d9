#pragma once

#include <string>

namespace content {

// The menu scene file "cfg\menu_figure.crp": the figure whose parts float
// behind the menu screens. Its Figure1 has 25 parts; the backdrop moves parts
// 0, 5, 15, 16, 22 and 24, a ring, an arch, a rotor, a drum, a crate and a
// pole. Its definitions are named menu_..., apart from the track files'
// ones, since one load reads both into the same primitive cache.
std::string MenuSceneText();

// Writes it, encrypted with the track-file key, into `folder`'s "cfg".
// Returns 0, or -1 after reporting a failure on stderr.
int WriteMenuScene(const std::string& folder);

}  // namespace content
