/*
 * Runs one camera-facing textured square from its start to its end. Setup fills the fields and
 * starts the motion, Update moves, recolours and animates the particle and clears `alive` when it
 * is done, and Draw builds the square anew from the current state without changing the particle.
 * The textures sit in a list shared between particles and are found by name, while the caller's
 * memo lets particles with the same picture skip the rebinding. A dead particle is not removed
 * here; Update and Draw just return at once.
 */
#include "scene/SpriteParticle.h"

#include "platform/emu/gfx/Device.h"
#include "shell/BoundTextureMemo.h"
#include "shell/TextureNameList.h"

namespace gfx = platform::gfx;

void SpriteParticle::Setup(float x, float y, float z, float newHalfWidth, float newHalfHeight,
                           const std::string& baseName, const std::string& extension,
                           uint32_t newSrcBlend, uint32_t newDestBlend, uint32_t newAlphaOp,
                           uint32_t newColorOp, float r, float g, float b, float a, float dr,
                           float dg, float db, float da, int32_t newFrameCount, float newFrameTime,
                           int32_t loops, float dirX, float dirY, float dirZ, float speed,
                           float friction, gfx::Device* device) {
  frame.position.Set(x, y, z);
  halfWidth = newHalfWidth;
  halfHeight = newHalfHeight;
  srcBlend = newSrcBlend;
  destBlend = newDestBlend;
  alphaOp = newAlphaOp;
  colorOp = newColorOp;

  // Names are kept whole, however long a track file makes a tree's name.
  auto add = [this, device](const std::string& name) {
    // Names are appended, so frameNames has to be empty when Setup starts if entry i is to be
    // frame i; Release empties it.
    particleTextureNames.Register(name, particleTextureCount, particleTextures, device, "textures");
    frameNames.push_back(name);
  };
  // With "smoke" and "tga", a count of 3 registers smoke0.tga, smoke1.tga and smoke2.tga, while a
  // count of 1 or less registers the unnumbered smoke.tga.
  if (newFrameCount < 2) {
    add(baseName + "." + extension);
  } else {
    for (int32_t i = 0; i < newFrameCount; ++i) add(baseName + std::to_string(i) + "." + extension);
  }

  colour.Set(r, g, b, a);
  colourChange.Set(dr, dg, db, da);
  frameCount = newFrameCount;
  frameTime = newFrameTime;
  loopsLeft = loops;
  currentFrame = 0;
  frameTimer = 0.0f;
  alive = true;
  visible = true;
  frame.StartMotion(dirX, dirY, dirZ, speed, friction);
}

void SpriteParticle::Setup(const Vec3& position, float newHalfWidth, float newHalfHeight,
                           const std::string& baseName, const std::string& extension,
                           uint32_t newSrcBlend, uint32_t newDestBlend, uint32_t newAlphaOp,
                           uint32_t newColorOp, const FloatColor& start, const FloatColor& change,
                           int32_t newFrameCount, float newFrameTime, int32_t loops,
                           const Vec3& direction, float speed, float friction,
                           gfx::Device* device) {
  Setup(position.x, position.y, position.z, newHalfWidth, newHalfHeight, baseName, extension,
        newSrcBlend, newDestBlend, newAlphaOp, newColorOp, start.r, start.g, start.b, start.a,
        change.r, change.g, change.b, change.a, newFrameCount, newFrameTime, loops, direction.x,
        direction.y, direction.z, speed, friction, device);
}

void SpriteParticle::Update(float dt) {
  if (!alive || !visible) return;
  frame.MoveStep(dt);
  colour.AddClamped(dt * colourChange.r, dt * colourChange.g, dt * colourChange.b,
                    dt * colourChange.a);
  // Faded out; the frames still step in this update.
  if (colour.a <= 0.0f) alive = false;
  frameTimer += dt;
  // At most one frame is stepped per update, however large dt is, so a long pause does not skip
  // pictures.
  if (frameTimer <= frameTime) return;
  frameTimer = 0.0f;
  // With 4 frames and 2 loops, the first three frame ends step on, the fourth returns to frame 0
  // with one loop left, and the eighth brings the count to 0 and ends the particle. A frameCount
  // of 0 or 1 wraps at every frame end, so a still picture uses up one loop each time.
  if (++currentFrame < frameCount) return;
  currentFrame = 0;
  if (loopsLeft < ENDLESS_LOOPS) --loopsLeft;
  // Tested after the decrement, so 0 loops plays the frames once, just as 1 does.
  if (loopsLeft < 1) alive = false;
}

