#pragma once
// What the headless worlds of the rules tests share: the calls their
// recording fakes receive, a log file of each test's own and the open map
// the battlefields stand on.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "rules/intrusive_list.h"
#include "rules/rules.h"

namespace rules_test {

// Every call a fake receives, in order, as "name" or "name(arguments)".
inline std::vector<std::string> calls;

inline void record(const std::string& call) { calls.push_back(call); }

inline int countCalls(const std::string& call) {
    int count = 0;
    for (const std::string& made : calls) count += made == call;
    return count;
}

// The running test's suite and name, fit for a file name.
inline std::string testName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

// Points the log at an empty file of the running test's own in the temporary
// folder, so that tests run side by side never read each other's lines.
inline std::filesystem::path openTestLog(const std::string& prefix) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       (prefix + std::to_string(::getpid()) + "_" + testName() + ".txt");
    std::snprintf(logState.path, sizeof logState.path, "%s", path.c_str());
    std::filesystem::remove(path);
    return path;
}

inline void closeTestLog(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    std::snprintf(logState.path, sizeof logState.path, "log.txt");
}

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Frees every unit in the four lists, with its queued piloting rolls, and
// every removed unit.
inline void clearUnits() {
    for (UnitRecord* head : unitState.unitLists) {
        for (UnitRecord* unit : listNodes(head)) freePendingPilotingRolls(unit);
    }
    for (UnitRecord*& head : unitState.unitLists) clearList(head, freeUnitRecord);
    clearList(unitState.removedUnits, freeUnitRecord);
}

// An open 12 x 12 map, every hex at level 6.
inline void layOpenMap() {
    mapState.mapWidth = 12;
    mapState.mapHeight = 12;
    for (int32_t x = 0; x < mapState.mapWidth; ++x) {
        for (int32_t y = 0; y < mapState.mapHeight; ++y) mapState.hexGrid[x][y] = {6, terrainOpen, 6, 0, 0, 0};
    }
}

}  // namespace rules_test
