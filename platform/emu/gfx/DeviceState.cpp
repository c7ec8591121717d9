/*
 * Supplies the tables behind the device state: byte sizes for texel formats and vertex codes, the
 * values a fresh device starts from, and the concerns a render state touches. SetDefaultState
 * overwrites a whole DeviceState without raising concerns, so its caller has to mark them.
 * ListHeldStates turns the masks of a recorded block into short lists, which apply and capture
 * walk instead of testing each bit.
 */
#include "platform/emu/gfx/DeviceState.h"

#include "platform/emu/gfx/MatrixMath.h"

namespace platform::gfx {

// Answers 0 for a format not listed, so a caller has to test the result before sizing or dividing
// with it.
uint32_t BytesPerTexel(Format format) {
  switch (format) {
    case FMT_A8R8G8B8:
    case FMT_X8R8G8B8:
      return 4;
    case FMT_R8G8B8:
      return 3;
    case FMT_R5G6B5:
    case FMT_X1R5G5B5:
    case FMT_A1R5G5B5:
    case FMT_A4R4G4B4:
    case FMT_X4R4G4B4:
    case FMT_A8L8:
      return 2;
    case FMT_L8:
    case FMT_A8:
      return 1;
    default:
      return 0;
  }
}

// Adds up the parts the code names, starting from the position, and answers 0 if the position type
// is missing or unknown. A position, a normal and one set of two floats give 12 + 12 + 8 = 32
// bytes; XYZRHW with a diffuse colour and the same set gives 16 + 4 + 8 = 28.
uint32_t VertexSize(uint32_t fvf) {
  uint32_t size = 0;
  switch (fvf & FVF_POSITION_MASK) {
    case FVF_XYZ:
      size = 12;
      break;
    case FVF_XYZRHW:
      size = 16;
      break;
    case 0x006:
      size = 16;
      break;  // position and 1 blend weight
    // From here each step is one more 4-byte value after the position, up to five of them: 12 + 5
    // * 4 = 32.
    case 0x008:
      size = 20;
      break;
    case 0x00A:
      size = 24;
      break;
    case 0x00C:
      size = 28;
      break;
    case 0x00E:
      size = 32;
      break;
    default:
      return 0;
  }
  if (fvf & FVF_NORMAL) size += 12;
  if (fvf & FVF_PSIZE) size += 4;
  if (fvf & FVF_DIFFUSE) size += 4;
  if (fvf & FVF_SPECULAR) size += 4;
  const uint32_t sets = (fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT;
  // The cap at eight keeps the shift below at 30 or less, inside the 32 bits of the code, even if
  // the count field holds more. With two sets and 1 in bits 16 and 17, the first takes 12 bytes
  // and the second 8.
  for (uint32_t i = 0; i < sets && i < 8; ++i) {
    // Two bits a set from bit 16: 0 two floats, 1 three, 2 four, 3 one.
    static const uint32_t floats[4] = {2, 3, 4, 1};
    size += 4 * floats[(fvf >> (16 + 2 * i)) & 3];
  }
  return size;
}

void SetDefaultState(DeviceState* s, uint32_t width, uint32_t height, bool depthBuffer) {
  uint32_t* rs = s->renderStates;
  // Clearing first means that only the defaults other than zero need a line below; a state without
  // one, such as RS_ALPHABLENDENABLE, starts at 0.
  for (uint32_t i = 0; i < RENDER_STATE_COUNT; ++i) rs[i] = 0;
  rs[RS_ZENABLE] = depthBuffer ? ZB_TRUE : ZB_FALSE;
  rs[RS_FILLMODE] = FILL_SOLID;
  rs[RS_SHADEMODE] = SHADE_GOURAUD;
  rs[RS_ZWRITEENABLE] = 1;
  rs[RS_LASTPIXEL] = 1;
  rs[RS_SRCBLEND] = BLEND_ONE;
  rs[RS_DESTBLEND] = BLEND_ZERO;
  rs[RS_CULLMODE] = CULL_CCW;
  rs[RS_ZFUNC] = CMP_LESSEQUAL;
  rs[RS_ALPHAFUNC] = CMP_ALWAYS;
  // Render states are 32-bit integers, so float values are stored as their bit patterns: 1.0 is
  // kept as 0x3F800000, not as 1.
  rs[RS_FOGSTART] = FloatBits(0.0f);
  rs[RS_FOGEND] = FloatBits(1.0f);
  rs[RS_FOGDENSITY] = FloatBits(1.0f);
  rs[RS_STENCILFAIL] = STENCILOP_KEEP;
  rs[RS_STENCILZFAIL] = STENCILOP_KEEP;
  rs[RS_STENCILPASS] = STENCILOP_KEEP;
  rs[RS_STENCILFUNC] = CMP_ALWAYS;
  rs[RS_STENCILMASK] = 0xFFFFFFFFu;
  rs[RS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  rs[RS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[RS_CLIPPING] = 1;
  rs[RS_LIGHTING] = 1;
  rs[RS_COLORVERTEX] = 1;
  rs[RS_LOCALVIEWER] = 1;
  rs[RS_DIFFUSEMATERIALSOURCE] = MCS_COLOR1;
  rs[RS_SPECULARMATERIALSOURCE] = MCS_COLOR2;
  rs[RS_AMBIENTMATERIALSOURCE] = MCS_MATERIAL;
  rs[RS_EMISSIVEMATERIALSOURCE] = MCS_MATERIAL;
  rs[RS_POINTSIZE] = FloatBits(1.0f);
  rs[RS_POINTSCALE_A] = FloatBits(1.0f);
  rs[RS_MULTISAMPLEANTIALIAS] = 1;
  rs[RS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
  rs[RS_PATCHSEGMENTS] = FloatBits(1.0f);
  rs[RS_POINTSIZE_MAX] = FloatBits(64.0f);
  rs[RS_COLORWRITEENABLE] = 0x0F;
  rs[RS_BLENDOP] = BLENDOP_ADD;
  rs[RS_POSITIONORDER] = 3;  // cubic
  rs[RS_NORMALORDER] = 1;    // linear

  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    uint32_t* ts = s->stageStates[stage];
    for (uint32_t i = 0; i < TEXTURE_STAGE_STATE_COUNT; ++i) ts[i] = 0;
    // Only stage 0 starts active. A disabled colour operation ends the texture chain, so the later
    // stages do nothing until the game sets them.
    ts[TSS_COLOROP] = stage == 0 ? TOP_MODULATE : TOP_DISABLE;
    ts[TSS_COLORARG1] = TA_TEXTURE;
    ts[TSS_COLORARG2] = TA_CURRENT;
    ts[TSS_ALPHAOP] = stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
    ts[TSS_ALPHAARG1] = TA_TEXTURE;
    ts[TSS_ALPHAARG2] = TA_CURRENT;
    // Each stage reads the coordinate set of its own number, so this default cannot be one
    // constant for all stages.
    ts[TSS_TEXCOORDINDEX] = stage;
    ts[TSS_ADDRESSU] = TADDRESS_WRAP;
    ts[TSS_ADDRESSV] = TADDRESS_WRAP;
    ts[TSS_ADDRESSW] = TADDRESS_WRAP;
    ts[TSS_MAGFILTER] = TEXF_POINT;
    ts[TSS_MINFILTER] = TEXF_POINT;
    ts[TSS_MIPFILTER] = TEXF_NONE;
    ts[TSS_MAXANISOTROPY] = 1;
    ts[TSS_TEXTURETRANSFORMFLAGS] = TTFF_DISABLE;
    ts[TSS_COLORARG0] = TA_CURRENT;
    ts[TSS_ALPHAARG0] = TA_CURRENT;
    ts[TSS_RESULTARG] = TA_CURRENT;
    s->textures[stage] = nullptr;
    s->textureTransforms[stage] = MatrixIdentity();
  }

  s->world = MatrixIdentity();
  s->view = MatrixIdentity();
  s->projection = MatrixIdentity();
  s->material = Material{};
  s->lights.clear();
  // Covers the whole back buffer and the full depth range, so the defaults must be filled in again
  // when the buffer's size changes.
  s->viewport = Viewport{0, 0, width, height, 0.0f, 1.0f};
  s->fvf = 0;
  s->stream = nullptr;
  s->streamStride = 0;
  s->indices = nullptr;
  s->baseVertexIndex = 0;
}

void StateBlock::ListHeldStates() {
  // Emptied first, so that listing a block again does not enter its states twice.
  heldRenderStates.clear();
  heldStageStates.clear();
  for (uint32_t i = 0; i < RENDER_STATE_COUNT; ++i) {
    if (mask.renderStates.test(i)) heldRenderStates.push_back(static_cast<uint16_t>(i));
  }
  for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) {
    for (uint32_t i = 0; i < TEXTURE_STAGE_STATE_COUNT; ++i) {
      if (mask.stageStates[stage].test(i)) {
        // The narrow types rely on the counts of stages and stage states staying within 256; a
        // larger index would be cut to a wrong one.
        heldStageStates.emplace_back(static_cast<uint8_t>(stage), static_cast<uint8_t>(i));
      }
    }
  }
}

uint32_t ConcernsOf(RenderState state) {
  switch (state) {
    case RS_LIGHTING:
    case RS_SPECULARENABLE:
      // These two switches reach past the lighting setup: the lights and the material have to be
      // applied again as well.
      return CONCERN_LIGHTING | CONCERN_LIGHTS | CONCERN_MATERIAL;
    case RS_AMBIENT:
    case RS_LOCALVIEWER:
    case RS_NORMALIZENORMALS:
    case RS_COLORVERTEX:
    case RS_DIFFUSEMATERIALSOURCE:
    case RS_SPECULARMATERIALSOURCE:
    case RS_AMBIENTMATERIALSOURCE:
    case RS_EMISSIVEMATERIALSOURCE:
      return CONCERN_LIGHTING;
    case RS_FOGENABLE:
    case RS_FOGCOLOR:
    case RS_FOGTABLEMODE:
    case RS_FOGSTART:
    case RS_FOGEND:
    case RS_FOGDENSITY:
    case RS_FOGVERTEXMODE:
    case RS_RANGEFOGENABLE:
      return CONCERN_FOG;
    case RS_TEXTUREFACTOR:
      // The factor is one value shared by all stages, and any of them may use it, so the bits of
      // all eight are raised.
      return CONCERN_STAGES;
    case RS_CULLMODE:
    case RS_FILLMODE:
    case RS_SHADEMODE:
    case RS_POINTSIZE:
      return CONCERN_RASTER;
    case RS_ZENABLE:
    case RS_ZFUNC:
    case RS_ZWRITEENABLE:
      return CONCERN_DEPTH;
    case RS_STENCILENABLE:
    case RS_STENCILFAIL:
    case RS_STENCILZFAIL:
    case RS_STENCILPASS:
    case RS_STENCILFUNC:
    case RS_STENCILREF:
    case RS_STENCILMASK:
    case RS_STENCILWRITEMASK:
      return CONCERN_STENCIL;
    case RS_ALPHATESTENABLE:
    case RS_ALPHAREF:
    case RS_ALPHAFUNC:
      return CONCERN_ALPHA_TEST;
    case RS_ALPHABLENDENABLE:
    case RS_SRCBLEND:
    case RS_DESTBLEND:
    case RS_BLENDOP:
      return CONCERN_BLEND;
    case RS_COLORWRITEENABLE:
      return CONCERN_COLOR_WRITE;
    default:
      // A state that ends here is stored but prompts no work at a draw. If the GL side starts to
      // read one, it needs a case above, or its changes would wait until something else raises the
      // concern.
      return 0;
  }
}

}  // namespace platform::gfx
