/*
 * Routes GL calls through templates that can report each one before passing it on. A macro per
 * function turns a plain call such as glClear(mask) into Wrap<Fn::glClear,
 * &::glClear>::Call(mask), which packs the arguments into 64-bit slots and hands them to Note
 * while watching is set, then calls the real function and returns its result. The function list
 * yields the ids in Fn, and the macros at the end refer to those ids, so a function with a macro
 * has to be in the list too. FromSlot reverses Slot, so that recorded slots can become typed
 * arguments again.
 */
#pragma once

// Every GL entry point the layer uses, called through one thin wrapper each,
// so that a benchmark can count the calls and the bytes they upload, and
// record a frame's calls with their data to replay them straight through GL.
// Included by the layer's GL source files after the GL headers: from here on
// a call such as glEnable(GL_BLEND) goes through its wrapper. A GL function
// missing from the list below still works, uncounted and unrecorded.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <bit>
#include <cstdint>
#include <type_traits>

// Forward declarations are enough because SwapWindow takes these types only by pointer and
// reference, so this header pulls in neither SDL nor the window's own header.
struct SDL_Window;

namespace platform::win {
class Window;
}

// The list: every GL function the layer calls.
#define ZEPHRIN_GL_FUNCTIONS(X)    \
  X(glActiveTexture)               \
  X(glAlphaFunc)                   \
  X(glAttachShader)                \
  X(glBegin)                       \
  X(glBindBuffer)                  \
  X(glBindFramebuffer)             \
  X(glBindRenderbuffer)            \
  X(glBindSampler)                 \
  X(glBindTexture)                 \
  X(glBlendEquation)               \
  X(glBlendFunc)                   \
  X(glBlitFramebuffer)             \
  X(glBufferData)                  \
  X(glBufferSubData)               \
  X(glCheckFramebufferStatus)      \
  X(glClear)                       \
  X(glClearColor)                  \
  X(glClearDepth)                  \
  X(glClearStencil)                \
  X(glClientActiveTexture)         \
  X(glColor4f)                     \
  X(glColorMask)                   \
  X(glColorMaterial)               \
  X(glColorPointer)                \
  X(glCompileShader)               \
  X(glCreateProgram)               \
  X(glCreateShader)                \
  X(glCullFace)                    \
  X(glDeleteBuffers)               \
  X(glDeleteFramebuffers)          \
  X(glDeleteProgram)               \
  X(glDeleteRenderbuffers)         \
  X(glDeleteSamplers)              \
  X(glDeleteShader)                \
  X(glDeleteTextures)              \
  X(glDepthFunc)                   \
  X(glDepthMask)                   \
  X(glDepthRange)                  \
  X(glDisable)                     \
  X(glDisableClientState)          \
  X(glDrawArrays)                  \
  X(glDrawElements)                \
  X(glDrawRangeElementsBaseVertex) \
  X(glEnable)                      \
  X(glEnableClientState)           \
  X(glEnd)                         \
  X(glFinish)                      \
  X(glFogf)                        \
  X(glFogfv)                       \
  X(glFogi)                        \
  X(glFramebufferRenderbuffer)     \
  X(glFramebufferTexture2D)        \
  X(glFrontFace)                   \
  X(glGenBuffers)                  \
  X(glGenFramebuffers)             \
  X(glGenRenderbuffers)            \
  X(glGenSamplers)                 \
  X(glGenTextures)                 \
  X(glGetIntegerv)                 \
  X(glGetProgramiv)                \
  X(glGetShaderInfoLog)            \
  X(glGetShaderiv)                 \
  X(glGetTexImage)                 \
  X(glGetUniformLocation)          \
  X(glHint)                        \
  X(glLightModelfv)                \
  X(glLightModeli)                 \
  X(glLightf)                      \
  X(glLightfv)                     \
  X(glLinkProgram)                 \
  X(glLoadIdentity)                \
  X(glLoadMatrixf)                 \
  X(glMaterialf)                   \
  X(glMaterialfv)                  \
  X(glMatrixMode)                  \
  X(glMultiTexCoord4f)             \
  X(glNormal3f)                    \
  X(glNormalPointer)               \
  X(glPixelStorei)                 \
  X(glPointSize)                   \
  X(glPolygonMode)                 \
  X(glProvokingVertex)             \
  X(glReadBuffer)                  \
  X(glReadPixels)                  \
  X(glRenderbufferStorage)         \
  X(glSamplerParameterf)           \
  X(glSamplerParameterfv)          \
  X(glSamplerParameteri)           \
  X(glScissor)                     \
  X(glSecondaryColor3f)            \
  X(glSecondaryColorPointer)       \
  X(glShadeModel)                  \
  X(glShaderSource)                \
  X(glStencilFunc)                 \
  X(glStencilMask)                 \
  X(glStencilOp)                   \
  X(glTexCoord2f)                  \
  X(glTexCoordPointer)             \
  X(glTexEnvf)                     \
  X(glTexEnvfv)                    \
  X(glTexEnvi)                     \
  X(glTexImage1D)                  \
  X(glTexImage2D)                  \
  X(glTexParameteri)               \
  X(glTexSubImage2D)               \
  X(glUniform1i)                   \
  X(glUseProgram)                  \
  X(glVertex2f)                    \
  X(glVertexPointer)               \
  X(glViewport)

