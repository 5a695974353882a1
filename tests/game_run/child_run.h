#pragma once
// A child game of a test, run in a copy of the game folder: its log is kept
// under the run's name, and a run that passes its bound fails the test,
// naming the game's seed and setup.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "tests/game_run/child_game.h"

// The run's exit code, or -1 when it was killed, as when it passed its time.
inline int runTestGame(const std::filesystem::path& folder, const std::string& command, const std::string& name,
                       const std::string& game) {
    const ChildGameEnd end = runChildGame(command);
    EXPECT_FALSE(end.timedOut) << name << " (" << game << ") did not end within " << kChildGameLimit.count() << " s";
    // A run killed before it began has no log.
    std::error_code noLog;
    std::filesystem::rename(folder / "log.txt", folder / (name + ".log"), noLog);
    return end.status;
}
