// A machine of the network game played by a test: a plain connection from an
// address of its own to the host, writing frames as the test composes them,
// whole or broken, and keeping every frame it reads.

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/net.h"
#include "tests/net/frame_bytes.h"

class RawPeer {
public:
    ~RawPeer() { hangUp(); }

    // Connects from `from` to the game port of `host`, trying for ten
    // seconds while the host is not listening yet.
    bool connect(const char* from, const char* host) {
        hangUp();
        closed = false;
        pending.clear();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            ::inet_pton(AF_INET, from, &local.sin_addr);
            sockaddr_in remote{};
            remote.sin_family = AF_INET;
            remote.sin_port = htons(kGamePort);
            ::inet_pton(AF_INET, host, &remote.sin_addr);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0)
                return true;
            hangUp();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Ends a read waiting on another thread.
    void stop() const {
        if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    }

    void hangUp() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    bool sendBytes(const Bytes& bytes) const {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t written = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (written <= 0) return false;
            at += std::size_t(written);
        }
        return true;
    }

    bool send(const Bytes& payload) const { return sendBytes(encodeFrame(payload)); }

    // Reads frames, keeping each, until one satisfies `wanted`; false when
    // the connection ended or `milliseconds` passed first.
    bool readUntil(const std::function<bool(const Bytes&)>& wanted, int milliseconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::size_t checked = frames.size();
        for (;;) {
            for (; checked < frames.size(); ++checked)
                if (wanted(frames[checked])) return true;
            if (closed) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, int(left.count())) <= 0) continue;
            uint8_t buffer[8192];
            const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
            if (count <= 0) {
                closed = true;
                continue;
            }
            pending.insert(pending.end(), buffer, buffer + count);
            takeFrames();
        }
    }

    // Reads until the other end closes; false when it is still open after
    // `milliseconds`.
    bool readUntilClosed(int milliseconds) {
        readUntil([](const Bytes&) { return false; }, milliseconds);
        return closed;
    }

    // Connects as `connect` does and waits for the host's greeting: the name
    // the host knows this machine by, empty when none came.
    std::string connectAndHearName(const char* from, const char* host) {
        if (!connect(from, host) || !readUntil([](const Bytes& f) { return f[0] == kLobbyYourName; }, 10000))
            return {};
        for (const Bytes& f : frames)
            if (f[0] == kLobbyYourName) return std::string(reinterpret_cast<const char*>(&f[1]));
        return {};
    }

    std::vector<Bytes> frames;
    bool closed = false;

private:
    static constexpr uint16_t kGamePort = 60422;

    void takeFrames() {
        while (pending.size() >= 4) {
            const std::size_t length = std::size_t(getInt32BE(pending.data()));
            if (pending.size() < 4 + length) return;
            frames.emplace_back(pending.begin() + 4, pending.begin() + std::ptrdiff_t(4 + length));
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(4 + length));
        }
    }

    int fd = -1;
    Bytes pending;
};

// A peer that, once started, reads on a thread of its own until the host
// closes it; the read ends with the test at the latest.
struct ReadingPeer {
    RawPeer peer;
    std::thread reading;
    ~ReadingPeer() {
        peer.stop();
        if (reading.joinable()) reading.join();
    }
    void readUntilClosed(int milliseconds) {
        reading = std::thread([this, milliseconds] { peer.readUntilClosed(milliseconds); });
    }
};
