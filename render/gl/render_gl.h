#pragma once
// The GL half of the 3D presentation: the game window and its context, the
// uploads of the texture slots, display lists, baked shadows and the frame.
// Everything here runs on the GUI thread with the game window's context
// current.

#include <QEvent>
#include <cstdint>
#include <functional>

class GLWindow;
struct ObjectPart;
struct UnitRecord;
struct BuildingRecord;

// ---- Game window and context ----

constexpr int32_t kTextureUnitIdCount = 30;

struct GLContextState {
    GLWindow* gameWindow = nullptr;
    // A windowed game window is this much taller than its drawing area; 0
    // in full screen.
    int32_t captionHeight = 20;
    // Texture units the renderer may use, at most 3; 0 without multitexture.
    int32_t textureUnitCount = 0;
    uint32_t textureUnitIds[kTextureUnitIdCount] = {};
    uint8_t shadowsEnabled = 1;
    void (*glActiveTextureARB)(uint32_t unit) = nullptr;
    void (*glMultiTexCoord2fARB)(uint32_t unit, float s, float t) = nullptr;
    void (*glMultiTexCoord3fARB)(uint32_t unit, float s, float t, float r) = nullptr;
    // The depth under the cursor, read as each frame was finished.
    int32_t cursorDepthX = -1;
    int32_t cursorDepthY = -1;
    float cursorDepth = 1.0f;
};
extern GLContextState glContextState;

// Makes the game window with its context current and the fixed GL state
// every pass relies on; every event of the window goes to the handler. 1 on
// success, 0 when the window or its context cannot be made.
int32_t createGLWindow(std::function<bool(QEvent*)> eventHandler);
// 1 when GL_ARB_multitexture and its entry points are there; else a message
// box, no further texture units and no baked shadows, and 0.
int32_t initMultitexture();
// The extension named as a whole token of the context's list.
bool hasExtension(const char* name);
// Hides the game window and shows the cursor; the context stays current.
void DestroyGL();
// Deletes the context and the window.
void releaseGLWindow();
// Presents the frame drawn into the back buffer.
void swapGameBuffers();
// The perspective of the scene: 45 degrees, the window's aspect, near 0.5,
// far at the view distance; leaves the model-view matrix mode selected.
void setSceneProjection();
// The perspective of the overlay: the view plane at distance 1 spans the
// overlay's extents for the window's size; near 0.5, far at the view
// distance; leaves the model-view matrix mode selected.
void setOverlayProjection();
// The perspective a game run sets before its first frame: 45 degrees, the
// settings' aspect, near 0.5, far 60.5.
void setInitialProjection();
// The fog's linear range.
void setFogRange(float start, float end);
// The window hidden with the cursor shown (a dialog over the game), or shown
// again with the game's own cursor.
void showGameWindow(bool shown);
// The depth of the last presented frame at a pixel (row 0 at the bottom):
// the value read before the swap at the cursor, else what the buffer holds
// now; 1.0 without a window or outside it.
float readDepthAt(int32_t x, int32_t y);

// ---- Texture uploads ----

// Names for the 1000 window slots, and an upload of every slot that holds
// pixels (wrap mode repeat).
void uploadAllTextures();
// Deletes the texture names of the 1000 window slots and the shadow masks
// past them.
void deleteWindowTextureNames();
// Deletes the shadow masks past the window slots.
void releaseShadowOverflow();
// Uploads a slot holding a grey mask as a one-channel texture (clamped, white
// border). Nothing for a slot without pixels.
void uploadMaskTexture(int32_t slot);
// Frees the pixels of a slot that is uploaded; its texture stays as it was.
void dropTextureCopy(int32_t slot);
// Uploads the first rows of a slot only (its texture is that high until the
// slot is next drawn).
void uploadTextureRows(int32_t slot, int32_t rows);
// Binds the texture of a window slot or terrain index, uploading it first
// when its pixels changed or it has no texture yet.
void bindWindowTexture(int32_t slot);
void bindTerrainTexture(int32_t index);

// ---- Lighting, display lists and drawing of 3D objects ----

// Compiles the triangles of a part into its display list (a new one only
// with newList and none yet).
void buildDisplayList(ObjectPart& part, bool newList);
void relightObjectPart(ObjectPart& part, float lightX, float lightY, float lightZ, bool newLists);
void relightModel(ObjectPart* model, float angle, uint8_t newLists);
void relightUnit(UnitRecord* unit);
void relightUnitInPlace(UnitRecord* unit);
// Lights every model of the map once before the first frame.
void relightAllObjects();
// Draws a part tree at a position with angles about x, y and z in degrees,
// the torso twist in hex sides, an animation slot and a keyframe.
void drawObjectPart(const ObjectPart* part, float x, float y, float z, float angleX, float angleY, float angleZ,
                    int32_t twist, int32_t slot, int32_t frame);

// ---- Baked shadows ----

int32_t makeHexShadowTexture(int32_t x, int32_t y, const BuildingRecord* building);
int32_t makeNeighbourShadowTexture(int32_t x, int32_t y);
void combineHexShadows();
void buildHexShadows();

// ---- The frame ----

// Draws and presents one frame of the game window.
void renderFrame();
void clearFrame();
void blankScreen();
// Three vertices of a flat arrow head into an open triangle batch.
void drawArrowTriangle(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float halfWidth);
void drawFacingIndicator(float x, float y, float z, float heading, int32_t torsoAngle);
// The 2D overlay over the frame and the buffer swap that presents it.
void drawOverlay();
// ---- Title and loading screens ----

// One frame of the briefing and end screens: their windows over a slowly
// scrolling background, their buttons and the cursor.
void renderTitleScreen();
// Draws and presents one loading frame at a progress from 0 to 1: the first
// loading picture, with second also the second over it, and a caption of at
// most 21 characters (none when null). Returns the swap's result.
int32_t showLoadingScreen(float progress, const char* caption, uint8_t second);
// The loading screen of the map phase, as the loaders call it.
void showMapLoadingScreen(float progress, const char* caption);

// ---- The render calls of the rules ----

// The GL entries of the render calls, after the headless ones.
void installGLRenderCalls();
