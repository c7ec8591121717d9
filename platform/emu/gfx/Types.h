/*
 * Defines the vocabulary shared by the graphics layer: format and state numbers, flag bits and
 * plain records that pass between a caller and the device. State setters take a state number and a
 * 32-bit value, so floats go through FloatBits and colours through ColorArgb on the way in.
 * Records such as PresentParams and Caps carry data without behaviour of their own. Changing a
 * number or reordering fields affects code that indexes by number or initialises a record by
 * position.
 */
#pragma once

// Values and records of the graphics device. The numbers are Direct3D 8's
// published ones, since the game stores, compares and steps through them.

#include <cstdint>
#include <cstring>

namespace platform::win {
// A forward declaration is enough here because PresentParams holds just a pointer to it.
class Window;
}

namespace platform::gfx {

// Surface and buffer formats.
enum Format : uint32_t {
  FMT_UNKNOWN = 0,
  FMT_R8G8B8 = 20,
  // Names list channels from the highest bits down, so on a little-endian machine the bytes in
  // memory run B, G, R, A.
  FMT_A8R8G8B8 = 21,
  FMT_X8R8G8B8 = 22,
  FMT_R5G6B5 = 23,
  FMT_X1R5G5B5 = 24,
  FMT_A1R5G5B5 = 25,
  FMT_A4R4G4B4 = 26,
  FMT_R3G3B2 = 27,
  FMT_A8 = 28,
  FMT_X4R4G4B4 = 30,
  FMT_L8 = 50,
  FMT_A8L8 = 51,
  FMT_D16_LOCKABLE = 70,
  FMT_D32 = 71,
  FMT_D15S1 = 73,
  FMT_D24S8 = 75,
  // Distinct from FMT_D16_LOCKABLE (70): both hold 16-bit depth, but code comparing formats must
  // treat them as two values.
  FMT_D16 = 80,
  FMT_D24X8 = 77,
  FMT_D24X4S4 = 79,
  FMT_VERTEXDATA = 100,
  FMT_INDEX16 = 101,
  FMT_INDEX32 = 102,
};

// Bytes per texel of a texture format; 0 for formats textures cannot have.
uint32_t BytesPerTexel(Format format);

enum DeviceType : uint32_t { DEVTYPE_HAL = 1, DEVTYPE_REF = 2, DEVTYPE_SW = 3 };

enum ResourceType : uint32_t {
  RTYPE_SURFACE = 1,
  RTYPE_VOLUME = 2,
  RTYPE_TEXTURE = 3,
  RTYPE_VOLUMETEXTURE = 4,
  RTYPE_CUBETEXTURE = 5,
  RTYPE_VERTEXBUFFER = 6,
  RTYPE_INDEXBUFFER = 7,
};

// Behaviour flags of CreateDevice.
constexpr uint32_t CREATE_FPU_PRESERVE = 0x02;
constexpr uint32_t CREATE_MULTITHREADED = 0x04;
constexpr uint32_t CREATE_PUREDEVICE = 0x10;
constexpr uint32_t CREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t CREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t CREATE_MIXED_VERTEXPROCESSING = 0x80;

// Caps bits the game reads.
constexpr uint32_t CAPS2_CANRENDERWINDOWED = 0x00080000;
// Caps bits have meaning only within their own field. 0x00080000 is CAPS2_CANRENDERWINDOWED in
// caps2 but DEVCAPS_HWRASTERIZATION in devCaps, so a test on the wrong field compiles and
// misleads.
constexpr uint32_t CAPS2_FULLSCREENGAMMA = 0x00020000;
constexpr uint32_t DEVCAPS_HWTRANSFORMANDLIGHT = 0x00010000;
constexpr uint32_t DEVCAPS_PUREDEVICE = 0x00100000;
constexpr uint32_t DEVCAPS_HWRASTERIZATION = 0x00080000;

// Usage, pool and lock flags.
constexpr uint32_t USAGE_RENDERTARGET = 0x01;
constexpr uint32_t USAGE_DEPTHSTENCIL = 0x02;
constexpr uint32_t USAGE_WRITEONLY = 0x08;
constexpr uint32_t USAGE_DYNAMIC = 0x200;

// POOL_DEFAULT is 0, so a zeroed pool field means the default pool, whose live resources make a
// device reset refuse to run.
enum Pool : uint32_t { POOL_DEFAULT = 0, POOL_MANAGED = 1, POOL_SYSTEMMEM = 2, POOL_SCRATCH = 3 };

constexpr uint32_t LOCK_READONLY = 0x10;
constexpr uint32_t LOCK_NOSYSLOCK = 0x800;
constexpr uint32_t LOCK_NOOVERWRITE = 0x1000;
// Lock flags are separate bits and are tested with a mask, not by equality: LOCK_DISCARD |
// LOCK_NOSYSLOCK is 0x2800.
constexpr uint32_t LOCK_DISCARD = 0x2000;

// Clear flags.
constexpr uint32_t CLEAR_TARGET = 1;
constexpr uint32_t CLEAR_ZBUFFER = 2;
constexpr uint32_t CLEAR_STENCIL = 4;

// Gamma-ramp flags.
constexpr uint32_t SGR_NO_CALIBRATION = 0;
constexpr uint32_t SGR_CALIBRATE = 1;

// Swap effects and presentation intervals.
constexpr uint32_t SWAPEFFECT_DISCARD = 1;
constexpr uint32_t SWAPEFFECT_FLIP = 2;
constexpr uint32_t SWAPEFFECT_COPY = 3;
constexpr uint32_t SWAPEFFECT_COPY_VSYNC = 4;
constexpr uint32_t PRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t PRESENT_INTERVAL_ONE = 1;
constexpr uint32_t PRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

// Back-buffer types of GetBackBuffer.
constexpr uint32_t BACKBUFFER_TYPE_MONO = 0;

// Multisample types: 0 none, 2 to 16 samples.
constexpr uint32_t MULTISAMPLE_NONE = 0;

// Render states.
enum RenderState : uint32_t {
  RS_ZENABLE = 7,
  RS_FILLMODE = 8,
  RS_SHADEMODE = 9,
  RS_LINEPATTERN = 10,
  RS_ZWRITEENABLE = 14,
  RS_ALPHATESTENABLE = 15,
  RS_LASTPIXEL = 16,
  RS_SRCBLEND = 19,
  RS_DESTBLEND = 20,
  RS_CULLMODE = 22,
  RS_ZFUNC = 23,
  RS_ALPHAREF = 24,
  RS_ALPHAFUNC = 25,
  RS_DITHERENABLE = 26,
  RS_ALPHABLENDENABLE = 27,
  RS_FOGENABLE = 28,
  RS_SPECULARENABLE = 29,
  RS_ZVISIBLE = 30,
  RS_FOGCOLOR = 34,
  RS_FOGTABLEMODE = 35,
  RS_FOGSTART = 36,
  RS_FOGEND = 37,
  RS_FOGDENSITY = 38,
  RS_EDGEANTIALIAS = 40,
  RS_ZBIAS = 47,
  RS_RANGEFOGENABLE = 48,
  RS_STENCILENABLE = 52,
  RS_STENCILFAIL = 53,
  RS_STENCILZFAIL = 54,
  RS_STENCILPASS = 55,
  RS_STENCILFUNC = 56,
  RS_STENCILREF = 57,
  RS_STENCILMASK = 58,
  RS_STENCILWRITEMASK = 59,
  RS_TEXTUREFACTOR = 60,
  // The states between the two named ones are reached by adding the coordinate set's number: set 3
  // is 128 + 3 = 131.
  RS_WRAP0 = 128,
  RS_WRAP7 = 135,
  RS_CLIPPING = 136,
  RS_LIGHTING = 137,
  RS_AMBIENT = 139,
  RS_FOGVERTEXMODE = 140,
  RS_COLORVERTEX = 141,
  RS_LOCALVIEWER = 142,
  RS_NORMALIZENORMALS = 143,
  RS_DIFFUSEMATERIALSOURCE = 145,
  RS_SPECULARMATERIALSOURCE = 146,
  RS_AMBIENTMATERIALSOURCE = 147,
  RS_EMISSIVEMATERIALSOURCE = 148,
  RS_VERTEXBLEND = 151,
  RS_CLIPPLANEENABLE = 152,
  RS_SOFTWAREVERTEXPROCESSING = 153,
  RS_POINTSIZE = 154,
  RS_POINTSIZE_MIN = 155,
  RS_POINTSPRITEENABLE = 156,
  RS_POINTSCALEENABLE = 157,
  RS_POINTSCALE_A = 158,
  RS_POINTSCALE_B = 159,
  RS_POINTSCALE_C = 160,
  RS_MULTISAMPLEANTIALIAS = 161,
  RS_MULTISAMPLEMASK = 162,
  RS_PATCHEDGESTYLE = 163,
  RS_PATCHSEGMENTS = 164,
  RS_DEBUGMONITORTOKEN = 165,
  RS_POINTSIZE_MAX = 166,
  RS_INDEXEDVERTEXBLENDENABLE = 167,
  RS_COLORWRITEENABLE = 168,
  RS_TWEENFACTOR = 170,
  RS_BLENDOP = 171,
  RS_POSITIONORDER = 172,
  RS_NORMALORDER = 173,
};
// Sizes tables indexed directly by state number, so valid indices are 0 to 255. The highest state
// listed above is 173, and gaps in the numbering are simply unused slots.
constexpr uint32_t RENDER_STATE_COUNT = 256;  // one past the largest state number

// Values of render states.
enum ZBufferType : uint32_t { ZB_FALSE = 0, ZB_TRUE = 1, ZB_USEW = 2 };
enum FillMode : uint32_t { FILL_POINT = 1, FILL_WIREFRAME = 2, FILL_SOLID = 3 };
enum ShadeMode : uint32_t { SHADE_FLAT = 1, SHADE_GOURAUD = 2, SHADE_PHONG = 3 };
enum Blend : uint32_t {
  BLEND_ZERO = 1,
  BLEND_ONE = 2,
  BLEND_SRCCOLOR = 3,
  BLEND_INVSRCCOLOR = 4,
  BLEND_SRCALPHA = 5,
  BLEND_INVSRCALPHA = 6,
  BLEND_DESTALPHA = 7,
  BLEND_INVDESTALPHA = 8,
  BLEND_DESTCOLOR = 9,
  BLEND_INVDESTCOLOR = 10,
  // The colour factor is the smaller of source alpha and one minus destination alpha: with 0.75
  // and 0.5 it is 0.5. The alpha factor is 1.
  BLEND_SRCALPHASAT = 11,
  BLEND_BOTHSRCALPHA = 12,
  BLEND_BOTHINVSRCALPHA = 13,
};
enum BlendOp : uint32_t {
  BLENDOP_ADD = 1,
  BLENDOP_SUBTRACT = 2,
  // Destination minus source, the reverse of BLENDOP_SUBTRACT, so swapping the two changes the
  // picture.
  BLENDOP_REVSUBTRACT = 3,
  BLENDOP_MIN = 4,
  BLENDOP_MAX = 5,
};
enum Cull : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };
// The new value is on the left: CMP_LESS passes when new < stored. Value minus one is a mask of
// less (1), equal (2) and greater (4): CMP_LESSEQUAL gives 4 - 1 = 3 = 1 | 2. OpenGL's comparison
// constants run in this same order from GL_NEVER.
enum Cmp : uint32_t {
  CMP_NEVER = 1,
  CMP_LESS = 2,
  CMP_EQUAL = 3,
  CMP_LESSEQUAL = 4,
  CMP_GREATER = 5,
  CMP_NOTEQUAL = 6,
  CMP_GREATEREQUAL = 7,
  CMP_ALWAYS = 8,
};
// The SAT forms stop at the limits while INCR and DECR wrap: in an 8-bit stencil, 255 incremented
// stays 255 with INCRSAT and becomes 0 with INCR.
enum StencilOp : uint32_t {
  STENCILOP_KEEP = 1,
  STENCILOP_ZERO = 2,
  STENCILOP_REPLACE = 3,
  STENCILOP_INCRSAT = 4,
  STENCILOP_DECRSAT = 5,
  STENCILOP_INVERT = 6,
  STENCILOP_INCR = 7,
  STENCILOP_DECR = 8,
};
// Linear fog uses the start and end states, the exponential modes the density. With start 10 and
// end 50, a point at distance 20 keeps (50 - 20) / 40 = 0.75 of its own colour.
enum FogMode : uint32_t { FOG_NONE = 0, FOG_EXP = 1, FOG_EXP2 = 2, FOG_LINEAR = 3 };
enum MaterialColorSource : uint32_t { MCS_MATERIAL = 0, MCS_COLOR1 = 1, MCS_COLOR2 = 2 };
// Red is the lowest bit here, whereas blue is the lowest byte in ColorArgb. Writing the four
// channels takes 1 | 2 | 4 | 8 = 15.
constexpr uint32_t COLORWRITEENABLE_RED = 1;
constexpr uint32_t COLORWRITEENABLE_GREEN = 2;
constexpr uint32_t COLORWRITEENABLE_BLUE = 4;
constexpr uint32_t COLORWRITEENABLE_ALPHA = 8;

