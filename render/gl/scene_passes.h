#pragma once
// The passes of the scene after the marker lines: missiles, units,
// minefields, buildings, scenery, water, effects and weather.

#include <cstdint>

#include "render/render.h"

void drawScenePasses(int32_t base, int32_t pulse, const ViewAngles& view);
