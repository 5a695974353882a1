#pragma once
// The test mail server on this machine: smtp_server.py beside this file,
// run by /usr/bin/python3 over Debian's aiosmtpd, started on a port and
// stopped by its process id; and the attachment and greeting of a message
// it stored.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace mail_server {

// Named by the build: a compiler cache may make __FILE__ relative to a
// folder the tests have left.
inline const std::filesystem::path kScript = GORV_MAIL_SERVER;

// Starts the server storing each message in the folder, with the script's
// further arguments; its process id once it listens, 0 when it never did.
inline pid_t start(int port, const std::filesystem::path& folder, const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> words = {"/usr/bin/python3", kScript.string(), "--port", std::to_string(port),
                                      "--folder", folder.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::filesystem::path ready = folder / "server.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, ready.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t server = 0;
    const int spawned = posix_spawn(&server, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return 0;
    for (int i = 0; i < 500; ++i) {
        if (std::filesystem::exists(ready) && std::filesystem::file_size(ready) > 0) {
            std::filesystem::remove(ready);
            return server;
        }
        ::usleep(20 * 1000);
    }
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    return 0;
}

inline void stop(pid_t& server) {
    if (server <= 0) return;
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    server = 0;
}

// Runs the script's reader with the option over a stored message.
inline bool readStored(const char* option, const std::filesystem::path& message, const std::filesystem::path& out) {
    const std::string command = "/usr/bin/python3 '" + kScript.string() + "' " + option + " '" + message.string() +
                                "' '" + out.string() + "'";
    return std::system(command.c_str()) == 0;
}

// Writes the attachment of a stored message to the file, or into the
// folder under its own name.
inline bool extractAttachment(const std::filesystem::path& message, const std::filesystem::path& out) {
    return readStored("--extract", message, out);
}

// Writes what a mail reader makes of a stored message to the file: its
// date in seconds since 1970, its id and the greeting's character set, a
// line each, then the greeting decoded.
inline bool extractText(const std::filesystem::path& message, const std::filesystem::path& out) {
    return readStored("--text", message, out);
}

}  // namespace mail_server
