/*
 * Probes whether the machine offers what the game needs, by trying it through SDL, OpenGL, OpenAL
 * and the font code and answering yes or no. Video comes first, then a hidden window, then a GL
 * context made current in it; the questions about GL features read whichever context is current.
 * The window, its context and the font stay open between calls until closed or until the object is
 * destroyed. The texture format probe works in a window of its own and then hands the current
 * context back.
 */
#include "platform/MachineChecks.h"

#include <AL/alc.h>
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <string>

#include "platform/audio/QuietOutputProbe.h"
#include "platform/font/Font.h"
#include "platform/win/SdlVideo.h"

namespace platform {

namespace {

// The version the current context names, as major * 10 + minor.
int GlVersion() {
  // Without a current context the text is null. That, or a text not starting with two numbers,
  // gives 0, which fails every version comparison here; "3.3.0" gives 33.
  const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
  return major * 10 + minor;
}

// A hidden window with a compatibility context, as the game's device opens
// one; released with its owner.
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  bool Open() {
    // SDL chooses the window's pixel format from these attributes at creation, so they are set
    // before the window is made.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    return window != nullptr;
  }
  bool OpenContext() {
    context = SDL_GL_CreateContext(window);
    return context != nullptr;
  }
  void CloseContext() {
    if (context) SDL_GL_DeleteContext(context);
    context = nullptr;
  }
  void Close() {
    // The context goes before the window it was made for. Both pointers are nulled, so a second
    // Close, as from the destructor, does nothing.
    CloseContext();
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
  }
};

class SdlMachineChecks : public MachineChecks {
 public:
  ~SdlMachineChecks() override {
    // Whatever an asker forgot to give back.
    font_.reset();
    main_.Close();
  }

  // SDL counts the starts of a subsystem, so each successful start needs one matching stop.
  bool StartVideo() override { return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
  void StopVideo() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  // A driver that shows nothing has a display of its own, which the game
  // refuses unless the user asked for that driver by name.
  bool HasDisplay() override {
    std::string why;
    if (win::ShowsNothingUnasked(&why)) {
      std::fprintf(stderr, "No display: %s\n", why.c_str());
      return false;
    }
    return SDL_GetNumVideoDisplays() > 0;
  }
  bool OpenWindow() override { return main_.Open(); }
  void CloseWindow() override { main_.Close(); }

  bool ReadDisplayMode() override {
    SDL_DisplayMode mode{};
    return SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
  }

  bool StartInput() override { return SDL_InitSubSystem(SDL_INIT_EVENTS) == 0; }
  void StopInput() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  bool ReadInputState() override {
    // The state array is filled from handled events, so they are pumped before it is read.
    SDL_PumpEvents();
    int keys = 0;
    const Uint8* state = SDL_GetKeyboardState(&keys);
    SDL_GetMouseState(nullptr, nullptr);
    return state != nullptr && keys > 0;
  }

  bool OpenGlContext() override { return main_.window && main_.OpenContext(); }
  void CloseGlContext() override { main_.CloseContext(); }

  bool StartGlContext() override {
    return SDL_GL_MakeCurrent(main_.window, main_.context) == 0 && GlVersion() > 0;
  }

  bool HasFrameBufferObjects() override {
    // Framebuffer objects are core from OpenGL 3.0; an older context must name the extension.
    return GlVersion() >= 30 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
  }

  bool HasTextureCombiners() override {
    const bool combiners =
        GlVersion() >= 13 || SDL_GL_ExtensionSupported("GL_ARB_texture_env_combine");
    const bool samplers = GlVersion() >= 33 || SDL_GL_ExtensionSupported("GL_ARB_sampler_objects");
    // Stays 0 when the query fails, which then counts as too few units.
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    return combiners && samplers && units >= 2;
  }

  bool AnswersSound() override {
    const audio::QuietOutputProbe quiet;
    ALCint major = 0;
    alcGetIntegerv(nullptr, ALC_MAJOR_VERSION, 1, &major);
    if (major < 1) return false;
    // Only the version decides the answer: a device that does not open leaves it true.
    if (ALCdevice* device = alcOpenDevice(nullptr)) alcCloseDevice(device);
    return true;
  }

  bool MakesTextureFormats() override {
    GlWindow own;
    bool made = own.Open() && own.OpenContext() && SDL_GL_MakeCurrent(own.window, own.context) == 0;
    if (made) {
      // R5G6B5, A1R5G5B5, A4R4G4B4 and A8R8G8B8, as the game's textures hold them.
      const struct {
        GLint internal;
        GLenum format, type;
      } formats[] = {{GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
                     {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
                     {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
                     {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV}};
      // Enough for 4 by 4 texels at the widest format, 4 bytes each: 64 bytes. The 16-bit formats
      // read 32 of them.
      const uint32_t texels[16] = {};
      // Errors left from earlier calls are drained, so that one found below belongs to the upload
      // just made.
      while (glGetError() != GL_NO_ERROR) {
      }
      GLuint texture = 0;
      glGenTextures(1, &texture);
      glBindTexture(GL_TEXTURE_2D, texture);
      for (const auto& f : formats) {
        glTexImage2D(GL_TEXTURE_2D, 0, f.internal, 4, 4, 0, f.format, f.type, texels);
        if (glGetError() != GL_NO_ERROR) made = false;
      }
      glBindTexture(GL_TEXTURE_2D, 0);
      glDeleteTextures(1, &texture);
    }
    // GlWindow has no destructor, so this runs on failure too.
    own.Close();
    // The probe's own context, if any, is current again.
    if (main_.context) SDL_GL_MakeCurrent(main_.window, main_.context);
    return made;
  }

  bool OpenFontFace() override {
    font_ = font::Font::Open("Impact", 12, false, false);
    return font_ != nullptr;
  }
  void CloseFontFace() override { font_.reset(); }

 private:
  GlWindow main_;
  std::unique_ptr<font::Font> font_;
};

}  // namespace

std::unique_ptr<MachineChecks> CreateMachineChecks() {
  return std::make_unique<SdlMachineChecks>();
}

void DebugOutput(const char* text) {
  std::fputs(text, stderr);
  std::fflush(stderr);
}

}  // namespace platform
