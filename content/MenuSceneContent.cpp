/*
 * Lays out one figure of 25 named parts on a flat grid, turns it into config text, then encodes
 * that text into a container and writes it under the world folder.
 */
#include "content/MenuSceneContent.h"

#include <vector>

#include "content/FigureWriter.h"
#include "content/WorldFile.h"
#include "data/CipherKeys.h"
#include "data/EncryptedContainer.h"

namespace content {

namespace {

// Must stay above 24, the highest index set in `moved`; a count over 25 adds rows beyond y = 600.
constexpr int PART_COUNT = 25;

}  // namespace

std::string MenuSceneText() {
  const std::vector<PrimitiveDefinition> definitions = {
      ScaledDefinition("menu_ring", "menu_ring.x", 1.4f),
      ScaledDefinition("menu_arch", "menu_arch.x", 1.2f),
      ScaledDefinition("menu_blade", "menu_blade.x", 0.6f),
      ScaledDefinition("menu_drum", "menu_cylinder.x", 1.2f),
      ScaledDefinition("menu_crate", "menu_box.x", 1.5f),
      ScaledDefinition("menu_pole", "menu_post.x", 0.8f),
      ScaledDefinition("menu_pebble", "box.x", 0.3f),
  };
  // The parts the backdrop moves, by index; the others are small crates
  // round the figure, which the menus never show.
  const char* moved[PART_COUNT] = {};
  // These names repeat entries of `definitions`; slots left null fall back to "menu_pebble" in the
  // loop.
  moved[0] = "menu_ring";
  moved[5] = "menu_arch";
  moved[15] = "menu_blade";
  moved[16] = "menu_drum";
  moved[22] = "menu_crate";
  moved[24] = "menu_pole";
  FigureDescription figure;
  figure.position = Vec3{0.0f, 0.0f, -1000.0f};
  for (int i = 0; i < PART_COUNT; ++i) {
    PrimitiveInstance part{moved[i] ? moved[i] : "menu_pebble", {}};
    // The remainder gives the column and the integer division the row, centred on zero: part 16 is
    // column 1, row 3, so x = -300 and y = 300.
    part.keys.pos = Vec3{float(i % 5) * 300.0f - 600.0f, float(i / 5) * 300.0f - 600.0f, 0.0f};
    figure.parts.push_back(part);
  }
  ConfigTreeWriter writer;
  const FigureDescription figures[] = {figure};
  WriteFigureSet(writer, definitions, figures);
  return writer.Finish();
}

int WriteMenuScene(const std::string& folder) {
  return WriteWorldFile(folder, "cfg/menu_figure.crp",
                        EncodeContainer(MenuSceneText(), TrackFileKey()))
             ? 0
             : -1;
}

}  // namespace content
