// The render calls of the rules that need the game window's context.

#include "render/gl/render_gl.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules_calls.h"

// Fills the shared render-call table and the presentation hooks with the GL entries. The headless
// and sound calls are installed first, so any of the same fields they set are overwritten here.
// The upload hook ignores slots outside 0 to kWindowTextureCount-1. For a valid slot it marks the
// slot dirty, so that the bind that follows uploads its pixels again.
void installGLRenderCalls() {
    installHeadlessRenderCalls();
    installSoundCalls();
    RenderCalls& calls = renderCalls;
    calls.relightModel = relightModel;
    calls.relightUnit = relightUnit;
    calls.relightUnitInPlace = relightUnitInPlace;
    calls.showLoadingScreen = showMapLoadingScreen;
    presentationHooks.uploadNow = [](int32_t slot) {
        if (slot < 0 || slot >= kWindowTextureCount) return;
        textureTable.windowTextures[slot].dirty = 1;
        bindWindowTexture(slot);
    };
    presentationHooks.drawFrame = renderFrame;
    presentationHooks.loadingScreen = [](float progress, const char* caption, uint8_t second) {
        showLoadingScreen(progress, caption, second);
    };
}
