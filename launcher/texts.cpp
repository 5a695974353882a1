// Texts the launcher's windows share: socket errors, numbers typed into
// fields, players' captions, and the players a game file defines.

#include <charconv>

#include "datafiles/datafiles.h"
#include "launcher/launcher.h"
#include "rules/rules_state.h"

// Interface text 3 followed by a space and the number, so 3 gives that text and " 3".
std::string playerCaption(int32_t number) { return std::string(interfaceTextOf(3)) + " " + std::to_string(number); }

// The codes are Windows Sockets error numbers, each with the launcher's own wording. Any code not
// listed gives the generic text.
const char* socketErrorText(int32_t code) {
    switch (code) {
    case 10036: return "A blocking operation is in progress.";
    case 10067: return "Too much network tasks.";
    case 10091: return "Network is not ready.";
    case 10092: return "Socket 2.0 is not supported.";
    case 10014: return "Really strange error.";
    case 10093: return "Socket not initialized.";
    case 10050: return "Network failed.";
    case 11004: return "No data record of requested type.";
    case 11003: return "Nonrecoverable error occurred.";
    case 11002: return "Server failure.";
    case 11001: return "Host not found.";
    case 10055: return "No more buffers are available.";
    case 10024: return "No more socket descriptors are available.";
    case 10047: return "The specified address family is not supported.";
    case 10043: return "The specified protocol is not supported.";
    case 10041: return "The specified protocol is the wrong type for this socket.";
    case 10044: return "The specified socket type is not supported in this address family.";
    case 10048: return "The specified address is already in use.";
    case 10022: return "The socket is already bound to an address.";
    case 10038: return "The descriptor is not a socket.";
    case 10056: return "The socket is already connected.";
    case 10045: return "The referenced socket is not of a type that supports the listen operation.";
    case 10049: return "Adress is not available from here.";
    case 10061: return "The connection was refused.";
    case 10051: return "The network could not be reached.";
    case 10060: return "Timeout.";
    default: return "Unknown socket error.";
    }
}

// The whole text must be one integer in int32_t range. "42" gives 42 and "-7" gives -7. "", "4a",
// " 4", "+4" and "99999999999" give the fallback, because from_chars rejects a leading plus sign
// or space, reports overflow as an error, and any unread rest fails the end check.
int32_t wholeInteger(std::string_view text, int32_t fallback) {
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return fallback;
    return value;
}

std::string definedPlayersText() {
    std::string players;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        // Players are listed in order 1 to 4, each with the colour name of its zero-based index.
        // With players 1 and 3 defined, the result is "1 (" plus colour 0, then "), 3 (" plus
        // colour 2 and ")".
        if (!phaseState.playerOrder[p]) continue;
        if (!players.empty()) players += ", ";
        players += std::to_string(p + 1) + " (" + colourNameOf(p) + ")";
    }
    // Returns interface text 17 only when no player is defined.
    return players.empty() ? interfaceTextOf(17) : players;
}
