// A second run of the content build into a fresh folder makes the same
// textures and sounds, entry for entry and payload for payload.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/content/texture_archive.h"

namespace {

// Makes a fresh temporary folder for the build's output and deletes its whole tree when the object
// goes away.
class FreshGameFolder {
public:
    FreshGameFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gorv_content_XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place to make a unique name. On failure root stays empty,
        // and the test checks for that.
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~FreshGameFolder() {
        std::error_code error;
        // The error_code overload reports a failed delete through error and does not throw from
        // the destructor.
        if (!root.empty()) std::filesystem::remove_all(root, error);
    }
    std::filesystem::path root;
};

// Compares an archive in the game folder with the same archive in the second build: the same
// count, names and entry kinds, and payloads that are equal byte for byte.
template <class Directory>
void expectSameEntries(const std::string& archiveName, const std::string& otherGame) {
    SCOPED_TRACE(archiveName);
    const std::string first = gameFile(archiveName);
    std::string second = otherGame + "/" + archiveName;
    // The archive name uses backslashes, so they become slashes, and the path's case is resolved
    // against what is on disk.
    std::replace(second.begin(), second.end(), '\\', '/');
    second = resolvePathNoCase(second);
    auto a = std::make_unique<Directory>();
    auto b = std::make_unique<Directory>();
    std::string error;
    ASSERT_TRUE(scanArchiveFile(first.c_str(), *a, &error)) << error;
    ASSERT_TRUE(scanArchiveFile(second.c_str(), *b, &error)) << error;
    ASSERT_EQ(a->count, b->count);
    for (int32_t index = 0; index < a->count; ++index) {
        ASSERT_STREQ(a->names[index], b->names[index]);
        // Only ArchiveDirectory is checked for kinds; with if constexpr, the branch is not
        // compiled for SoundDirectory.
        if constexpr (std::is_same_v<Directory, ArchiveDirectory>) {
            ASSERT_EQ(a->kinds[index], b->kinds[index]);
        }
        std::vector<uint8_t> payloadA;
        std::vector<uint8_t> payloadB;
        ASSERT_TRUE(unpackArchiveEntry(first.c_str(), a->records[index], payloadA, &error)) << error;
        ASSERT_TRUE(unpackArchiveEntry(second.c_str(), b->records[index], payloadB, &error)) << error;
        EXPECT_TRUE(payloadA == payloadB) << a->names[index] << " differs";
    }
}

// Runs the content build tool through the shell into folder/game, with an offscreen Qt platform
// and its output discarded. It then requires both archives to match the game folder's.
TEST(ContentDeterminism, ASecondRunMakesTheSameTexturesAndSounds) {
    FreshGameFolder folder;
    ASSERT_FALSE(folder.root.empty());
    const std::string game = (folder.root / "game").string();
    // The tool's Qt is not the tested code: its leaks are not ours to report.
    const std::string command = std::string("QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 '") +
                                GORV_CONTENT_BUILD + "' '" + GORV_CONTENT_DIR + "' '" + game + "' > /dev/null 2>&1";
    // A nonzero shell status means the build failed or could not start.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    expectSameEntries<ArchiveDirectory>("DATA\\Textures.dat", game);
    expectSameEntries<SoundDirectory>("DATA\\Sounds.dat", game);
}

}  // namespace
