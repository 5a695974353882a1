#pragma once
// Pixel painters of the 2D overlay: plain code over texture-slot pixel blocks.
//
// Coordinates are pixel columns x and memory rows y of a slot, row 0 the top
// of what is painted; rectangles include both corners. Every painter is cut
// at the edge of its block, so nothing is written outside it.
//
// The noise painters draw from the shared generator, red, green and blue of
// each pixel in that order, pixels row by row from the top left. They make
// those draws for every pixel they are asked to paint, also where the block
// cuts the pixel off, so the dice sequence never depends on the block.

#include "render/render_state.h"

#include <cstdint>

// The one launcher option the painters read; the launcher fills the entry at
// start-up. Without an entry the option counts as off.
struct LauncherOptionCalls {
    bool (*statusBarTransparent)() = nullptr;
};

extern LauncherOptionCalls launcherOptionCalls;

// Texture slots.
// Gives the slot a new zeroed block of width x height pixels and makes the
// whole texture its used area.
void newTextureBlock(int slot, int width, int height);
// Frees the slot's block: no pixels, all sizes 0, not dirty.
void emptyTextureSlot(int slot);
void setTextureUsedSize(int slot, int usedWidth, int usedHeight);
// Turns the used rows upside down, whole texture rows at a time, for slots
// that a button shows bottom row up. Leaves the dirty flag to the caller.
void flipTextureVertical(int slot);
// The same over the first rows of the slot, used or not.
void flipTextureRows(int slot, int64_t rows);

// Noise and solid painters. n is the noise level: each channel is a draw mod n.
int fillTextureNoise(int slot, int n);
void fillTextureNoiseClear(int slot, int n);
void fillTextureNoiseInset(int slot, int n);
void fillTextureNoiseRect(int slot, int x1, int y1, int x2, int y2, int n);
void fillTextureRect(int slot, int x1, int y1, int x2, int y2, uint8_t red, uint8_t green,
                     uint8_t blue);
void drawTextureFrame(int slot);
void fillTextureNoiseRange(int firstSlot, int lastSlot, int n, int usedWidth, int usedHeight);

// Text painters. A text is a run of font codes; x or y below 0 centres the
// text in the slot's used area.
int drawTextureText(const char* text, int x, int y, int font, int slot);
void drawTextureTextMarked(const char* text, int x, int y, int font, int slot);
void drawTextureTextFade(const char* text, int x, int y, int fadeHeight, int font, int slot,
                         bool black);
// Into a caller's RGBA buffer of bufferWidth x bufferHeight pixels; leaves
// any slot's dirty flag alone.
void drawBufferText(const char* text, int x, int y, int font, uint8_t* buffer, int bufferWidth,
                    int bufferHeight);

// Pictures as the archive loader hands them out: bottom row first.
// Cuts font `font` from an RGB picture of 32 x 4 glyph cells; false when the
// picture is too small to hold a cell.
bool cutFont(const uint8_t* picture, int width, int height, int font);
// Copies an RGBA picture into a buffer painted top row first, so that it
// stands upright there with its top-left corner at (x, y).
void blitPicture(const uint8_t* picture, int width, int height, int x, int y, uint8_t* buffer,
                 int bufferWidth, int bufferHeight);
