#pragma once
// Emscripten ships OpenAL without alext.h. The shared OpenAL device names the ALC_SOFT_loopback
// extension, which only tests use: these are its declarations, as OpenAL Soft gives them.
// Emscripten's OpenAL does not offer the extension (alcIsExtensionPresent says no), so on the
// web the loopback device is refused with its usual log line.
#include <AL/alc.h>

#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_SHORT_SOFT 0x1402
#define ALC_MONO_SOFT 0x1500
#define ALC_STEREO_SOFT 0x1501

typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef ALCboolean (*LPALCISRENDERFORMATSUPPORTEDSOFT)(ALCdevice*, ALCsizei, ALCenum, ALCenum);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
