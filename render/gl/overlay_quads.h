#pragma once
// Quads of the 2D overlay and the mouse pointer, shared by the game frame
// and the title screen.

#include <cstdint>

struct ScreenButton;

// A slot that was never painted is not drawn at all.
bool hasPicture(int32_t slot);
// The used part of a slot as texture coordinates.
void usedFractions(int32_t slot, float& u, float& v);
// Binds a slot of text for the overlay, sampled so that no texel row is lost.
void bindOverlayTexture(int32_t slot);
// A button's face turned by its flip angle, as the overlay draws it.
void drawButtonQuad(const ScreenButton& button);
// The mouse pointer, a translucent red triangle with its tip at the view
// point; texturing is off.
void drawCursorTriangle(float kx, float ky);
