/*
 * Tests the game's log by pointing the shared logState.path at a temporary file for this process,
 * starting the file with openLog, appending entries with writeLog, and reading the bytes back. The
 * fixture saves the previous path in SetUp and restores it in TearDown. It resets netRole both
 * times, so a role set by one test never prefixes the next test's entries. Each entry is checked
 * as a "hh:mm:ss,cc" stamp, two blanks, an optional role prefix and then the text. entries() drops
 * the begin line that openLog writes first.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "rules/rules.h"

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // savedPath has the same size as logState.path, so copying the path back in TearDown fits.
        std::strcpy(savedPath, logState.path);
        // The process id keeps separate test processes from sharing one log file.
        path = std::filesystem::temp_directory_path() / ("gorv_log_test_" + std::to_string(::getpid()) + ".txt");
        // snprintf cuts a temporary path that is too long for logState.path instead of writing
        // past it.
        std::snprintf(logState.path, sizeof logState.path, "%s", path.c_str());
        // Both role flags start cleared, so entries carry no prefix unless a test sets one.
        netRole = {};
    }

    void TearDown() override {
        // Removing a file that is already gone returns false instead of failing, so tests that
        // moved or never created the log still tear down.
        std::filesystem::remove(path);
        std::strcpy(logState.path, savedPath);
        netRole = {};
    }

    std::string contents() const {
        // Binary mode returns Latin-1 bytes and line feeds unchanged; a missing file reads as an
        // empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The entries after the begin line.
    std::string entries() const {
        std::string text = contents();
        // With no line feed, find gives npos and npos + 1 wraps to 0, so the whole text is
        // returned.
        return text.substr(text.find('\n') + 1);
    }

    std::filesystem::path path;
    char savedPath[sizeof logState.path];
};

// True when text at offset holds a time stamp "hh:mm:ss,cc" of plausible values.
bool isStamp(const std::string& text, std::size_t offset) {
    if (text.size() < offset + 11) return false;
    const char* pattern = "dd:dd:dd,dd";
    for (int i = 0; i < 11; ++i) {
        char c = text[offset + i];
        // The cast keeps a byte such as 0xfc from reaching isdigit as a negative value, which is
        // undefined.
        if (pattern[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != pattern[i]) return false;
    }
    auto field = [&](int at) { return std::stoi(text.substr(offset + at, 2)); };
    // Seconds may reach 60; the hundredths need only the digit check. "23:59:60,99" passes, but
    // "24:00:00,00" fails on its hour.
    return field(0) < 24 && field(3) < 60 && field(6) < 61;
}

constexpr std::size_t kStampLength = 13;  // "hh:mm:ss,cc" and two blanks

// Checks one entry at offset and returns the offset after it.
std::size_t expectEntry(const std::string& log, std::size_t offset, const std::string& rest) {
    // EXPECT rather than ASSERT lets a failed check still return the next offset, so later entries
    // are compared too.
    EXPECT_TRUE(isStamp(log, offset)) << log.substr(offset);
    EXPECT_EQ(log.substr(offset + 11, 2), "  ");
    EXPECT_EQ(log.substr(offset + kStampLength, rest.size()), rest);
    // The first entry "gebe alle Units frei\n" is 21 bytes at offset 0, so this returns 34, where
    // the next stamp must begin.
    return offset + kStampLength + rest.size();
}

}  // namespace

TEST_F(LogTest, OpenStartsTheFileAnewWithItsBeginLine) {
    {
        std::ofstream old(path);
        // The left-over text lets the test tell a file started anew from one appended to.
        old << "left over from the last run\n";
    }
    openLog();
    std::string text = contents();
    const std::string begin = "LogFile, Begin: ";
    // The begin line is 16 bytes of prefix, an 11-character stamp and a line feed, 28 bytes in
    // all; any left-over text would make it longer.
    ASSERT_EQ(text.size(), begin.size() + 12) << text;
    EXPECT_EQ(text.substr(0, begin.size()), begin);
    EXPECT_TRUE(isStamp(text, begin.size())) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LogTest, EntriesArePrefixedByTheNetworkRole) {
    struct Case {
        uint8_t isServer, isClient;
        const char* prefix;
    };
    // When both flags are set the client prefix wins; with neither set there is no prefix.
    const Case cases[] = {{0, 0, ""}, {1, 0, "Server: "}, {0, 1, "Client: "}, {1, 1, "Client: "}};
    for (const Case& c : cases) {
        // Reopening starts the file anew for each case, so entries() holds only this case's entry.
        openLog();
        netRole.isServer = c.isServer;
        netRole.isClient = c.isClient;
        writeLog("goToFirstAktiveUnit in\n");
        std::string log = entries();
        std::string expected = std::string(c.prefix) + "goToFirstAktiveUnit in\n";
        // Comparing the end offset with the size proves nothing follows the entry.
        EXPECT_EQ(expectEntry(log, 0, expected), log.size()) << log;
    }
}

TEST_F(LogTest, TextIsAppendedByteForByte) {
    openLog();
    writeLog("gebe alle Units frei\n");
    // The split literal stops "b" from being read as part of the hex escape \xfc.
    writeLog("\xfc" "berg\xe4nge.");  // Latin-1, and no line feed of its own
    writeLog("\n");
    std::string log = entries();
    std::size_t at = expectEntry(log, 0, "gebe alle Units frei\n");
    at = expectEntry(log, at, "\xfc" "berg\xe4nge.");
    // Each call gets its own stamp, even when the text before it ended without a line feed.
    at = expectEntry(log, at, "\n");
    EXPECT_EQ(at, log.size());
}

TEST_F(LogTest, OverLongTextIsCutToWhatTheLineHolds) {
    openLog();
    netRole.isClient = 1;
    std::string text(6000, 'x');
    writeLog(text.c_str());
    std::string log = entries();
    // The 6000 x's come back as the 8-byte prefix plus 4978 x's, 4986 bytes, with no line feed
    // added.
    EXPECT_EQ(expectEntry(log, 0, "Client: " + std::string(4978, 'x')), log.size());
}

TEST_F(LogTest, UnwritableLogIsSkippedQuietly) {
    // The path runs through folders that do not exist, so the file cannot be created.
    std::snprintf(logState.path, sizeof logState.path, "%s", (path / "no" / "such" / "folder.txt").c_str());
    openLog();
    writeLog("nothing\n");
    EXPECT_FALSE(std::filesystem::exists(logState.path));
}

// Lines go where the path leads at the time: after the log was moved away
// or deleted, into a new file under the path, not the old one.
TEST_F(LogTest, ALogMovedOrDeletedIsStartedAnewUnderItsPath) {
    openLog();
    writeLog("eins\n");
    const std::filesystem::path moved = path.string() + ".old";
    std::filesystem::rename(path, moved);
    writeLog("zwei\n");
    // Dropping the 13-byte stamp leaves only the second entry, so the new file got no begin line.
    EXPECT_EQ(contents().substr(kStampLength), "zwei\n");
    std::ifstream old(moved, std::ios::binary);
    const std::string kept{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
    EXPECT_EQ(kept.find("zwei"), std::string::npos);
    std::filesystem::remove(moved);
    std::filesystem::remove(path);
    // After the file is deleted, the next write creates it again.
    writeLog("drei\n");
    EXPECT_EQ(contents().substr(kStampLength), "drei\n");
}
