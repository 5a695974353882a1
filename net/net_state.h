#pragma once
// What network and e-mail play keep between the launcher and the game: the
// address this machine goes by, the mail server the settings name, the
// joiners' unit lists awaited, and the turn files to mail.

#include <cstddef>
#include <cstdint>

constexpr std::size_t kNetTextSize = 200;
constexpr int32_t kMailQueueSize = 4;

// One turn file to mail after a game run.
struct MailQueueEntry {
    char recipient[kNetTextSize];
    char path[kNetTextSize];
};

struct NetState {
    char ownAddress[kNetTextSize] = {};   // the host's name, or a joiner's as the host sees it; a mail game's sender
    char smtpServer[kNetTextSize] = {};   // host name of the mail server for e-mail play
    // Per seat: 10 before the unit choice, one more for each list that came.
    int32_t syncCounters[4] = {};
    MailQueueEntry mailQueue[kMailQueueSize] = {};
    int32_t mailQueueCount = 0;
};
inline NetState netState;