// Texture-stage states.
enum TextureStageState : uint32_t {
  TSS_COLOROP = 1,
  TSS_COLORARG1 = 2,
  TSS_COLORARG2 = 3,
  TSS_ALPHAOP = 4,
  TSS_ALPHAARG1 = 5,
  TSS_ALPHAARG2 = 6,
  TSS_BUMPENVMAT00 = 7,
  TSS_BUMPENVMAT01 = 8,
  TSS_BUMPENVMAT10 = 9,
  TSS_BUMPENVMAT11 = 10,
  TSS_TEXCOORDINDEX = 11,
  TSS_ADDRESSU = 13,
  TSS_ADDRESSV = 14,
  TSS_BORDERCOLOR = 15,
  TSS_MAGFILTER = 16,
  TSS_MINFILTER = 17,
  TSS_MIPFILTER = 18,
  // The value is a float carried as its bits, so it needs FloatBits; a plain integer cast would
  // give another bias.
  TSS_MIPMAPLODBIAS = 19,
  TSS_MAXMIPLEVEL = 20,
  TSS_MAXANISOTROPY = 21,
  TSS_BUMPENVLSCALE = 22,
  TSS_BUMPENVLOFFSET = 23,
  TSS_TEXTURETRANSFORMFLAGS = 24,
  TSS_ADDRESSW = 25,
  // The third argument, read by TOP_MULTIPLYADD and TOP_LERP; it is numbered apart from arguments
  // 1 and 2.
  TSS_COLORARG0 = 26,
  TSS_ALPHAARG0 = 27,
  TSS_RESULTARG = 28,
};
constexpr uint32_t TEXTURE_STAGE_STATE_COUNT = 29;  // one past the largest state number
// Agrees with the eight numbers from TS_TEXTURE0 to TS_TEXTURE7 and from RS_WRAP0 to RS_WRAP7.
constexpr uint32_t MAX_TEXTURE_STAGES = 8;

