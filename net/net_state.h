#pragma once
// What network and e-mail play keep between the launcher and the game: the
// address this machine goes by and the mail server the settings name.

#include <cstddef>

constexpr std::size_t kNetTextSize = 200;

struct NetState {
    char ownAddress[kNetTextSize] = {};   // the host's name, or a joiner's as the host sees it; a mail game's sender
    char smtpServer[kNetTextSize] = {};   // host name of the mail server for e-mail play
};
inline NetState netState;