namespace platform::gfx::glcalls {

// Enumerators take their numbers from the order of the list: glActiveTexture is 0, glViewport is
// 109 and COUNT is 110. Inserting a name shifts the ids after it, so ids kept from a build with a
// different list no longer match. COUNT has to stay last to equal the number of functions.
enum class Fn : uint16_t {
#define ZEPHRIN_GL_ID(name) name,
  ZEPHRIN_GL_FUNCTIONS(ZEPHRIN_GL_ID)
#undef ZEPHRIN_GL_ID
      COUNT
};

// Whether anything watches the calls; the wrappers cost one test otherwise.
extern bool watching;
// Counts the call and, while recording, keeps it with its data. Arguments
// are passed as 64-bit slots (integers widened, floats by their bits,
// pointers by their address).
void Note(Fn fn, const uint64_t* slots, int count);

// Wrap names T explicitly as the GL function's parameter type, so it does not depend on what the
// caller wrote: a literal 1 passed for a GLfloat arrives here as 1.0f.
template <class T>
uint64_t Slot(T value) {
  if constexpr (std::is_same_v<T, float>) {
    // 1.0f becomes 0x3F800000 in the low 32 bits, with the high half zero. A numeric cast would
    // drop the fraction and turn 0.5f into 0.
    return std::bit_cast<uint32_t>(value);
  } else if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<uint64_t>(value);
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<uintptr_t>(value);
  } else {
    // Going through int64_t keeps the sign of signed types: a GLint of -1 fills the slot with
    // ones, while a GLuint of 0xFFFFFFFF stays 0x00000000FFFFFFFF. FromSlot narrows either back to
    // its original value.
    return static_cast<uint64_t>(static_cast<int64_t>(value));
  }
}

// The value of a slot as the parameter's type.
template <class T>
T FromSlot(uint64_t slot) {
  // The slot carries no type tag, so T must be the type it was made from: 0x3F800000 gives 1.0f as
  // a float but 1065353216 as a GLint.
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<float>(static_cast<uint32_t>(slot));
  } else if constexpr (std::is_same_v<T, double>) {
    return std::bit_cast<double>(slot);
  } else if constexpr (std::is_pointer_v<T>) {
    return reinterpret_cast<T>(static_cast<uintptr_t>(slot));
  } else {
    return static_cast<T>(slot);
  }
}

// Declared only, so that an F which is not a pointer to function matches no definition and fails
// to compile.
template <Fn id, auto F>
struct Wrap;

