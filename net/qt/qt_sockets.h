#pragma once
// The sockets of network play over QtNetwork, on the GUI thread: the host's
// listening socket with its joiners and a joiner's connection to its host,
// behind the network code's socket table. IPv4 only; a bind address in the
// network state picks the interface to listen and connect from.

#include <functional>
#include <string>

class QTcpServer;
class QTcpSocket;

// What the launcher does when connections come and go.
struct NetSocketEvents {
    // Host: a joiner's connection is up; the name this machine has on it.
    std::function<void(int32_t connection, const std::string& localName)> accepted;
    // Joiner: the connection to the host is up.
    std::function<void()> connectedToHost;
    // Joiner: the host was not reached (refused, unknown name, no answer).
    std::function<void(const std::string& reason)> connectFailed;
};

// Fills the socket table with these two sockets; the client socket's bytes
// go to the network code only while no e-mail game uses it.
void installNetSockets(QTcpServer& server, QTcpSocket& client, NetSocketEvents events);
// Starts listening on the game port, at the bind address if one is set;
// false when the port cannot be had.
bool listenForJoiners();

// The host's connection number on a joiner.
constexpr int32_t kHostConnectionNumber = 0;
