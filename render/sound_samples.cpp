// The game's sound samples in their slots, played in the 3D world.

#include "render/render.h"

void loadStaticSounds() {}