// Matching F against R (*)(P...) takes the return and parameter types from the GL prototype, so no
// signature is repeated by hand and Call accepts exactly what the GL function does.
template <Fn id, class R, class... P, R (*F)(P...)>
struct Wrap<id, F> {
  static R Call(P... args) {
    if (watching) {
      // The extra element keeps the array from having size zero for functions without parameters
      // such as glEnd. It is zero and left out of the count: glViewport has five elements here and
      // passes 4.
      const uint64_t slots[sizeof...(P) + 1] = {Slot<P>(args)...};
      // Note runs before the GL function, so input behind a pointer is still as the caller
      // supplied it, while output has not been written yet.
      Note(id, slots, static_cast<int>(sizeof...(P)));
    }
    return F(args...);
  }
};

// The swap of a window, which a recorded frame ends with: the game's window,
// or a bare SDL window of the benchmarks' own.
void SwapWindow(const win::Window& window);
// The swap is not a GL function and has no Fn id or redirecting macro, so code has to call one of
// these overloads by name.
void SwapWindow(SDL_Window* window);

}  // namespace platform::gfx::glcalls

#ifndef ZEPHRIN_GL_NO_REDIRECT

// When glEnable expands to ZEPHRIN_GL_WRAP(glEnable), the preprocessor does not expand the inner
// glEnable again, so Fn::glEnable and &::glEnable keep the plain name and the wrapper reaches the
// real function. A source that expands the function list itself needs plain names too, and gets
// them by defining ZEPHRIN_GL_NO_REDIRECT before the include.
#define ZEPHRIN_GL_WRAP(name) \
  ::platform::gfx::glcalls::Wrap<::platform::gfx::glcalls::Fn::name, &::name>::Call

