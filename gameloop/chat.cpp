// The chat line typed in slot 15 and the ten-line history drawn over the
// scene from slot 979.

#include <cstring>
#include <string>

#include "gameloop/gameloop.h"
#include "gameloop/gameloop_state.h"
#include "render/render.h"
#include "render/render_paint.h"
#include "render/render_state.h"
#include "rules/rules_state.h"

namespace {

constexpr int32_t kChatSlot = 15;
constexpr int32_t kHistorySlot = 979;
constexpr int32_t kLineChars = kChatInputSize - 1;
constexpr std::size_t kHistoryChars = kChatLineSize - 1;   // 51 characters a history line
constexpr int32_t kFadeHeight = 69;
constexpr int32_t kTextFont = 2;

void scrollHistory() {
    auto& lines = frameState.chatHistory;
    for (int32_t i = 1; i < kChatHistoryLines; ++i) std::memcpy(lines[i - 1], lines[i], kChatLineSize);
    lines[kChatHistoryLines - 1][0] = '\0';
}

void setNewest(const std::string& text) {
    std::snprintf(frameState.chatHistory[kChatHistoryLines - 1], kChatLineSize, "%s", text.c_str());
}

}  // namespace

void drawChatLine() {
    setTextureUsedSize(kChatSlot, 256, 33);
    fillTextureNoise(kChatSlot, 20);
    drawTextureFrame(kChatSlot);
    char caption[] = "Chat";
    drawTextureText(caption, -1, 7, 4, kChatSlot);
    drawTextureText(gameRunState.chatLine, 6, 21, kTextFont, kChatSlot);
    // The box reaches a row below the text's descenders, which the bottom
    // line would otherwise cover.
    fillTextureRect(kChatSlot, 4, 19, 4, 28, 150, 150, 150);
    fillTextureRect(kChatSlot, 252, 19, 252, 28, 150, 150, 150);
    fillTextureRect(kChatSlot, 5, 19, 251, 19, 150, 150, 150);
    fillTextureRect(kChatSlot, 5, 28, 251, 28, 150, 150, 150);
    const int32_t c = choiceListState.listCursor;
    fillTextureRect(kChatSlot, 5 * c + 6, 20, 5 * c + 6, 27, 190, 190, 190);
    if (presentationHooks.uploadNow) presentationHooks.uploadNow(kChatSlot);
}

void insertChatChar(int32_t position, char character) {
    char* line = gameRunState.chatLine;
    const int32_t length = int32_t(std::strlen(line));
    // A full line takes no more.
    if (length >= kLineChars || position < 0 || position > length) return;
    std::memmove(line + position + 1, line + position, std::size_t(length - position) + 1);
    line[position] = character;
}

void deleteChatChar(int32_t position) {
    char* line = gameRunState.chatLine;
    const int32_t length = int32_t(std::strlen(line));
    if (position < 0 || position >= length) return;
    std::memmove(line + position, line + position + 1, std::size_t(length - position));
}

void addChatHistory(const char* text) {
    fillTextureNoiseClear(kHistorySlot, 1);
    scrollHistory();
    // A text of any length, a peer's too, wraps into as many lines as it
    // needs: at the last blank, or after 50 characters keeping the next.
    std::string rest = text ? text : "";
    while (rest.size() > kHistoryChars) {
        std::size_t cut = rest.rfind(' ', 50);
        const bool blank = cut != std::string::npos && cut >= 1;
        if (!blank) cut = 50;
        setNewest(rest.substr(0, cut));
        rest.erase(0, blank ? cut + 1 : cut);
        scrollHistory();
    }
    setNewest(rest);
    for (int32_t i = 0; i < kChatHistoryLines; ++i) {
        char* line = frameState.chatHistory[i];
        drawTextureTextFade(line, 2, 7 * i + 2, kFadeHeight, kTextFont, kHistorySlot, true);
        drawTextureTextFade(line, 1, 7 * i + 1, kFadeHeight, kTextFont, kHistorySlot, false);
    }
}
