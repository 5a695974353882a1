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

// A connection joins under the names of both its ends once they are looked
// up, or under their addresses after kLookupTimeout ms.
constexpr int kLookupTimeout = 2000;
// When the host is gone, a joiner tries the new host for kHandOverPatience
// ms. The new host waits twice as long for the machines of the game to come
// back, so that every one that can does; when that minute is up it still
// waits for a machine it is admitting, to name it and then to read its
// claim to its seats.
constexpr int kHandOverPatience = 30000;
constexpr int kRejoinPatience = 2 * kHandOverPatience;

// How a connection of a network game counts as lost. A machine whose
// network is gone sends no goodbye and no reset, so silence is all there is
// to judge by. The system probes a connection that has heard nothing for
// kProbeIdleSeconds, then every kProbeGapSeconds; a peer whose program
// merely waits for its person still answers. Data left unanswered the
// system sends again at doubling gaps, so after a break the first resend
// can come about twice the break after the data was first sent: this
// machine therefore judges by the time since it last heard anything on the
// connection (data, or the answer to a probe or to data), checked every
// kSilenceCheckMs, and counts the peer lost once that reaches
// kLostAfterSilence. The system's own limit, kSystemLimitMs, lies beyond
// that for a peer that answers nothing. It is not beyond it for a peer
// whose program reads nothing (stopped, as in a debugger) while more than
// its receive window waits for it: every probe of the full window is
// answered, so this machine never judges the peer silent, but the system
// closes the connection kSystemLimitMs after the window filled. With these
// figures a break of up to 20 s heals unnoticed, busy or quiet, on links
// whose first resend comes within a second, and a network that stays gone
// is counted lost within a minute of the break.
constexpr int kProbeIdleSeconds = 5;
constexpr int kProbeGapSeconds = 5;
constexpr int kLostAfterSilence = 54;   // s
constexpr int kSilenceCheckMs = 1000;
constexpr unsigned kSystemLimitMs = 60000;
