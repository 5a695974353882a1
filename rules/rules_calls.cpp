#include "rules/rules_calls.h"

RenderCalls renderCalls;
SoundCalls soundCalls;
GameLoopCalls gameLoopCalls;
NetCalls netCalls;
AiCalls aiCalls;
LauncherCalls launcherCalls;
DataFileCalls dataFileCalls;
