// The floating pieces behind the menus.
#include "menus/MenuBackdrop.h"

#include <iterator>

#include "core/Random.h"
#include "platform/emu/gfx/Types.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "scene/Figure.h"

namespace gfx = platform::gfx;

namespace {

constexpr float HALF_SQUARE = 500.0f;
constexpr float BACKDROP_Z = -1000.0f;

// The six pieces: three left of the centre and three right, one above the
// other, each with its spin about an axis, radians a frame (none for the
// fifth).
struct PieceLayout {
  int32_t partIndex;
  float anchorX, anchorY;
  Vec3 spinAxis;
  float spinAngle;
};
constexpr PieceLayout PIECES[] = {
    {24, -1200.0f, -700.0f, {1.0f, 1.0f, 1.0f}, -0.03f},
    {16, -1200.0f, -300.0f, {1.0f, 1.0f, 1.0f}, -0.03f},
    {0, -1200.0f, 100.0f, {1.0f, 0.0f, 1.0f}, 0.02f},
    {5, 400.0f, -700.0f, {1.0f, 1.0f, 0.0f}, 0.01f},
    {22, 400.0f, -300.0f, {0.0f, 0.0f, 0.0f}, 0.0f},
    {15, 400.0f, 100.0f, {1.0f, 1.0f, 0.0f}, -0.01f},
};

float RandomOffset(int range) {
  return static_cast<float>(RandomInt(0, range));
}

// Keeps one coordinate inside anchor +- 500, turning the velocity back at
// an edge.
void Bounce(float& position, float anchor, float& velocity) {
  if (position < anchor - HALF_SQUARE) {
    position = anchor - HALF_SQUARE;
    velocity = -velocity;
  } else if (position > anchor + HALF_SQUARE) {
    position = anchor + HALF_SQUARE;
    velocity = -velocity;
  }
}

}  // namespace

StaticMesh* BackdropMesh(const BackdropPart& part) {
  if (menuFigures.empty() || part.partIndex < 0) return nullptr;
  std::vector<Primitive>& parts = menuFigures[0].primitives;
  if (static_cast<size_t>(part.partIndex) >= parts.size()) return nullptr;
  return &parts[static_cast<size_t>(part.partIndex)].mesh;
}

void ResetMenuBackdrop() {
  menuBackdropParts.clear();
  for (const PieceLayout& piece : PIECES) {
    BackdropPart part;
    // The order of the draws is the game's: y before x, vy before vx.
    const float y = piece.anchorY + RandomOffset(600);
    const float x = piece.anchorX + RandomOffset(600);
    part.anchor.Set(x, y, BACKDROP_Z);
    part.partIndex = piece.partIndex;
    const float vy = RandomOffset(300) - 150.0f;
    const float vx = RandomOffset(300) - 150.0f;
    part.velocity.Set(vx, vy, 0.0f);
    menuBackdropParts.push_back(part);
  }
  for (const BackdropPart& part : menuBackdropParts)
    if (StaticMesh* mesh = BackdropMesh(part)) mesh->frame.position = part.anchor;
}

void GameApp::DrawMenuBackdrop(float frameTime) {
  // The bounds are tested before the move, so a piece may show one frame's
  // motion beyond them.
  for (BackdropPart& part : menuBackdropParts) {
    StaticMesh* mesh = BackdropMesh(part);
    if (!mesh) continue;
    Vec3& position = mesh->frame.position;
    Bounce(position.y, part.anchor.y, part.velocity.y);
    Bounce(position.x, part.anchor.x, part.velocity.x);
  }
  for (BackdropPart& part : menuBackdropParts) {
    StaticMesh* mesh = BackdropMesh(part);
    if (!mesh) continue;
    // Additive glow with the translucent pictures' stage operations.
    if (device) {
      device->SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
      device->SetRenderState(gfx::RS_SRCBLEND, gfx::BLEND_SRCALPHA);
      device->SetRenderState(gfx::RS_DESTBLEND, gfx::BLEND_ONE);
      device->SetTextureStageState(0, gfx::TSS_COLOROP, static_cast<uint32_t>(translucentColorOp));
      device->SetTextureStageState(0, gfx::TSS_ALPHAOP, static_cast<uint32_t>(translucentAlphaOp));
    }
    mesh->visible = 1;
    mesh->frame.position.Add(part.velocity.Times(frameTime));
    mesh->Draw(device.get(), *this, CurrentTranslucentStates());
  }
  // The spin is a step a frame, whatever the frame time.
  for (size_t i = 0; i < menuBackdropParts.size() && i < std::size(PIECES); ++i) {
    StaticMesh* mesh = BackdropMesh(menuBackdropParts[i]);
    if (mesh && PIECES[i].spinAngle != 0.0f)
      mesh->frame.RotateAboutAxis(PIECES[i].spinAxis, PIECES[i].spinAngle);
  }
}
