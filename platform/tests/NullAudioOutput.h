#pragma once

#include <cstdlib>

// Tests play into OpenAL's null output unless the caller chose another one,
// so that a machine with speakers stays quiet. It is set before main, ahead of
// the first OpenAL call, which reads it.
inline const bool nullAudioOutputChosen = setenv("ALSOFT_DRIVERS", "null", 0) == 0;
