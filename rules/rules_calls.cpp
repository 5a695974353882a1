/*
 * Defines the single instance of each subsystem's call table; static storage starts every entry
 * null until start-up or a test fills it.
 */
#include "rules/rules_calls.h"

RenderCalls renderCalls;
SoundCalls soundCalls;
GameLoopCalls gameLoopCalls;
NetCalls netCalls;
LauncherCalls launcherCalls;
DataFileCalls dataFileCalls;
