/*
 * Helpers build design records in memory, serialise them, and join them into database bytes with
 * writeUnitDatabaseEntry, while readWholeFile and writeWholeFile move raw bytes to and from disk.
 * WorkingFolderTest moves the process into a folder of its own for each test, so that
 * dirUnitDatabase and the factory, called without a path, work on the DATA/UNITS.DAT the test
 * writes at databasePath. It also clears the shared unitDirectory before and after each test.
 */
#pragma once
// A working folder of its own with a DATA folder, and small designs built in
// code, for the tests of the unit database and of what reads it.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/bytes.h"
#include "rules/unit_record.h"

inline UnitRecord designRecord(const char* name, int32_t kind, int32_t tonnage, int32_t techBase = 0) {
    UnitRecord unit;
    // Zeroing the whole record first leaves every field not set below at zero. Because the copy
    // stops one byte short, a NUL stays at the end of typeName even for long names.
    std::memset(&unit, 0, sizeof unit);
    std::strncpy(unit.typeName, name, sizeof unit.typeName - 1);
    unit.kind = kind;
    unit.tonnage = tonnage;
    unit.techBase = techBase;
    unit.startZone = -1;
    return unit;
}

inline std::vector<uint8_t> recordBytes(const UnitRecord& unit) {
    ByteWriter writer;
    writeUnitRecord(writer, unit);
    return writer.bytes();
}

inline std::vector<uint8_t> databaseOf(const std::vector<UnitRecord>& designs) {
    std::vector<uint8_t> database;
    // EXPECT_TRUE reports a refused design but keeps going, so in that case the result lacks that
    // entry.
    for (const UnitRecord& design : designs) EXPECT_TRUE(writeUnitDatabaseEntry(design, database));
    return database;
}

inline std::vector<uint8_t> readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs each test in a fresh working folder holding an empty DATA folder.
class WorkingFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep the folders of concurrent runs and of different
        // tests apart. remove_all clears anything left from an earlier run.
        folder_ = std::filesystem::temp_directory_path() /
                  ("gorv_units_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "DATA");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        // unitDirectory is shared state, so a count left by another test would otherwise show
        // through.
        unitDirectory.count = 0;
    }
    void TearDown() override {
        // The old working folder is restored before the test folder is deleted, so the process
        // never keeps a deleted folder as its working folder.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
        unitDirectory.count = 0;
    }

    std::filesystem::path databasePath() const { return folder_ / "DATA" / "UNITS.DAT"; }

    // Writes the designs as DATA/UNITS.DAT and scans it.
    void storeDatabase(const std::vector<UnitRecord>& designs) {
        writeWholeFile(databasePath(), databaseOf(designs));
        std::string error;
        // A failing ASSERT in a helper returns only from the helper, so the calling test goes on
        // unless it checks for a fatal failure.
        ASSERT_TRUE(dirUnitDatabase(&error)) << error;
    }

    std::filesystem::path folder_;
    std::filesystem::path previous_;
};
