// The shot window of attack resolution and of the hit phases: weapon names
// and results line by line in texture slots 2 and 3, the total and the
// captions in slots 4 to 7, shown through six screen windows.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rules/resolution_support.h"

namespace {

constexpr int32_t kNoiseLevel = 20;
constexpr int32_t kLineFont = 4;
constexpr int32_t kCaptionFont = 0;
constexpr int32_t kLineWidth = 250;
constexpr int32_t kCentred = -1;

// Rows past the texture are not painted: the slots are 256 pixels high.
int32_t shotLinesHeight(int32_t shotCount) {
    return std::min(std::max(shotCount, 0) * kShotLineHeight + 10, kShotWindowTextureSize);
}

void paintPanel(int32_t slot, int32_t width, int32_t height) {
    if (renderCalls.fillTextureNoise) renderCalls.fillTextureNoise(slot, kNoiseLevel);
    if (renderCalls.setTextureUsedSize) renderCalls.setTextureUsedSize(slot, width, height);
    if (renderCalls.drawTextureFrame) renderCalls.drawTextureFrame(slot);
}

void paintCaption(int32_t slot, int32_t width, const char* text) {
    paintPanel(slot, width, 21);
    if (renderCalls.drawTextureText) renderCalls.drawTextureText(text, kCentred, kCentred, kCaptionFont, slot);
}

void pushWindow(float x1, float y1, float x2, float y2, int32_t slot) {
    if (renderCalls.pushScreenWindow) renderCalls.pushScreenWindow(x1, y1, x2, y2, slot);
}

}  // namespace

void prepareShotLines(int32_t shotCount) {
    const int32_t height = shotLinesHeight(shotCount);
    paintPanel(2, kLineWidth, height);
    paintPanel(3, kLineWidth, height);
}

void drawShotLine(int32_t slot, int32_t index, const char* text) {
    const int32_t y = index * kShotLineHeight + 5;
    if (y + kShotLineHeight > kShotWindowTextureSize) return;
    if (renderCalls.drawTextureText) renderCalls.drawTextureText(text, 5, y, kLineFont, slot);
}

void drawShotName(int32_t index, const DeclaredShot& shot) {
    char line[256];
    // A blank keeps the weapon and its location apart: "PPK Rechter Arm".
    std::snprintf(line, sizeof line, "%s %s\n", nameText(shot.item), nameText(kLocationNameBase + shot.location));
    drawShotLine(2, index, line);
}

void appendMissText(char* line, std::size_t size) {
    const std::size_t used = std::strlen(line);
    std::snprintf(line + used, size - used, "     %s", interfaceText(369));
}

void paintShotTotals(int32_t totalDamage, bool withSlot6) {
    char line[128];
    std::snprintf(line, sizeof line, "%s: %3d", interfaceText(375), totalDamage);
    paintCaption(4, 154, line);
    paintCaption(5, 50, interfaceText(376));
    if (withSlot6) paintCaption(6, 90, interfaceText(377));
    paintCaption(7, 66, interfaceText(252));
}

void pushShotWindows(int32_t shotCount, bool withSlot6) {
    const float height = static_cast<float>(shotLinesHeight(shotCount)) * 0.0016f;
    pushWindow(0.12f, 0.3f, 0.52f, 0.3f - height, 2);
    pushWindow(-0.29f, 0.3f, 0.11f, 0.3f - height, 3);
    pushWindow(-0.29f, 0.29f - height, -0.0436f, 0.2564f - height, 4);
    pushWindow(0.44f, 0.3436f, 0.52f, 0.31f, 5);
    if (withSlot6) pushWindow(-0.034f, 0.3436f, 0.11f, 0.31f, 6);
    pushWindow(-0.29f, 0.3436f, -0.1844f, 0.31f, 7);
}
