#include "platform/audio/audio_library.h"

// No channel plays before the sound device is started: nothing to move.
void moveChannel(uint32_t, const float[3]) {}
