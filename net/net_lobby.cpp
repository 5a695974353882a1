#include "net/net_lobby.h"

// Until the host's server socket takes joiners there is nobody to send to.
void sendToEveryJoiner(const std::vector<uint8_t>&) {}
