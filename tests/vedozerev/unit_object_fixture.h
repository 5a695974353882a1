/*
 * Builds unit object payloads in code, packs them into an object archive and looks entries up
 * again, for the firing-point and animation tests. unitObject gives each named part one triangle
 * and hangs every later part from the first, and only the first part gets an animation. payloadOf
 * and payloadFrom pass an object through writeObjectPayload and readObjectPayload, failing the
 * test on a reported error. UnitObjectTest clears the global firing-point table before and after
 * each test. writeArchive writes and rescans the objects file, so storedPayload and objectIndex
 * must come after it to find its entries.
 */
#pragma once
// Unit object entries built in code for the firing-point and animation tests,
// and their test folder with an empty firing-point table and the progress
// lines an import reports.

#include "tests/vedozerev/editor_fixture.h"

#include <string>
#include <tuple>
#include <vector>

namespace editor_test {

// Fills kKeyframesPerAnimation keyframes whose first and last fields hold the value and whose
// second holds the frame's index, e.g. framesOf(0.5f) makes frame 2 {0.5, 2, 0, 0, 0, 0.5}.
inline std::vector<Keyframe> framesOf(float value) {
    std::vector<Keyframe> frames(kKeyframesPerAnimation);
    for (std::size_t f = 0; f < frames.size(); ++f)
        frames[f] = {value, static_cast<float>(f), 0, 0, 0, value};
    return frames;
}

// A unit object of the level with one triangle per part name.
inline ObjectPayload unitObject(uint8_t level, std::vector<std::string> partNames = {"rumpf", "Arm"}) {
    ObjectPayload object;
    object.level = level;
    object.textures = {{1, "tankblau"}, {2, "tankgruen"}, {3, "tankrot"}, {4, "tankgelb"}, {0, "metall"}};
    for (std::size_t i = 0; i < partNames.size(); ++i) {
        ObjectPartRecord part;
        part.name = partNames[i];
        // The first part hangs from "welt"; each later part hangs from the first part's name, so
        // the parts form one level under the first.
        part.parentName = i == 0 ? "welt" : partNames[0];
        // The pivot's y is the part's index, which makes each part's pivot differ from the others.
        part.pivot[1] = static_cast<float>(i);
        part.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        part.faces = {ObjectFace{{0, 1, 2}, 4, {0, 1, 2}, {1, -1, -1, -1}}};
        part.textureVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        if (i == 0) {
            part.animationLength = 66;
            part.animation = framesOf(0.5f);
        }
        object.parts.push_back(part);
    }
    return object;
}

inline std::vector<uint8_t> payloadOf(const ObjectPayload& object) {
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(writeObjectPayload(object, out, &error)) << error;
    return out;
}

inline ObjectPayload payloadFrom(const std::vector<uint8_t>& bytes) {
    ObjectPayload object;
    std::string error;
    EXPECT_TRUE(readObjectPayload(bytes, object, &error)) << error;
    return object;
}

// The unpacked payload of the directory entry of that name.
inline std::vector<uint8_t> storedPayload(const fs::path& archive, const char* name) {
    // Reads the global object directory, so it only sees what the last rescan found; the first
    // entry of that name wins.
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    for (int32_t i = 0; i < directory.count; ++i) {
        if (std::string(directory.names[i]) != name) continue;
        std::vector<uint8_t> contents;
        EXPECT_TRUE(unpackArchiveEntry(archive.c_str(), directory.records[i], contents));
        return contents;
    }
    // With no entry of that name the test gets a nonfatal failure and the caller an empty payload.
    ADD_FAILURE() << "no entry " << name;
    return {};
}

inline int32_t objectIndex(const char* name) {
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    for (int32_t i = 0; i < directory.count; ++i)
        if (std::string(directory.names[i]) == name) return i;
    // With no entry of that name the test gets a nonfatal failure and the caller -1.
    ADD_FAILURE() << "no entry " << name;
    return -1;
}

class UnitObjectTest : public EditorFolderTest {
protected:
    void SetUp() override {
        EditorFolderTest::SetUp();
        firingPointTable = FiringPointTable{};
    }
    void TearDown() override {
        firingPointTable = FiringPointTable{};
        EditorFolderTest::TearDown();
    }

    // Writes the archive from entries of (type, name, payload) and scans it.
    void writeArchive(const std::vector<std::tuple<int32_t, std::string, ObjectPayload>>& entries) {
        std::vector<uint8_t> archive;
        for (const auto& [type, name, object] : entries) {
            const std::vector<uint8_t> entry = entryBytes(type, name, payloadOf(object));
            archive.insert(archive.end(), entry.begin(), entry.end());
        }
        writeFile(objects(), archive);
        // The ASSERT returns only from this helper; the calling test goes on unless it checks for
        // fatal failures.
        ASSERT_TRUE(rescanObjectArchive());
    }

    // Each progress line the import reports is appended, in order, to progress.
    ProgressCallback recorder() {
        return [this](const std::string& text) { progress.push_back(text); };
    }

    std::vector<std::string> progress;
};

}  // namespace editor_test
