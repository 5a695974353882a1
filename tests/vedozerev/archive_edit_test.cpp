/*
 * Tests the functions that append, remove, rename, replace and retype entries in the texture,
 * object and sound archives. Each entry is a type byte (absent in the sound archive), a
 * NUL-terminated name, the raw size and the packed data. The tests build archives from entryBytes,
 * run one edit, and compare the file byte for byte with the expected layout. They find entries by
 * rescanning with scanArchiveFile, because every edit can move the offsets that earlier records
 * point to. FileSizeLimit imitates a full disk, so failure tests can check that the archive is
 * unchanged and that no tmp.tmp file remains.
 */
#include "editor_fixture.h"

#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace {

using namespace editor_test;

// Lets a file grow only to limit bytes, as a full disk would: a write beyond
// it fails instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write that crosses the limit returns an
    // error instead of ending the test process.
    explicit FileSizeLimit(rlim_t limit) {
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = limit;
        // Only the soft limit changes; the hard limit saved in saved_ stays as it was, which lets
        // the destructor raise the soft limit again.
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FileSizeLimit() {
        // The old limit is restored before the old handler, so no write can meet the lowered limit
        // with the default signal action in place.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Any scan failure is reported as a test failure, but the possibly empty directory is still
// returned.
std::unique_ptr<ArchiveDirectory> scanTextures(const fs::path& path) {
    auto directory = std::make_unique<ArchiveDirectory>();
    EXPECT_TRUE(scanArchiveFile(path.string().c_str(), *directory));
    return directory;
}

// The record of the entry named name, from a fresh scan.
ArchiveDirectoryRecord recordOf(const fs::path& path, const char* name) {
    auto directory = scanTextures(path);
    for (int32_t i = 0; i < directory->count; ++i)
        if (std::string(directory->names[i]) == name) return directory->records[i];
    ADD_FAILURE() << "no entry " << name;
    return {};
}

std::vector<uint8_t> unpack(const fs::path& path, const ArchiveDirectoryRecord& record) {
    std::vector<uint8_t> contents;
    std::string error;
    // The error text from the unpacker is printed only when unpacking fails.
    EXPECT_TRUE(unpackArchiveEntry(path.string().c_str(), record, contents, &error)) << error;
    return contents;
}

class ArchiveEditTest : public EditorFolderTest {
protected:
    // Textures.dat with the entries gras, stein and wasser of types 0, 1, 2.
    void writeThreeTextures() {
        // Types 0, 1 and 2 let each test check that an edit keeps each entry's own type byte.
        gras = entryBytes(0, "gras", bytesOf("grass grass grass"));
        stein = entryBytes(1, "stein", bytesOf("stone"));
        wasser = entryBytes(2, "wasser", bytesOf("water water"));
        writeFile(textures(), concat({gras, stein, wasser}));
    }

    // These hold the packed bytes of each entry, so tests can build the expected archive by
    // concatenating them.
    std::vector<uint8_t> gras, stein, wasser;
};

TEST_F(ArchiveEditTest, AppendWritesTheEntryNamedAfterTheSourceFile) {
    const std::vector<uint8_t> payload = bytesOf("pixels pixels pixels");
    // The stored name is the source file's base name with its last extension removed. A backslash
    // path gives gras, and /home/me/a.b.bmp gives a.b, because only the final .bmp goes.
    ASSERT_TRUE(appendArchiveEntry(kTextureArchive, payload, "E:\\Bilder\\gras.bmp", 3));
    ASSERT_TRUE(appendArchiveEntry(kTextureArchive, payload, "/home/me/a.b.bmp", 4));

    const std::vector<uint8_t> archive = readFile(textures());
    EXPECT_EQ(archive, concat({entryBytes(3, "gras", payload), entryBytes(4, "a.b", payload)}));
    // Type byte, the name and its NUL, then the raw size.
    const std::vector<uint8_t> head = {3, 'g', 'r', 'a', 's', 0, 20, 0, 0, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), archive.begin()));
}

