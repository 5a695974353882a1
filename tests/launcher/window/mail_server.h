#pragma once
// The test mail server on this machine: smtp_server.py beside this file,
// run by /usr/bin/python3 over Debian's aiosmtpd, started on a port and
// stopped by its process id; and the attachment of a message it stored.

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

inline const std::filesystem::path kScript = std::filesystem::path(__FILE__).parent_path() / "smtp_server.py";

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

// Writes the attachment of a stored message to the file, or into the
// folder under its own name.
inline bool extractAttachment(const std::filesystem::path& message, const std::filesystem::path& out) {
    const std::string command =
        "/usr/bin/python3 '" + kScript.string() + "' --extract '" + message.string() + "' '" + out.string() + "'";
    return std::system(command.c_str()) == 0;
}

}  // namespace mail_server
