#pragma once

#include <memory>

namespace platform {

// The questions a start program asks of the machine before it starts the
// game, each about something the game needs, answered true or false. What a
// question that passed obtained is held until its release, which the asker
// calls on every path; a question without a release gives back at once
// whatever it took. The machine's own answers come from CreateMachineChecks;
// tests supply their own.
class MachineChecks {
 public:
  virtual ~MachineChecks() = default;

  // The windowing library's video starts (held until StopVideo).
  virtual bool StartVideo() = 0;
  virtual void StopVideo() = 0;
  // A display is there.
  virtual bool HasDisplay() = 0;
  // A hidden window opens on it (held until CloseWindow).
  virtual bool OpenWindow() = 0;
  virtual void CloseWindow() = 0;
  // The desktop's display mode reads.
  virtual bool ReadDisplayMode() = 0;
  // The input events start (held until StopInput).
  virtual bool StartInput() = 0;
  virtual void StopInput() = 0;
  // The keyboard's and the mouse's states read.
  virtual bool ReadInputState() = 0;
  // An OpenGL compatibility context opens on the window (held until
  // CloseGlContext).
  virtual bool OpenGlContext() = 0;
  virtual void CloseGlContext() = 0;
  // The context is made current and names its version.
  virtual bool StartGlContext() = 0;
  // OpenGL has what the off-screen back buffer needs: frame buffer objects
  // with blits between them.
  virtual bool HasFrameBufferObjects() = 0;
  // OpenGL has the fixed-function texture stages: combiners, sampler objects
  // and at least two texture units.
  virtual bool HasTextureCombiners() = 0;
  // The sound library answers; a machine without a sound device is no
  // failure, since the game then plays silent.
  virtual bool AnswersSound() = 0;
  // OpenGL makes textures in the game's texel formats, on a context of its own.
  virtual bool MakesTextureFormats() = 0;
  // The font library opens a face with every printable character (held until
  // CloseFontFace).
  virtual bool OpenFontFace() = 0;
  virtual void CloseFontFace() = 0;
};

std::unique_ptr<MachineChecks> CreateMachineChecks();

// Text for a developer watching the program (the debugger's output on
// Windows): written to stderr as it stands.
void DebugOutput(const char* text);

}  // namespace platform
