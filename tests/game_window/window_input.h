// A script player's input given to the game window as a person's: mouse
// moves, clicks and keys posted as Qt events, a hex clicked where the
// window shows it.

#pragma once

#include "tests/game_run/script_player.h"

// Posts the next step of the player's input to the game window.
void windowInputStep(ScriptPlayer& player);
