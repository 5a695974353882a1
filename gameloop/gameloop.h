#pragma once
// Services of the game loop.

#include <cstdint>

// One frame's step of the effects and the precipitation: puffs, fire and
// hex smoke, projectiles, beams, explosions and missiles move, age and go;
// flakes drift and are recycled around the eye; due shots become effects.
// now is the frame clock and frameTime the milliseconds since the last frame.
void stepEffects(int32_t now, int32_t frameTime);