// Texture operations.
enum TextureOp : uint32_t {
  TOP_DISABLE = 1,
  TOP_SELECTARG1 = 2,
  TOP_SELECTARG2 = 3,
  TOP_MODULATE = 4,
  TOP_MODULATE2X = 5,
  TOP_MODULATE4X = 6,
  TOP_ADD = 7,
  TOP_ADDSIGNED = 8,
  TOP_ADDSIGNED2X = 9,
  TOP_SUBTRACT = 10,
  // Sum minus product, so the result stays within 1: 0.5 and 0.5 give 1 - 0.25 = 0.75.
  TOP_ADDSMOOTH = 11,
  TOP_BLENDDIFFUSEALPHA = 12,
  TOP_BLENDTEXTUREALPHA = 13,
  TOP_BLENDFACTORALPHA = 14,
  TOP_BLENDTEXTUREALPHAPM = 15,
  TOP_BLENDCURRENTALPHA = 16,
  TOP_PREMODULATE = 17,
  TOP_MODULATEALPHA_ADDCOLOR = 18,
  TOP_MODULATECOLOR_ADDALPHA = 19,
  TOP_MODULATEINVALPHA_ADDCOLOR = 20,
  TOP_MODULATEINVCOLOR_ADDALPHA = 21,
  TOP_BUMPENVMAP = 22,
  TOP_BUMPENVMAPLUMINANCE = 23,
  TOP_DOTPRODUCT3 = 24,
  TOP_MULTIPLYADD = 25,
  TOP_LERP = 26,
};