namespace {

void SetParticleStates(gfx::Device& device, const SpriteParticle& p) {
  // Without depth writes a particle cannot hide something behind it that is drawn later. The depth
  // test and fog are not touched here and stay as the caller set them.
  device.SetRenderState(gfx::RS_ZWRITEENABLE, 0);
  device.SetRenderState(gfx::RS_LIGHTING, 0);
  device.SetRenderState(gfx::RS_ALPHABLENDENABLE, 1);
  device.SetRenderState(gfx::RS_SRCBLEND, p.srcBlend);
  device.SetRenderState(gfx::RS_DESTBLEND, p.destBlend);
  device.SetRenderState(gfx::RS_ALPHAREF, 8);
  device.SetRenderState(gfx::RS_ALPHAFUNC, gfx::CMP_GREATEREQUAL);
  device.SetTextureStageState(0, gfx::TSS_MINFILTER, gfx::TEXF_LINEAR);
  device.SetTextureStageState(0, gfx::TSS_MAGFILTER, gfx::TEXF_LINEAR);
  device.SetTextureStageState(0, gfx::TSS_MIPFILTER, gfx::TEXF_LINEAR);
  device.SetTextureStageState(0, gfx::TSS_COLORARG1, gfx::TA_TEXTURE);
  device.SetTextureStageState(0, gfx::TSS_COLORARG2, gfx::TA_DIFFUSE);
  device.SetTextureStageState(0, gfx::TSS_COLOROP, p.colorOp);
  device.SetTextureStageState(0, gfx::TSS_ALPHAARG1, gfx::TA_TEXTURE);
  device.SetTextureStageState(0, gfx::TSS_ALPHAARG2, gfx::TA_DIFFUSE);
  device.SetTextureStageState(0, gfx::TSS_ALPHAOP, p.alphaOp);
}

// Runs of particles with one picture bind it once. The name alone is not
// enough: meshes, models and the font bind textures without recording a
// name, so the texture must also still be the one stage 0 draws with.
void BindFrameTexture(gfx::Device& device, BoundTextureMemo& memo, const std::string& name) {
  gfx::Texture* texture = particleTextureNames.FindTexture(name, particleTextures);
  if (name == memo.boundTextureName && device.BoundTexture(0) == texture) return;
  device.SetTexture(0, texture);
  memo.RememberBoundTexture(name.c_str());
}

}  // namespace

void SpriteParticle::Draw(const ObjectFrame& camera, gfx::Device* device,
                          BoundTextureMemo& memo) const {
  if (!alive || !visible || !device) return;
  // Turned about the vertical toward the camera, then tilted at it.
  ObjectFrame facing;
  // The turning is done on a fresh local frame, so the particle's own frame, which carries its
  // motion, is left alone and no turn builds up from one draw to the next.
  facing.position = frame.position;
  facing.TurnTowards(facing.forward, Vec3{camera.position.x, frame.position.y, camera.position.z});
  facing.TurnTowards(facing.forward, camera.position);

  const Vec3& p = frame.position;
  const Vec3 u = facing.up.Times(halfHeight);
  const Vec3 r = facing.right.Times(halfWidth);
  const uint32_t argb = colour.ToArgb();
  auto vertex = [argb](const Vec3& at, float tu, float tv) {
    return ParticleVertex{at.x, at.y, at.z, argb, tu, tv};
  };
  // The square looks back at the camera, so its own right is the viewer's left; that is why the
  // texture's u starts at 0 on the plus-right side.
  const ParticleVertex quad[4] = {
      vertex(p.Plus(u).Plus(r), 0.0f, 0.0f),
      vertex(p.Plus(u).Minus(r), 1.0f, 0.0f),
      vertex(p.Minus(u).Plus(r), 0.0f, 1.0f),
      vertex(p.Minus(u).Minus(r), 1.0f, 1.0f),
  };

  // The states are set before the frame check below, so a live, visible particle without a valid
  // frame draws nothing but still changes the device.
  SetParticleStates(*device, *this);
  // Setup gives every frame its name; a frame index out of step with the
  // names (a caller changed frameCount) draws nothing.
  if (currentFrame < 0 || size_t(currentFrame) >= frameNames.size()) return;
  BindFrameTexture(*device, memo, frameNames[size_t(currentFrame)]);
  device->SetVertexShader(PARTICLE_VERTEX_FVF);
  device->DrawPrimitiveUP(gfx::PT_TRIANGLESTRIP, 2, quad, sizeof(ParticleVertex));
}

void SpriteParticle::Release() {
  // The textures stay in the shared list for other particles. After this, Draw stops at its frame
  // check until Setup adds names again.
  frameNames.clear();
}
