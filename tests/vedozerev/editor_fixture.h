/*
 * Shared fixture and byte helpers for the editor tests. SetUp makes a folder under the temp
 * directory named by process, suite and test, with DATA and pictures subfolders. It points
 * editorPaths.baseDirectory at that folder, clears editorTexture and routes message boxes into
 * messages. TearDown restores the saved handler and base directory, clears the texture again and
 * removes the folder. Because the editor state is global, every test touching it must run between
 * these two calls. The path accessors and picture build all their paths below folder.
 */
#pragma once
// A scratch editor folder per test: baseDirectory points at it, it holds an
// empty DATA folder, message boxes are recorded instead of shown, and the
// working texture starts empty.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/bytes.h"
#include "platform/messagebox.h"
#include "tests/vedozerev/bmp_writer.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"

namespace editor_test {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty vector.
inline std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces any earlier content. An empty vector leaves an empty file, which the case-insensitive
// lookup test relies on.
inline void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies each char as one byte, so escaped bytes in the text land unchanged.
inline std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The bytes writeArchiveEntry makes for one entry.
inline std::vector<uint8_t> entryBytes(int32_t type, const std::string& name, const std::vector<uint8_t>& payload) {
    // A failed write shows up as a test failure, but whatever was written to out is still
    // returned.
    std::vector<uint8_t> out;
    EXPECT_TRUE(writeArchiveEntry(type, name.c_str(), payload, out));
    return out;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Tightly packed rows with a distinct value per byte.
inline std::vector<uint8_t> patternPixels(int32_t width, int32_t height, int bytesPerPixel, uint8_t seed = 0) {
    // i * 7 + seed is cut to a byte. Since 7 is odd, the first 256 values are all different (0, 7,
    // 14, ...); larger pictures repeat the cycle.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * bytesPerPixel);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + seed);
    return pixels;
}

struct Message {
    std::string caption;
    std::string text;
};

class EditorFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id, suite and test name keep parallel runs and separate tests from sharing one
        // folder.
        folder = fs::temp_directory_path() /
                 ("vedozerev_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left over from an earlier run under the same name.
        fs::remove_all(folder);
        fs::create_directories(folder / "DATA");
        fs::create_directories(folder / "pictures");
        // Saved so that TearDown can put the global back for code outside these tests.
        savedBase = editorPaths.baseDirectory;
        // The trailing "/" matters because the base directory is used as a prefix for paths.
        editorPaths.baseDirectory = folder.string() + "/";
        editorTexture = EditorTexture{};
        savedHandler = setMessageBoxHandler([this](const std::string& caption, const std::string& text) {
            messages.push_back({caption, text});
        });
    }

    void TearDown() override {
        // Restored before the folder is removed, so no later message box is recorded into a dead
        // fixture.
        setMessageBoxHandler(savedHandler);
        editorPaths.baseDirectory = savedBase;
        editorTexture = EditorTexture{};
        fs::remove_all(folder);
    }

    fs::path textures() const { return folder / "DATA" / "Textures.dat"; }
    fs::path objects() const { return folder / "DATA" / "Objects.dat"; }
    fs::path sounds() const { return folder / "DATA" / "Sounds.dat"; }

    // Writes a file below the pictures folder and returns its path.
    std::string picture(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const fs::path path = folder / "pictures" / name;
        writeFile(path, bytes);
        return path.string();
    }

    fs::path folder;
    std::vector<Message> messages;

private:
    std::string savedBase;
    MessageBoxHandler savedHandler;
};

}  // namespace editor_test