// Texture arguments: a source in the low bits with optional modifiers.
constexpr uint32_t TA_SELECTMASK = 0x0F;
constexpr uint32_t TA_DIFFUSE = 0;
constexpr uint32_t TA_CURRENT = 1;
constexpr uint32_t TA_TEXTURE = 2;
constexpr uint32_t TA_TFACTOR = 3;
constexpr uint32_t TA_SPECULAR = 4;
constexpr uint32_t TA_TEMP = 5;
// Mask the source out before comparing it: TA_TEXTURE | TA_COMPLEMENT is 0x12, and 0x12 &
// TA_SELECTMASK gives back 2. The complement replaces x with 1 - x.
constexpr uint32_t TA_COMPLEMENT = 0x10;
constexpr uint32_t TA_ALPHAREPLICATE = 0x20;

enum TextureFilter : uint32_t {
  TEXF_NONE = 0,
  TEXF_POINT = 1,
  TEXF_LINEAR = 2,
  TEXF_ANISOTROPIC = 3,
  TEXF_FLATCUBIC = 4,
  TEXF_GAUSSIANCUBIC = 5,
};
enum TextureAddress : uint32_t {
  TADDRESS_WRAP = 1,
  TADDRESS_MIRROR = 2,
  TADDRESS_CLAMP = 3,
  TADDRESS_BORDER = 4,
  TADDRESS_MIRRORONCE = 5,
};
constexpr uint32_t TTFF_DISABLE = 0;