TEST_F(ArchiveEditTest, SoundEntriesHaveNoTypeByteAndArchivesRefuseTheOtherLayout) {
    ASSERT_TRUE(appendArchiveEntry(kSoundArchive, bytesOf("RIFF"), "D:\\Wav\\boom.wav", kNoArchiveType));
    const std::vector<uint8_t> archive = readFile(sounds());
    // The sound archive starts directly with the name, with no type byte in front.
    EXPECT_EQ(std::string(archive.begin(), archive.begin() + 5), std::string("boom\0", 5));

    // Each archive accepts only its own layout: a real type for sounds, or the no-type marker for
    // textures, is refused.
    EXPECT_FALSE(appendArchiveEntry(kSoundArchive, bytesOf("RIFF"), "boom.wav", 0));
    EXPECT_FALSE(appendArchiveEntry(kTextureArchive, bytesOf("x"), "gras.bmp", kNoArchiveType));
    EXPECT_EQ(readFile(sounds()), archive);
    // The refused texture append must not create the archive.
    EXPECT_FALSE(fs::exists(textures()));
}

TEST_F(ArchiveEditTest, AppendCreatesAMissingArchiveOnlyInAnExistingDataFolder) {
    fs::remove_all(folder / "DATA");
    // Without a data folder the append fails and creates no folder.
    EXPECT_FALSE(appendArchiveEntry(kObjectArchive, bytesOf("x"), "haus.ase", 1));
    EXPECT_FALSE(fs::exists(folder / "DATA"));

    fs::create_directories(folder / "data");
    // A folder named data in lowercase is accepted, and Objects.dat is created inside it.
    EXPECT_TRUE(appendArchiveEntry(kObjectArchive, bytesOf("x"), "haus.ase", 1));
    EXPECT_EQ(readFile(folder / "data" / "Objects.dat"), entryBytes(1, "haus", bytesOf("x")));
}

TEST_F(ArchiveEditTest, NamesLongerThanTheDirectorySlotsAreRefused) {
    struct Case {
        const char* archive;
        int32_t type;
        std::size_t nameLength;
        bool stored;
    };
    // Each pair brackets an archive's limit: 199 characters fit in textures and objects but 200
    // and 250 do not; sounds take 79 but not 80.
    const Case cases[] = {
        {kTextureArchive, 0, 199, true},
        {kTextureArchive, 0, 200, false},
        {kObjectArchive, 2, 199, true},
        {kObjectArchive, 2, 250, false},
        {kSoundArchive, kNoArchiveType, 79, true},
        {kSoundArchive, kNoArchiveType, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + std::to_string(c.nameLength));
        const fs::path path = editorArchivePath(c.archive);
        const std::vector<uint8_t> before = readFile(path);
        // Only the base name counts toward the limit; the drive, folder and .bmp are removed
        // first.
        const std::string source = "C:\\x\\" + std::string(c.nameLength, 'n') + ".bmp";
        EXPECT_EQ(appendArchiveEntry(c.archive, bytesOf("data"), source.c_str(), c.type), c.stored);
        if (!c.stored) {
            // A refused name leaves the file untouched; a stored one grows it, so only refusals
            // are compared.
            EXPECT_EQ(readFile(path), before);
        }
    }
    auto directory = std::make_unique<SoundDirectory>();
    EXPECT_TRUE(scanArchiveFile(sounds().string().c_str(), *directory));
    ASSERT_EQ(directory->count, 1);
    // Of the two sound cases only the 79-character name was stored.
    EXPECT_EQ(std::string(directory->names[0]), std::string(79, 'n'));
}

TEST_F(ArchiveEditTest, AFailedAppendLeavesTheArchiveAsItWas) {
    writeThreeTextures();
    const std::vector<uint8_t> before = readFile(textures());
    {
        // Room for a few bytes of the new entry only.
        FileSizeLimit limit(before.size() + 6);
        EXPECT_FALSE(appendArchiveEntry(kTextureArchive, bytesOf("a payload that does not fit"), "neu.bmp", 0));
    }
    // The bytes written before the limit was hit must not remain in the file.
    EXPECT_EQ(readFile(textures()), before);
}

