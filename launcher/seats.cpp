// The seats a new game offers before the host changes them.

#include "launcher/launcher.h"

void preselectSeats(const int32_t present[kMaxPlayers], int32_t kinds[kMaxPlayers]) {
    int32_t defined = 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) defined += present[p] ? 1 : 0;
    for (int32_t p = 0; p < kMaxPlayers; ++p) {
        bool here = present[p] != 0;
        if (defined == 0 || (defined == 1 && present[0])) here = p < 2;
        else if (defined == 1) here = p == 0 || present[p];
        kinds[p] = here ? kSeatLocal : kSeatAbsent;
    }
}