// Transform states.
enum TransformState : uint32_t {
  TS_VIEW = 2,
  TS_PROJECTION = 3,
  // Stage n uses TS_TEXTURE0 + n, so stage 2 is 18.
  TS_TEXTURE0 = 16,
  TS_TEXTURE7 = 23,
  TS_WORLD = 256,
};

enum PrimitiveType : uint32_t {
  PT_POINTLIST = 1,
  PT_LINELIST = 2,
  PT_LINESTRIP = 3,
  PT_TRIANGLELIST = 4,
  PT_TRIANGLESTRIP = 5,
  PT_TRIANGLEFAN = 6,
};

// Flexible vertex format bits.
constexpr uint32_t FVF_POSITION_MASK = 0x00E;
constexpr uint32_t FVF_XYZ = 0x002;
// Position is already in screen space, with the reciprocal of w as a fourth float. Compare under
// FVF_POSITION_MASK, since the position kinds are values of one field.
constexpr uint32_t FVF_XYZRHW = 0x004;
constexpr uint32_t FVF_NORMAL = 0x010;
constexpr uint32_t FVF_PSIZE = 0x020;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_SPECULAR = 0x080;
constexpr uint32_t FVF_TEXCOUNT_MASK = 0xF00;
// Yields the number of coordinate sets: (0x200 & 0xF00) >> 8 = 2. For example, XYZ, NORMAL,
// DIFFUSE and TEX1 together are 0x152 and take 12 + 12 + 4 + 8 = 36 bytes.
constexpr uint32_t FVF_TEXCOUNT_SHIFT = 8;
constexpr uint32_t FVF_TEX0 = 0x000;
constexpr uint32_t FVF_TEX1 = 0x100;
constexpr uint32_t FVF_TEX2 = 0x200;

// Size in bytes of one vertex of the given format (two floats per texture
// coordinate set); 0 when the format has no position this layer can draw.
uint32_t VertexSize(uint32_t fvf);

// Light types.
enum LightType : uint32_t { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

// Float render states (fog start and end, point size) travel as their bits.
inline uint32_t FloatBits(float f) {
  uint32_t bits;
  // Copies the representation instead of converting the number: 1.0f becomes 0x3F800000, not 1.
  // memcpy also avoids the undefined behaviour of reading a float through an integer pointer.
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}
inline float BitsToFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// A colour in a 32-bit ARGB value, as vertex colours and colour states hold it.
constexpr uint32_t ColorArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  // Each channel is cut to its low 8 bits, not clamped, so 256 becomes 0. ColorArgb(255, 128, 64,
  // 32) gives 0xFF804020.
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// A 4 x 4 transform acting on row vectors (point x matrix); translation in row 3.
struct Matrix {
  float m[4][4];
};

struct ColorValue {
  float r, g, b, a;
};

struct Vector3f {
  float x, y, z;
};

// Ambient comes before specular here but after it in Light, so positional initialisers cannot be
// copied from one to the other.
struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power;
};

