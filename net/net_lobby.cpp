#include "net/net_lobby.h"

// Until the host's server socket takes joiners, and a joiner's client socket
// reaches a host, there is nobody to send to.
void sendToEveryJoiner(const std::vector<uint8_t>&) {}
void sendToHost(const std::vector<uint8_t>&) {}
