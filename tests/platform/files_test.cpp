/*
 * Exercises the file helpers in a scratch folder under the system temp path. resolvePathNoCase
 * maps paths with either kind of slash onto existing entries whatever their case,
 * writeFileAtomically replaces a file whole by way of a temporary and a rename, and
 * listFolderFiles lists one extension. Each test gets a fresh FilesTest folder, and SetUp resets
 * the global fileState. That reset makes the sweep of leftover temporaries, done only on a run's
 * first write into a folder, happen again in every test.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/platform_state.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Counts a folder's entries, which shows that no temporary is left beside a written file.
std::size_t entriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test is a run of its own: no folder swept yet.
        fileState = FileState{};
        // The pid and the test name keep parallel runs and tests apart, and remove_all clears a
        // folder that an interrupted earlier run left behind.
        folder = fs::temp_directory_path() /
                 ("files_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "DATA");
        fs::create_directories(folder / "maps");
        writeFile(folder / "DATA" / "UNITS.DAT", "units");
        writeFile(folder / "maps" / "Wueste.map", "map");
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
};

TEST_F(FilesTest, ResolvesEachComponentWithoutRegardToCase) {
    const std::string root = folder.string();
    struct Case {
        std::string given;
        std::string expected;
    };
    const Case cases[] = {
        {root + "/DATA\\UNITS.DAT", root + "/DATA/UNITS.DAT"},
        {root + "/data\\units.dat", root + "/DATA/UNITS.DAT"},
        {root + "\\Maps\\WUESTE.MAP", root + "/maps/Wueste.map"},
        // Missing parts are kept as given, so the result names a file to create.
        {root + "/maps\\neu.sav", root + "/maps/neu.sav"},
        {root + "/EMAIL\\turn.vzm", root + "/EMAIL/turn.vzm"},
        {root + "//maps/./wueste.map", root + "/maps/./Wueste.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(resolvePathNoCase(c.given), c.expected);
    }
}

TEST_F(FilesTest, ExactNameWinsOverOtherCases) {
    writeFile(folder / "maps" / "WUESTE.MAP", "other");
    // With both Wueste.map and WUESTE.MAP present, an exact match is taken before any
    // case-insensitive one.
    EXPECT_EQ(resolvePathNoCase(folder.string() + "/maps/Wueste.map"), folder.string() + "/maps/Wueste.map");
    EXPECT_EQ(resolvePathNoCase(folder.string() + "/maps/WUESTE.MAP"), folder.string() + "/maps/WUESTE.MAP");
    // Among case-insensitive matches the first in byte order.
    EXPECT_EQ(resolvePathNoCase(folder.string() + "/maps/wueste.map"), folder.string() + "/maps/WUESTE.MAP");
}

TEST_F(FilesTest, ResolvesPathsRelativeToTheWorkingFolder) {
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    // A relative path stays relative, and a name with no match, such as Settings.Dat, comes back
    // as given.
    EXPECT_EQ(resolvePathNoCase("data\\Units.Dat"), "DATA/UNITS.DAT");
    EXPECT_EQ(resolvePathNoCase("Settings.Dat"), "Settings.Dat");
    // Restores the working folder for later tests; EXPECT failures above do not return early, so
    // this always runs.
    fs::current_path(before);
}

TEST_F(FilesTest, WriteReplacesTheFileWholeAndKeepsItsName) {
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 10, 13};
    // The mixed-case backslash path lands on the existing UNITS.DAT; a count of one entry shows
    // that neither a second file nor a temporary remains.
    ASSERT_TRUE(writeFileAtomically(folder.string() + "/data\\units.dat", bytes));
    EXPECT_EQ(readFile(folder / "DATA" / "UNITS.DAT"), bytes);
    EXPECT_EQ(entriesIn(folder / "DATA"), 1u);

    // Empty data still creates the file, with size zero.
    ASSERT_TRUE(writeFileAtomically((folder / "maps" / "neu.sav").string(), {}));
    EXPECT_TRUE(fs::exists(folder / "maps" / "neu.sav"));
    EXPECT_EQ(fs::file_size(folder / "maps" / "neu.sav"), 0u);
}

// A save killed half way leaves name.pid.n.tmp behind; the first write into
// that folder in a run removes such files of processes that are gone, and
// nothing else.
TEST_F(FilesTest, TheFirstWriteIntoAFolderRemovesTemporariesOfGoneWriters) {
    // A child that exits at once and is reaped gives a pid known to be gone, while the test's own
    // parent serves as a live pid.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string gone = std::to_string(child), live = std::to_string(::getppid());
    const fs::path maps = folder / "maps";
    // Each of these differs from name.gonepid.counter.tmp in one way (live pid, no pid,
    // non-numeric pid, no counter, extra suffix), so none may be swept.
    const std::vector<std::string> kept = {"spiel.sav." + live + ".0.tmp", "notiz.tmp", "spiel.sav.x.0.tmp",
                                           "spiel.sav." + gone + ".tmp", "spiel.sav." + gone + ".0.tmp.bak"};
    for (const std::string& name : kept) writeFile(maps / name, "keep");
    writeFile(maps / ("spiel.sav." + gone + ".0.tmp"), "half a save");
    writeFile(maps / ("Wueste.map." + gone + ".12.tmp"), "half a map");
    ASSERT_TRUE(writeFileAtomically((maps / "neu.sav").string(), std::vector<uint8_t>{1}));
    EXPECT_FALSE(fs::exists(maps / ("spiel.sav." + gone + ".0.tmp")));
    EXPECT_FALSE(fs::exists(maps / ("Wueste.map." + gone + ".12.tmp")));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(maps / name)) << name;
    // Only the first write of the run looks.
    writeFile(maps / ("spiel.sav." + gone + ".1.tmp"), "half a save");
    ASSERT_TRUE(writeFileAtomically((maps / "neu.sav").string(), std::vector<uint8_t>{2}));
    EXPECT_TRUE(fs::exists(maps / ("spiel.sav." + gone + ".1.tmp")));
}

TEST_F(FilesTest, ReplacedFileKeepsItsPermissions) {
    const fs::path path = folder / "maps" / "Wueste.map";
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(writeFileAtomically(path.string(), std::vector<uint8_t>{1}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The replacement carries the old file's mode bits rather than those a newly created file
    // would get.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(FilesTest, FailedWriteLeavesTheOldFileAndNoTemporary) {
    const fs::path path = folder / "DATA" / "UNITS.DAT";
    const std::vector<uint8_t> big(100000, 0x42);

    // The write itself fails: the file-size limit stops it halfway.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes the size limit fail the write instead of killing the test process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 4096 bytes is well below the 100000 to be written, so the write stops partway.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = writeFileAtomically(path.string(), big);
    // The limit and the handler are restored before any EXPECT, whatever the write returned.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(path), (std::vector<uint8_t>{'u', 'n', 'i', 't', 's'}));
    EXPECT_EQ(entriesIn(folder / "DATA"), 1u);

    // The rename fails: a folder stands where the file should go.
    fs::create_directories(folder / "maps" / "busy.sav" / "inside");
    EXPECT_FALSE(writeFileAtomically((folder / "maps" / "busy.sav").string(), big));
    EXPECT_TRUE(fs::is_directory(folder / "maps" / "busy.sav" / "inside"));
    // The two entries are Wueste.map and the busy.sav folder, so the temporary was removed after
    // the rename failed.
    EXPECT_EQ(entriesIn(folder / "maps"), 2u);

    // The folder is missing.
    EXPECT_FALSE(writeFileAtomically((folder / "nowhere" / "x.sav").string(), big));
    // A missing folder is not created, and an empty path fails as well.
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    EXPECT_FALSE(writeFileAtomically("", big));
}

}  // namespace

// Listing "MAPS" finds the folder "maps" without regard to case. Extensions match in any case,
// while the hidden file, the folder named folder.map and the file named only "map" are left out;
// sorting ignores case, so C.Map follows b.MAP.
TEST_F(FilesTest, AFolderListsItsFilesOfAnExtensionInAnyCaseSortedWithoutCase) {
    for (const char* name : {"b.MAP", "a.map", "C.Map", ".hidden.map", "d.sav", "map"})
        writeFile(folder / "maps" / name, "x");
    fs::create_directories(folder / "maps" / "folder.map");
    const std::vector<std::string> expected = {"a.map", "b.MAP", "C.Map", "Wueste.map"};
    EXPECT_EQ(listFolderFiles((folder / "MAPS").string(), ".map"), expected);
    EXPECT_EQ(listFolderFiles((folder / "maps").string(), ".SAV"), std::vector<std::string>{"d.sav"});
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(listFolderFiles((folder / "eMail").string(), ".vzm").empty());
}