struct Light {
  uint32_t type;
  // Brightness at distance d is divided by attenuation0 + attenuation1 * d + attenuation2 * d * d;
  // with 1, 0 and 0 it does not fade within range.
  ColorValue diffuse, specular, ambient;
  Vector3f position, direction;
  float range, falloff, attenuation0, attenuation1, attenuation2, theta, phi;
};

struct Viewport {
  uint32_t x, y, width, height;
  // Projected depth 0 to 1 is mapped onto this range: with 0.5 and 1, depth 0.5 becomes 0.75.
  float minZ, maxZ;
};

// A rectangle in pixels: left and top inside, right and bottom outside.
struct Rect {
  // Width is right - left with no extra one: left 10 and right 14 cover the four pixels 10 to 13.
  int32_t left, top, right, bottom;
};

struct LockedRect {
  // Bytes from one row to the next, so row y begins at bits + y * pitch. Step by this, not by the
  // width in texels.
  int32_t pitch;
  void* bits;
};

struct GammaRamp {
  // Entries span the full 16 bits: a neutral ramp holds i * 257, taking 255 to 65535.
  uint16_t red[256], green[256], blue[256];
};

// Field order matters to positional initialisers such as TestDisplay's {1024, 768, 60,
// FMT_X8R8G8B8}.
struct DisplayMode {
  uint32_t width, height, refreshRate;
  Format format;
};

struct SurfaceDesc {
  Format format;
  uint32_t type, usage, pool, size, multiSampleType, width, height;
};

struct VertexBufferDesc {
  Format format;
  uint32_t type, usage, pool, size, fvf;
};

struct IndexBufferDesc {
  Format format;
  uint32_t type, usage, pool, size;
};

struct PresentParams {
  // Creating a device may write to these fields, so the caller should read the size back
  // afterwards instead of relying on what it passed.
  uint32_t backBufferWidth = 0, backBufferHeight = 0;
  Format backBufferFormat = FMT_UNKNOWN;
  uint32_t backBufferCount = 0;
  uint32_t multiSampleType = 0;
  uint32_t swapEffect = 0;
  win::Window* deviceWindow = nullptr;
  bool windowed = false;
  bool enableAutoDepthStencil = false;
  // Has effect only when enableAutoDepthStencil is true.
  Format autoDepthStencilFormat = FMT_UNKNOWN;
  uint32_t flags = 0;
  uint32_t fullScreenRefreshRate = 0;
  uint32_t fullScreenPresentationInterval = 0;
};

// The device capabilities the game reads.
struct Caps {
  DeviceType deviceType;
  uint32_t adapterOrdinal;
  // Test CAPS2_ bits against caps2 and DEVCAPS_ bits against devCaps below.
  uint32_t caps, caps2, caps3;
  uint32_t presentationIntervals;
  uint32_t devCaps;
  uint32_t primitiveMiscCaps, rasterCaps, zCmpCaps, srcBlendCaps, destBlendCaps, alphaCmpCaps;
  uint32_t shadeCaps, textureCaps, textureFilterCaps, textureAddressCaps;
  uint32_t maxTextureWidth, maxTextureHeight;
  uint32_t maxTextureAspectRatio;
  uint32_t textureOpCaps;
  uint32_t maxTextureBlendStages, maxSimultaneousTextures;
  uint32_t vertexProcessingCaps;
  uint32_t maxActiveLights;
  uint32_t maxUserClipPlanes;
  uint32_t maxPrimitiveCount, maxVertexIndex, maxStreams, maxStreamStride;
  float maxPointSize;
};

struct AdapterIdentifier {
  // Fixed arrays leave room for 511 characters and the terminating zero, so longer text must be
  // cut when it is copied in.
  char driver[512];
  char description[512];
  int64_t driverVersion;
  uint32_t vendorId, deviceId, subSysId, revision;
  uint8_t deviceIdentifier[16];
  uint32_t whqlLevel;
};

}  // namespace platform::gfx