TEST_F(ArchiveEditTest, AnArchiveTakesNoMoreEntriesThanADirectoryLists) {
    // Every entry holds the same empty payload: its sizes and stream follow
    // the name, so one packed entry serves all names.
    const std::vector<uint8_t> empty = entryBytes(0, "t", {});
    std::vector<uint8_t> archive;
    // Builds kArchiveMaxEntries - 1 entries named t0, t1, and so on. Skipping the type byte and
    // the t of the empty entry reuses its NUL, sizes and packed data after each new name.
    for (int32_t i = 0; i < kArchiveMaxEntries - 1; ++i) {
        const std::string name = "t" + std::to_string(i);
        archive.push_back(0);
        archive.insert(archive.end(), name.begin(), name.end());
        archive.insert(archive.end(), empty.begin() + 2, empty.end());
    }
    writeFile(textures(), archive);
    // This append fills the last directory slot; the next one must be refused without writing
    // anything.
    EXPECT_TRUE(appendArchiveEntry(kTextureArchive, bytesOf("last"), "last.bmp", 0));
    const std::vector<uint8_t> full = readFile(textures());
    EXPECT_FALSE(appendArchiveEntry(kTextureArchive, bytesOf("more"), "more.bmp", 0));
    EXPECT_EQ(readFile(textures()), full);
    EXPECT_EQ(scanTextures(textures())->count, kArchiveMaxEntries);

    // The count follows every change of the file: a removal makes room for
    // one entry, and an archive written anew is counted anew.
    auto directory = scanTextures(textures());
    // The count is taken from the file again on each append, so one removal frees exactly one
    // slot.
    ASSERT_TRUE(removeArchiveEntry(kTextureArchive, directory->records[0]));
    EXPECT_TRUE(appendArchiveEntry(kTextureArchive, bytesOf("more"), "more.bmp", 0));
    EXPECT_FALSE(appendArchiveEntry(kTextureArchive, bytesOf("again"), "again.bmp", 0));
    // Writing the old archive back must bring the count down again, not keep the count from
    // before.
    writeFile(textures(), archive);
    EXPECT_TRUE(appendArchiveEntry(kTextureArchive, bytesOf("last"), "last.bmp", 0));
    EXPECT_FALSE(appendArchiveEntry(kTextureArchive, bytesOf("more"), "more.bmp", 0));
    EXPECT_EQ(scanTextures(textures())->count, kArchiveMaxEntries);
}

TEST_F(ArchiveEditTest, RemoveCopiesEverythingButTheEntry) {
    const char* const names[] = {"gras", "stein", "wasser"};
    // Removes the first, middle and last entry in turn, each time from a freshly written archive.
    for (std::size_t removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE(names[removed]);
        writeThreeTextures();
        const std::vector<uint8_t>* entries[] = {&gras, &stein, &wasser};
        std::vector<uint8_t> expected;
        for (std::size_t i = 0; i < 3; ++i)
            if (i != removed) expected = concat({expected, *entries[i]});
        ASSERT_TRUE(removeArchiveEntry(kTextureArchive, recordOf(textures(), names[removed])));
        EXPECT_EQ(readFile(textures()), expected);
        // The removal goes through tmp.tmp, which must be gone afterwards.
        EXPECT_FALSE(fs::exists(folder / "tmp.tmp"));
    }
}

TEST_F(ArchiveEditTest, RemovingTheOnlyEntryLeavesAnEmptyArchive) {
    writeFile(objects(), entryBytes(0, "mech", bytesOf("model")));
    auto directory = std::make_unique<ArchiveDirectory>();
    ASSERT_TRUE(scanArchiveFile(objects().string().c_str(), *directory));
    ASSERT_TRUE(removeArchiveEntry(kObjectArchive, directory->records[0]));
    EXPECT_TRUE(fs::exists(objects()));
    // The archive remains as a file of zero bytes instead of being deleted.
    EXPECT_EQ(fs::file_size(objects()), 0u);
}

