/*
 * Tests the editor's path helpers: entry names derived from file paths, which archives carry type
 * bytes, a base directory taken from the working directory, case-insensitive lookup of archive
 * files, and clearing and appending the log file.
 */
#include "editor_fixture.h"

namespace {

using namespace editor_test;

TEST(EntryNameFromPath, DropsFolderAndExtension) {
    struct Case {
        const char* path;
        const char* name;
    };
    // Both "\\" and "/" end a folder, and so does a drive colon. Only the last dot starts the
    // extension, which is dropped in any case. A trailing separator or a bare ".bmp" gives an
    // empty name.
    const Case cases[] = {
        {"E:\\Bilder\\gras.bmp", "gras"},
        {"a.b.bmp", "a.b"},
        {"C:gras.bmp", "gras"},
        {"/home/me/sounds/Move.wav", "Move"},
        {"D:\\Wav.alt\\boom", "boom"},
        {"stein", "stein"},
        {"Fels.BMP", "Fels"},
        {".bmp", ""},
        {"E:\\Bilder\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(entryNameFromPath(c.path), c.name) << c.path;
}

TEST(ArchiveLayout, OnlyTheSoundArchiveHasNoTypeBytes) {
    EXPECT_TRUE(archiveHasTypeByte(kTextureArchive));
    EXPECT_TRUE(archiveHasTypeByte(kObjectArchive));
    EXPECT_FALSE(archiveHasTypeByte(kSoundArchive));
    // The check ignores the folder and the case, so a differently spelled sound archive path also
    // has no type bytes.
    EXPECT_FALSE(archiveHasTypeByte("data\\SOUNDS.DAT"));
}

class EditorPathsTest : public EditorFolderTest {};

TEST_F(EditorPathsTest, BaseDirectoryIsTheStartingFolderEndingInASeparator) {
    const fs::path previous = fs::current_path();
    // composeBaseDirectory reads the working directory, so that is switched just for the call and
    // restored at once for the tests that follow.
    fs::current_path(folder);
    composeBaseDirectory();
    fs::current_path(previous);
    // canonical resolves any links in the temp path, matching the directory the editor composed.
    EXPECT_EQ(editorPaths.baseDirectory, fs::canonical(folder).string() + "/");
    // The archives stay below it wherever the working directory goes later.
    EXPECT_EQ(editorArchivePath(kTextureArchive), (fs::canonical(folder) / "DATA" / "Textures.dat").string());
}

TEST_F(EditorPathsTest, ArchivePathsMatchTheFolderWithoutRegardToCase) {
    fs::rename(folder / "DATA", folder / "data");
    writeFile(folder / "data" / "textures.DAT", {});
    // The lookup returns the file's name as it is spelled on disk, not the requested spelling.
    EXPECT_EQ(editorArchivePath(kTextureArchive), (folder / "data" / "textures.DAT").string());
}

TEST_F(EditorPathsTest, LogIsEmptiedAndTakesLinesUnchanged) {
    writeFile(folder / "log.txt", bytesOf("old lines\n"));
    clearLog(folder.string());
    EXPECT_TRUE(readFile(folder / "log.txt").empty());
    EXPECT_TRUE(appendLogLine("bearbeite gr\xfcn.bmp\n", folder.string()));
    EXPECT_TRUE(appendLogLine("OK\n", folder.string()));
    // Lines are appended exactly as given, with no newline or conversion added.
    EXPECT_EQ(readFile(folder / "log.txt"), bytesOf("bearbeite gr\xfcn.bmp\nOK\n"));
}

}  // namespace