// These macros take no parameters, so a name used without a call, as when its address is taken,
// also yields the wrapper.
#define glActiveTexture ZEPHRIN_GL_WRAP(glActiveTexture)
#define glAlphaFunc ZEPHRIN_GL_WRAP(glAlphaFunc)
#define glAttachShader ZEPHRIN_GL_WRAP(glAttachShader)
#define glBegin ZEPHRIN_GL_WRAP(glBegin)
#define glBindBuffer ZEPHRIN_GL_WRAP(glBindBuffer)
#define glBindFramebuffer ZEPHRIN_GL_WRAP(glBindFramebuffer)
#define glBindRenderbuffer ZEPHRIN_GL_WRAP(glBindRenderbuffer)
#define glBindSampler ZEPHRIN_GL_WRAP(glBindSampler)
#define glBindTexture ZEPHRIN_GL_WRAP(glBindTexture)
#define glBlendEquation ZEPHRIN_GL_WRAP(glBlendEquation)
#define glBlendFunc ZEPHRIN_GL_WRAP(glBlendFunc)
#define glBlitFramebuffer ZEPHRIN_GL_WRAP(glBlitFramebuffer)
// The data pointer may be null, which makes GL allocate the size without filling it; the slot is
// then 0 and there is nothing to read behind it.
#define glBufferData ZEPHRIN_GL_WRAP(glBufferData)
#define glBufferSubData ZEPHRIN_GL_WRAP(glBufferSubData)
#define glCheckFramebufferStatus ZEPHRIN_GL_WRAP(glCheckFramebufferStatus)
#define glClear ZEPHRIN_GL_WRAP(glClear)
#define glClearColor ZEPHRIN_GL_WRAP(glClearColor)
#define glClearDepth ZEPHRIN_GL_WRAP(glClearDepth)
#define glClearStencil ZEPHRIN_GL_WRAP(glClearStencil)
#define glClientActiveTexture ZEPHRIN_GL_WRAP(glClientActiveTexture)
#define glColor4f ZEPHRIN_GL_WRAP(glColor4f)
#define glColorMask ZEPHRIN_GL_WRAP(glColorMask)
#define glColorMaterial ZEPHRIN_GL_WRAP(glColorMaterial)
#define glColorPointer ZEPHRIN_GL_WRAP(glColorPointer)
#define glCompileShader ZEPHRIN_GL_WRAP(glCompileShader)
#define glCreateProgram ZEPHRIN_GL_WRAP(glCreateProgram)
#define glCreateShader ZEPHRIN_GL_WRAP(glCreateShader)
#define glCullFace ZEPHRIN_GL_WRAP(glCullFace)
#define glDeleteBuffers ZEPHRIN_GL_WRAP(glDeleteBuffers)
#define glDeleteFramebuffers ZEPHRIN_GL_WRAP(glDeleteFramebuffers)
#define glDeleteProgram ZEPHRIN_GL_WRAP(glDeleteProgram)
#define glDeleteRenderbuffers ZEPHRIN_GL_WRAP(glDeleteRenderbuffers)
#define glDeleteSamplers ZEPHRIN_GL_WRAP(glDeleteSamplers)
#define glDeleteShader ZEPHRIN_GL_WRAP(glDeleteShader)
#define glDeleteTextures ZEPHRIN_GL_WRAP(glDeleteTextures)
#define glDepthFunc ZEPHRIN_GL_WRAP(glDepthFunc)
#define glDepthMask ZEPHRIN_GL_WRAP(glDepthMask)
// Takes doubles, so each slot holds all 64 bits of its argument and no precision is lost.
#define glDepthRange ZEPHRIN_GL_WRAP(glDepthRange)
#define glDisable ZEPHRIN_GL_WRAP(glDisable)
#define glDisableClientState ZEPHRIN_GL_WRAP(glDisableClientState)
#define glDrawArrays ZEPHRIN_GL_WRAP(glDrawArrays)
#define glDrawElements ZEPHRIN_GL_WRAP(glDrawElements)
#define glDrawRangeElementsBaseVertex ZEPHRIN_GL_WRAP(glDrawRangeElementsBaseVertex)
#define glEnable ZEPHRIN_GL_WRAP(glEnable)
#define glEnableClientState ZEPHRIN_GL_WRAP(glEnableClientState)
#define glEnd ZEPHRIN_GL_WRAP(glEnd)
#define glFinish ZEPHRIN_GL_WRAP(glFinish)
#define glFogf ZEPHRIN_GL_WRAP(glFogf)
#define glFogfv ZEPHRIN_GL_WRAP(glFogfv)
#define glFogi ZEPHRIN_GL_WRAP(glFogi)
#define glFramebufferRenderbuffer ZEPHRIN_GL_WRAP(glFramebufferRenderbuffer)
#define glFramebufferTexture2D ZEPHRIN_GL_WRAP(glFramebufferTexture2D)
#define glFrontFace ZEPHRIN_GL_WRAP(glFrontFace)
// The names come back through the pointer after Note has run, so its slots show the count and the
// address but not yet the names.
#define glGenBuffers ZEPHRIN_GL_WRAP(glGenBuffers)
#define glGenFramebuffers ZEPHRIN_GL_WRAP(glGenFramebuffers)
#define glGenRenderbuffers ZEPHRIN_GL_WRAP(glGenRenderbuffers)
#define glGenSamplers ZEPHRIN_GL_WRAP(glGenSamplers)
#define glGenTextures ZEPHRIN_GL_WRAP(glGenTextures)
#define glGetIntegerv ZEPHRIN_GL_WRAP(glGetIntegerv)
#define glGetProgramiv ZEPHRIN_GL_WRAP(glGetProgramiv)
#define glGetShaderInfoLog ZEPHRIN_GL_WRAP(glGetShaderInfoLog)
#define glGetShaderiv ZEPHRIN_GL_WRAP(glGetShaderiv)
#define glGetTexImage ZEPHRIN_GL_WRAP(glGetTexImage)
#define glGetUniformLocation ZEPHRIN_GL_WRAP(glGetUniformLocation)
#define glHint ZEPHRIN_GL_WRAP(glHint)
#define glLightModelfv ZEPHRIN_GL_WRAP(glLightModelfv)
#define glLightModeli ZEPHRIN_GL_WRAP(glLightModeli)
#define glLightf ZEPHRIN_GL_WRAP(glLightf)
#define glLightfv ZEPHRIN_GL_WRAP(glLightfv)
#define glLinkProgram ZEPHRIN_GL_WRAP(glLinkProgram)
#define glLoadIdentity ZEPHRIN_GL_WRAP(glLoadIdentity)
#define glLoadMatrixf ZEPHRIN_GL_WRAP(glLoadMatrixf)
#define glMaterialf ZEPHRIN_GL_WRAP(glMaterialf)
#define glMaterialfv ZEPHRIN_GL_WRAP(glMaterialfv)
#define glMatrixMode ZEPHRIN_GL_WRAP(glMatrixMode)
#define glMultiTexCoord4f ZEPHRIN_GL_WRAP(glMultiTexCoord4f)
#define glNormal3f ZEPHRIN_GL_WRAP(glNormal3f)
#define glNormalPointer ZEPHRIN_GL_WRAP(glNormalPointer)
// The unpack settings sent here decide which bytes a later glTexImage2D or glTexSubImage2D reads
// from its pointer.
#define glPixelStorei ZEPHRIN_GL_WRAP(glPixelStorei)
#define glPointSize ZEPHRIN_GL_WRAP(glPointSize)
#define glPolygonMode ZEPHRIN_GL_WRAP(glPolygonMode)
#define glProvokingVertex ZEPHRIN_GL_WRAP(glProvokingVertex)
#define glReadBuffer ZEPHRIN_GL_WRAP(glReadBuffer)
#define glReadPixels ZEPHRIN_GL_WRAP(glReadPixels)
#define glRenderbufferStorage ZEPHRIN_GL_WRAP(glRenderbufferStorage)
#define glSamplerParameterf ZEPHRIN_GL_WRAP(glSamplerParameterf)
#define glSamplerParameterfv ZEPHRIN_GL_WRAP(glSamplerParameterfv)
#define glSamplerParameteri ZEPHRIN_GL_WRAP(glSamplerParameteri)
#define glScissor ZEPHRIN_GL_WRAP(glScissor)
#define glSecondaryColor3f ZEPHRIN_GL_WRAP(glSecondaryColor3f)
#define glSecondaryColorPointer ZEPHRIN_GL_WRAP(glSecondaryColorPointer)
#define glShadeModel ZEPHRIN_GL_WRAP(glShadeModel)
// The third slot is the address of an array of string pointers, so the source text lies two steps
// away from the slot.
#define glShaderSource ZEPHRIN_GL_WRAP(glShaderSource)
#define glStencilFunc ZEPHRIN_GL_WRAP(glStencilFunc)
#define glStencilMask ZEPHRIN_GL_WRAP(glStencilMask)
#define glStencilOp ZEPHRIN_GL_WRAP(glStencilOp)
#define glTexCoord2f ZEPHRIN_GL_WRAP(glTexCoord2f)
#define glTexCoordPointer ZEPHRIN_GL_WRAP(glTexCoordPointer)
#define glTexEnvf ZEPHRIN_GL_WRAP(glTexEnvf)
#define glTexEnvfv ZEPHRIN_GL_WRAP(glTexEnvfv)
#define glTexEnvi ZEPHRIN_GL_WRAP(glTexEnvi)
#define glTexImage1D ZEPHRIN_GL_WRAP(glTexImage1D)
#define glTexImage2D ZEPHRIN_GL_WRAP(glTexImage2D)
#define glTexParameteri ZEPHRIN_GL_WRAP(glTexParameteri)
#define glTexSubImage2D ZEPHRIN_GL_WRAP(glTexSubImage2D)
#define glUniform1i ZEPHRIN_GL_WRAP(glUniform1i)
#define glUseProgram ZEPHRIN_GL_WRAP(glUseProgram)
#define glVertex2f ZEPHRIN_GL_WRAP(glVertex2f)
// With an array buffer bound, the last argument is an offset into that buffer and not an address,
// so its slot must not be followed as a pointer.
#define glVertexPointer ZEPHRIN_GL_WRAP(glVertexPointer)
#define glViewport ZEPHRIN_GL_WRAP(glViewport)

#endif  // ZEPHRIN_GL_NO_REDIRECT
