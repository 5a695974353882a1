// Texts the launcher's windows share: numbers typed into fields, and the
// players a game file defines.

#include <charconv>

#include "datafiles/datafiles.h"
#include "launcher/launcher.h"
#include "rules/rules_state.h"

int32_t wholeInteger(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

std::string definedPlayersText() {
    std::string players;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        if (!phaseState.playerOrder[p]) continue;
        if (!players.empty()) players += ", ";
        players += std::to_string(p + 1) + " (" + colourNameOf(p) + ")";
    }
    return players.empty() ? interfaceTextOf(17) : players;
}
