// The state the game loop keeps for its frames, and the effect tables the
// scene draws.

#include "render/render_state.h"

FrameState frameState;
EffectState effectState;