TEST_F(ArchiveEditTest, RenameKeepsTheTypeByteAndEverythingAfterTheName) {
    writeThreeTextures();
    // Unlike append, rename stores the given text unchanged, with the drive, backslash and
    // extension kept.
    ASSERT_TRUE(renameArchiveEntry(kTextureArchive, recordOf(textures(), "stein"), "C:\\Fels.neu"));

    std::vector<uint8_t> renamed = {1};
    const std::string newName("C:\\Fels.neu\0", 12);
    renamed.insert(renamed.end(), newName.begin(), newName.end());
    // Skips the type byte and stein with its NUL (1 + 6 bytes) to keep the sizes and data
    // unchanged.
    renamed.insert(renamed.end(), stein.begin() + 1 + 6, stein.end());
    EXPECT_EQ(readFile(textures()), concat({gras, renamed, wasser}));

    ASSERT_TRUE(rescanTextureArchive());
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    ASSERT_EQ(directory.count, 3);
    EXPECT_EQ(std::string(directory.names[0]), "C:\\Fels.neu");
    // The rescan lists the renamed entry first, still of kind 1.
    EXPECT_EQ(directory.kinds[0], 1);
}

TEST_F(ArchiveEditTest, RenameRefusesNamesTheReadersCannotHold) {
    writeThreeTextures();
    const std::vector<uint8_t> before = readFile(textures());
    const ArchiveDirectoryRecord record = recordOf(textures(), "gras");
    // 200 characters and a line break are both refused, each without changing the file.
    EXPECT_FALSE(renameArchiveEntry(kTextureArchive, record, std::string(200, 'x').c_str()));
    EXPECT_FALSE(renameArchiveEntry(kTextureArchive, record, "zwei\nzeilen"));
    EXPECT_EQ(readFile(textures()), before);
    // 199 characters is the longest name accepted.
    EXPECT_TRUE(renameArchiveEntry(kTextureArchive, record, std::string(199, 'x').c_str()));
}

TEST_F(ArchiveEditTest, ReplaceKeepsTheStoredNameAndTypeAndThePlace) {
    // A name with several dots shows that replace keeps the stored name instead of deriving a new
    // one.
    const std::vector<uint8_t> first = entryBytes(0, "Baer.v2.final", bytesOf("old model"));
    const std::vector<uint8_t> last = entryBytes(2, "baum", bytesOf("tree"));
    writeFile(objects(), concat({first, last}));
    auto directory = std::make_unique<ArchiveDirectory>();
    ASSERT_TRUE(scanArchiveFile(objects().string().c_str(), *directory));
    ASSERT_EQ(std::string(directory->names[0]), "Baer.v2.final");

    const std::vector<uint8_t> model = bytesOf("a new and longer model with animations");
    ASSERT_TRUE(replaceArchiveEntry(kObjectArchive, directory->records[0], model));
    // The payload grows, yet the entry stays first and baum follows unchanged.
    EXPECT_EQ(readFile(objects()), concat({entryBytes(0, "Baer.v2.final", model), last}));
}

TEST_F(ArchiveEditTest, ASoundEntryIsReplacedWithoutATypeByte) {
    const std::vector<uint8_t> boom = entryBytes(kNoArchiveType, "boom", bytesOf("RIFF1"));
    writeFile(sounds(), boom);
    auto directory = std::make_unique<SoundDirectory>();
    ASSERT_TRUE(scanArchiveFile(sounds().string().c_str(), *directory));
    ASSERT_TRUE(replaceArchiveEntry(kSoundArchive, directory->records[0], bytesOf("RIFF22")));
    EXPECT_EQ(readFile(sounds()), entryBytes(kNoArchiveType, "boom", bytesOf("RIFF22")));
}

TEST_F(ArchiveEditTest, AStaleRecordChangesNothing) {
    writeThreeTextures();
    const ArchiveDirectoryRecord wasserBefore = recordOf(textures(), "wasser");
    // Renaming gras to grasland adds three bytes, so the record taken earlier for wasser now
    // points three bytes too early.
    ASSERT_TRUE(renameArchiveEntry(kTextureArchive, recordOf(textures(), "gras"), "grasland"));
    const std::vector<uint8_t> before = readFile(textures());

    ArchiveDirectoryRecord beyond = wasserBefore;
    // A second stale record points exactly at the end of the file.
    beyond.dataOffset = static_cast<uint32_t>(before.size());
    // Every operation must detect both records and refuse without writing or leaving tmp.tmp
    // behind.
    for (const ArchiveDirectoryRecord& stale : {wasserBefore, beyond}) {
        EXPECT_FALSE(removeArchiveEntry(kTextureArchive, stale));
        EXPECT_FALSE(renameArchiveEntry(kTextureArchive, stale, "x"));
        EXPECT_FALSE(replaceArchiveEntry(kTextureArchive, stale, bytesOf("y")));
        EXPECT_FALSE(retypeArchiveEntry(kTextureArchive, stale, 4));
    }
    EXPECT_EQ(readFile(textures()), before);
    EXPECT_FALSE(fs::exists(folder / "tmp.tmp"));
}

