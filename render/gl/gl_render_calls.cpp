// The render calls of the rules that need the game window's context.

#include "render/gl/render_gl.h"
#include "render/render.h"
#include "rules/rules_calls.h"

void installGLRenderCalls() {
    installHeadlessRenderCalls();
    RenderCalls& calls = renderCalls;
    calls.relightModel = relightModel;
    calls.relightUnit = relightUnit;
    calls.relightUnitInPlace = relightUnitInPlace;
    calls.showLoadingScreen = showMapLoadingScreen;
}
