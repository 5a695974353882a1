// The loading screen shown while a game is set up.

#include "render/gl/render_gl.h"

void showLoadingScreen(float, const char*) {
    clearFrame();
    swapGameBuffers();
}