TEST_F(ArchiveEditTest, AFailedRewriteLeavesTheArchiveAndNoTemporaryFile) {
    // Large enough that tmp.tmp cannot take the whole copy.
    std::vector<uint8_t> noise(4000);
    // Fills 4000 bytes from a fixed formula, so the contents vary but are the same on every run.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    writeFile(textures(), concat({entryBytes(0, "a", noise), entryBytes(0, "b", bytesOf("b")),
                                  entryBytes(0, "c", noise)}));
    const std::vector<uint8_t> before = readFile(textures());
    const ArchiveDirectoryRecord record = recordOf(textures(), "b");
    {
        // Half the archive's size stops the copy to tmp.tmp partway through for each of the three
        // rewrites.
        FileSizeLimit limit(before.size() / 2);
        EXPECT_FALSE(removeArchiveEntry(kTextureArchive, record));
        EXPECT_FALSE(renameArchiveEntry(kTextureArchive, record, "bb"));
        EXPECT_FALSE(replaceArchiveEntry(kTextureArchive, record, bytesOf("new b")));
    }
    EXPECT_EQ(readFile(textures()), before);
    EXPECT_FALSE(fs::exists(folder / "tmp.tmp"));
}

TEST_F(ArchiveEditTest, RetypeWritesOneByteInPlace) {
    writeThreeTextures();
    // Retype overwrites only the type byte; name, sizes and data of every entry stay as they were.
    ASSERT_TRUE(retypeArchiveEntry(kTextureArchive, recordOf(textures(), "stein"), 6));
    std::vector<uint8_t> retyped = stein;
    retyped[0] = 6;
    EXPECT_EQ(readFile(textures()), concat({gras, retyped, wasser}));

    // The no-type marker is refused as a texture type, and any type is refused for a sound entry,
    // which has no type byte.
    EXPECT_FALSE(retypeArchiveEntry(kTextureArchive, recordOf(textures(), "stein"), kNoArchiveType));
    writeFile(sounds(), entryBytes(kNoArchiveType, "boom", bytesOf("RIFF")));
    auto directory = std::make_unique<SoundDirectory>();
    ASSERT_TRUE(scanArchiveFile(sounds().string().c_str(), *directory));
    EXPECT_FALSE(retypeArchiveEntry(kSoundArchive, directory->records[0], 1));
}

TEST_F(ArchiveEditTest, AppendToHandleWritesAtThePositionUnderTheGivenName) {
    const fs::path path = folder / "handle.bin";
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The byte written first shows that the entry is written at the handle's current position and
    // does not overwrite the start.
    std::fputc(0x55, file);
    // The name is stored as given, so Mad.Cat keeps its dot and extension.
    EXPECT_TRUE(appendArchiveEntryToHandle(file, bytesOf("abc"), "Mad.Cat", 0));
    EXPECT_FALSE(appendArchiveEntryToHandle(file, bytesOf("abc"), std::string(200, 'n').c_str(), 0));
    std::fclose(file);
    // The refused 200-character name wrote nothing, so the file ends with the first entry.
    EXPECT_EQ(readFile(path), concat({{0x55}, entryBytes(0, "Mad.Cat", bytesOf("abc"))}));
}

TEST_F(ArchiveEditTest, ReplacedEntriesUnpackToTheNewPayload) {
    writeThreeTextures();
    // The new payload is shorter than the old one, so wasser moves and its record has to be taken
    // from a new scan.
    ASSERT_TRUE(replaceArchiveEntry(kTextureArchive, recordOf(textures(), "gras"), bytesOf("new grass")));
    EXPECT_EQ(unpack(textures(), recordOf(textures(), "gras")), bytesOf("new grass"));
    EXPECT_EQ(unpack(textures(), recordOf(textures(), "wasser")), bytesOf("water water"));
}

}  // namespace
