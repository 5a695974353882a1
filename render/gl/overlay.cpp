// The end of every frame: the overlay over the scene, then the buffer swap.

#include <GL/gl.h>

#include "render/gl/render_gl.h"
#include "render/render_state.h"

void drawOverlay() {
    glDisable(GL_CULL_FACE);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glFinish();
    swapGameBuffers();
    ++frameState.framesDrawn;
}
