// The renderer's side of the rules' render calls.

#include "render/panel_text.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "rules/rules_calls.h"

// Points the entries of the shared renderCalls table at the renderer's own functions, so code on
// the rules side reaches meshes, textures, windows, buttons and painters through this table.
void installHeadlessRenderCalls() {
    // A reference, so each assignment below lands in the global table itself.
    RenderCalls& calls = renderCalls;
    calls.freeObject = freeObject;
    calls.deleteObjectPart = deleteObjectPart;
    calls.loadObject = loadObject;
    calls.renameObjectPart = renameObjectPart;
    calls.attachClubModel = attachClubModel;
    calls.freeAllHexes = freeAllHexes;
    calls.surfaceHeight = surfaceHeight;
    calls.markHexMesh = markHexMesh;
    calls.buildHexMesh = buildHexMesh;
    calls.smoothHexShading = smoothHexShading;
    calls.rebuildSceneryBuckets = rebuildSceneryBuckets;
    calls.sortSceneryByDistance = sortSceneryByDistance;
    calls.loadTerrainTexture = loadTerrainTexture;
    calls.makeTransitionTexture = makeTransitionTexture;
    calls.terrainTextureCount = terrainTextureCount;
    calls.terrainTextureName = terrainTextureName;
    calls.pushScreenWindow = pushScreenWindow;
    calls.clearScreenWindows = clearScreenWindows;
    calls.addScreenButton = addScreenButton;
    calls.removeScreenButton = removeScreenButton;
    calls.deleteAllButtons = deleteAllButtons;
    // The noise painters take draws from the shared generator for every pixel they are asked to
    // paint, even pixels cut off at the block's edge, so the order of these calls shapes the dice
    // sequence the rules see.
    calls.fillTextureNoise = fillTextureNoise;
    calls.fillTextureNoiseRect = fillTextureNoiseRect;
    calls.fillTextureNoiseRange = fillTextureNoiseRange;
    calls.setTextureUsedSize = setTextureUsedSize;
    calls.drawTextureFrame = drawTextureFrame;
    calls.drawTextureText = drawTextureText;
    // Width is measured by the panel text code's panelLineWidth, wrapped in a lambda.
    calls.textWidth = [](const char* text, int32_t font) { return panelLineWidth(text, font); };
    // The flip leaves the dirty flag to its caller, so a caller must mark the slot changed itself.
    calls.flipTextureVertical = flipTextureVertical;
}
