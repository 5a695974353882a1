// 3D objects from DATA\Objects.dat: the entry found by kind and name, its
// textures loaded into effect slots (the player's colour variant where a
// texture has them), and the payload turned into a part tree: triangle
// arrays with per-vertex smoothing lists, parts linked under their parents by
// name, pivots made parent-relative, the animations and firing points kept.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "datafiles/datafiles_state.h"
#include "datafiles/name_order.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "render/render.h"
#include "render/render_state.h"
#include "rules/rules.h"
#include "rules/rules_calls.h"

// Holds the club models that attachClubModel copies into an object; it reads entries 0 to 2.
FixedModels fixedModels;

namespace {

// Exceeding any of these limits fails the load with a message. Each limit is checked before the
// container grows, so the count reaching the limit is what fails.
constexpr std::size_t kMaxSmoothingClasses = 99;
constexpr std::size_t kMaxClassMembers = 99;
constexpr std::size_t kMaxSmoothedTriangles = 999;
constexpr std::size_t kMaxLooseParts = 500;

// Keyframe slots of the game: walking one hex forward, its reverse, and the
// durations the appendix animations give.
constexpr int32_t kWalkSlot = 1;
constexpr int32_t kWalkBackSlot = 2;
// These durations are written into the caller's durations array only when the payload has an
// animation for their slot.
constexpr int32_t kWalkDuration = 1485;
constexpr int32_t kWalkThreeDuration = 1320;
constexpr int32_t kFireSlot = 6;
constexpr int32_t kFireDuration = 1980;

bool sameName(const char* a, const char* b) { return compareNamesNoCase(a, b) == 0; }

// Cuts the name to kObjectNameSize - 1 characters and always terminates it; with a size of 16, at
// most 15 characters are kept.
void copyName(char (&to)[kObjectNameSize], const std::string& from) {
    const std::size_t length = std::min(from.size(), kObjectNameSize - 1);
    std::memcpy(to, from.data(), length);
    to[length] = '\0';
}

// Formats into the caller's text buffer, cut to its size; false, so that a
// failure can return it.
bool putText(char* errorText, int32_t errorTextSize, const char* format, ...) {
    if (errorText && errorTextSize > 0) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(errorText, static_cast<std::size_t>(errorTextSize), format, arguments);
        va_end(arguments);
    }
    return false;
}

bool holds(const std::vector<int32_t>& members, int32_t number) {
    return std::find(members.begin(), members.end(), number) != members.end();
}

// Gives each face the key of its smoothing class: faces that share a number,
// directly or through other faces, end with one key, the first number of the
// class that took them. Classes and members are bounded before they grow.
bool formSmoothingClasses(const std::vector<ObjectFace>& faces, std::vector<int32_t>& keys, const char* path,
                          const char* partName, char* errorText, int32_t errorTextSize) {
    // Each class holds distinct non-negative smoothing numbers; negative numbers in a face mark
    // unused places and are never added.
    std::vector<std::vector<int32_t>> classes;
    keys.assign(faces.size(), 0);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const int32_t* numbers = faces[f].smoothing;
        auto sharesNumber = [&](const std::vector<int32_t>& members) {
            return std::any_of(members.begin(), members.end(), [&](int32_t member) {
                return member >= 0 && std::find(numbers, numbers + 4, member) != numbers + 4;
            });
        };
        // A face joins the first class that shares any of its numbers; a class emptied by the
        // merge pass shares nothing.
        const auto found = std::find_if(classes.begin(), classes.end(), sharesNumber);
        if (found == classes.end()) {
            if (classes.size() == kMaxSmoothingClasses)
                return putText(errorText, errorTextSize, "file %s, object %s, too many smooth groups", path, partName);
            std::vector<int32_t>& opened = classes.emplace_back();
            for (int n = 0; n < 4; ++n)
                if (numbers[n] >= 0) opened.push_back(numbers[n]);
            keys[f] = numbers[0];
            continue;
        }
        // A member that is already present is skipped, so repeated numbers do not count toward
        // kMaxClassMembers.
        for (int n = 0; n < 4; ++n) {
            if (numbers[n] < 0 || holds(*found, numbers[n])) continue;
            if (found->size() == kMaxClassMembers)
                return putText(errorText, errorTextSize, "file %s, object %s, too many entries in smooth group", path,
                                partName);
            found->push_back(numbers[n]);
        }
        keys[f] = found->front();
    }
    // Faces can link two classes that were opened apart. With faces A{1}, B{2} and C{1,2}: A opens
    // [1], B opens [2], C joins [1] and adds 2. This pass then finds that [1,2] overlaps [2], so
    // B's key 2 becomes 1.
    for (std::size_t i = 0; i + 1 < classes.size(); ++i) {
        for (std::size_t j = i + 1; j < classes.size(); ++j) {
            std::vector<int32_t>& into = classes[i];
            std::vector<int32_t>& from = classes[j];
            const bool overlaps = std::any_of(into.begin(), into.end(),
                                              [&](int32_t member) { return member >= 0 && holds(from, member); });
            if (!overlaps) continue;
            // Keys are repointed before from is cleared, because from.front() names the key to
            // replace.
            for (int32_t& key : keys)
                if (key == from.front()) key = into.front();
            for (int32_t member : from) {
                if (holds(into, member)) continue;
                if (into.size() == kMaxClassMembers)
                    return putText(errorText, errorTextSize, "file %s, object %s, too many entries in smooth group",
                                    path, partName);
                into.push_back(member);
            }
            from.clear();
        }
    }
    return true;
}

// The part's faces as triangles, and for every vertex one smoothing entry per
// key in the order the keys first meet there.
bool convertMesh(ObjectPart& part, const ObjectPartRecord& record, const std::vector<int32_t>& materialSlots,
                 const std::vector<int32_t>& keys) {
    char line[kObjectNameSize + 24];
    std::snprintf(line, sizeof line, "get memory for '%s'\n", part.name);
    writeLog(line);
    try {
        part.triangles.resize(record.faces.size());
        // For each vertex, the faces that use it, paired with the corner index; a face is recorded
        // once per vertex, with its first corner on that vertex.
        std::vector<std::vector<std::pair<int32_t, int32_t>>> users(record.vertices.size());
        for (std::size_t f = 0; f < record.faces.size(); ++f) {
            const ObjectFace& face = record.faces[f];
            ObjectTriangle& triangle = part.triangles[f];
            triangle = ObjectTriangle{};
            for (int c = 0; c < 3; ++c) {
                const ObjectVertex& corner = record.vertices[std::size_t(face.vertex[c])];
                const ObjectTextureVertex& texture = record.textureVertices[std::size_t(face.textureVertex[c])];
                triangle.corners[c][0] = corner.x;
                triangle.corners[c][1] = corner.y;
                triangle.corners[c][2] = corner.z;
                triangle.texCoords[c][0] = texture.u;
                triangle.texCoords[c][1] = texture.v;
                triangle.texCoords[c][2] = texture.w;
                auto& at = users[std::size_t(face.vertex[c])];
                // Faces are visited in order, so checking only the last pair is enough to keep a
                // face from being recorded twice for one vertex.
                if (at.empty() || at.back().first != int32_t(f)) at.emplace_back(int32_t(f), c);
            }
            triangle.textureSlot = materialSlots[std::size_t(face.material)];
            triangle.smoothingKey = keys[f];
        }
        part.smoothingEntries.clear();
        // A vertex's entries are appended together starting at first, so the position of a key in
        // entryKeys is also its entry's offset. Faces 3 (key 1), 5 (key 7) and 8 (key 1) give
        // entries {3,8} and {5}. smoothShading averages faceShade over each entry.
        for (const auto& at : users) {
            const std::size_t first = part.smoothingEntries.size();
            std::vector<int32_t> entryKeys;
            for (const auto& [face, corner] : at) {
                const int32_t key = keys[std::size_t(face)];
                const auto known = std::find(entryKeys.begin(), entryKeys.end(), key);
                // The comma expression records the new key and then appends its entry; the
                // reference is used before the next append.
                SmoothingEntry& entry = known == entryKeys.end()
                                            ? (entryKeys.push_back(key), part.smoothingEntries.emplace_back())
                                            : part.smoothingEntries[first + std::size_t(known - entryKeys.begin())];
                if (entry.triangles.size() == kMaxSmoothedTriangles) return false;
                entry.triangles.push_back(face);
                entry.corners.push_back(corner);
            }
        }
    } catch (const std::bad_alloc&) {
        // The caller writes the message, so allocation failure and an overfull entry both just
        // report false.
        return false;
    }
    return true;
}

// Links the loose parts whose parent is `parent` below it, each taken out of
// the loose array before its own children are sought, so no part can become
// its own ancestor. False when the parent's child slots ran out.
bool linkObjectParts(std::vector<ObjectPart*>& loose, ObjectPart& parent) {
    for (std::size_t i = 0; i < loose.size();) {
        ObjectPart* part = loose[i];
        if (!sameName(part->parentName, parent.name)) {
            ++i;
            continue;
        }
        // The part is taken out before recursing, so the recursion cannot link it again under its
        // own descendants.
        loose.erase(loose.begin() + std::ptrdiff_t(i));
        parent.children[parent.childCount++] = part;
        // Linking stops, returning false, as soon as childCount reaches kObjectChildSlots.
        if (parent.childCount == kObjectChildSlots) return false;
        if (!linkObjectParts(loose, *part)) return false;
        // The children's links may have taken parts before i.
        i = 0;
    }
    return true;
}

void makePivotsRelative(ObjectPart& part, const ObjectPart* parent) {
    // Children are converted first, while this part's pivot is still absolute. With a parent at
    // (10,0,0) and a child at (4,0,0), the child becomes (6,0,0); the root stays absolute.
    for (int32_t c = 0; c < part.childCount; ++c) makePivotsRelative(*part.children[c], &part);
    if (!parent) return;
    for (int axis = 0; axis < 3; ++axis) part.pivot[axis] = parent->pivot[axis] - part.pivot[axis];
}

// Each part is freed along with any children already linked, and the vector is emptied so that no
// pointer is freed twice.
void freeParts(std::vector<ObjectPart*>& parts) {
    for (ObjectPart* part : parts) freeObject(part);
    parts.clear();
}

// Depth-first and parent before children; the first part whose name matches is returned.
ObjectPart* findPart(ObjectPart* part, const char* name) {
    if (sameName(part->name, name)) return part;
    for (int32_t c = 0; c < part->childCount; ++c)
        if (ObjectPart* found = findPart(part->children[c], name)) return found;
    return nullptr;
}

}  // namespace

ObjectPart* buildObjectTree(const ObjectPayload& payload, const char* objectName, const char* archivePath,
                            const std::vector<int32_t>& materialSlots, int32_t durations[7], char* errorText,
                            int32_t errorTextSize, const std::function<void(const ObjectPartRecord&)>& partBuilt) {
    // The first record must hang below welt, because it becomes the root.
    if (payload.parts.empty() || !sameName(payload.parts.front().parentName.c_str(), "welt")) {
        putText(errorText, errorTextSize, "object %s, no part below welt", objectName);
        return nullptr;
    }
    std::vector<ObjectPart*> loose;
    std::vector<int32_t> keys;
    for (const ObjectPartRecord& record : payload.parts) {
        // nothrow new returns null on failure, and that null leads to the message below.
        ObjectPart* part = new (std::nothrow) ObjectPart;
        if (!part) {
            putText(errorText, errorTextSize, "object %s, no free memory for new OBJECT", objectName);
            freeParts(loose);
            return nullptr;
        }
        copyName(part->name, record.name);
        copyName(part->parentName, record.parentName);
        std::copy(record.pivot, record.pivot + 3, part->pivot);
        // Slot 0 takes the part record's own animation, and durations[0] keeps the longest one
        // among the parts.
        if (record.animationLength > 0) {
            std::copy(record.animation.begin(), record.animation.end(), part->animations[0]);
            durations[0] = std::max(durations[0], record.animationLength);
        }
        // The part is added to loose before the steps that can fail, so freeParts also reclaims
        // it.
        loose.push_back(part);
        // keys is reused: formSmoothingClasses assigns it afresh for each part's faces.
        if (!formSmoothingClasses(record.faces, keys, archivePath, part->name, errorText, errorTextSize)) {
            freeParts(loose);
            return nullptr;
        }
        if (!convertMesh(*part, record, materialSlots, keys)) {
            putText(errorText, errorTextSize, "object %s, part %s, error at list convert", objectName, part->name);
            freeParts(loose);
            return nullptr;
        }
        // The check comes after the push, so the 500th part already fails.
        if (loose.size() == kMaxLooseParts) {
            putText(errorText, errorTextSize, "object %s, part %s, too many objects", objectName, part->name);
            freeParts(loose);
            return nullptr;
        }
        if (partBuilt) partBuilt(record);
    }

    for (const PartAnimation& animation : payload.animations) {
        // Payload slots above 1 move up by one, leaving slot 2 for the reversed walk: 1 stays 1, 2
        // becomes 3, and 5 becomes 6, the fire slot.
        const int32_t slot = animation.slot > 1 ? animation.slot + 1 : animation.slot;
        const auto named = std::find_if(loose.begin(), loose.end(), [&](const ObjectPart* part) {
            return sameName(part->name, animation.partName.c_str());
        });
        // Animations for an unknown part, or for a slot past the part's slots, are skipped without
        // an error.
        if (named == loose.end() || slot >= kObjectAnimationSlots) continue;
        ObjectPart& part = **named;
        std::copy(animation.frames.begin(), animation.frames.end(), part.animations[slot]);
        if (slot == kWalkSlot) {
            durations[kWalkSlot] = durations[kWalkBackSlot] = kWalkDuration;
            // The walk back is the walk read backwards: back[0] takes frame 45 and back[44] takes
            // frame 1.
            for (int32_t frame = 0; frame < 45; ++frame)
                part.animations[kWalkBackSlot][frame] = part.animations[kWalkSlot][45 - frame];
        } else if (slot >= 3 && slot <= 5) {
            durations[slot] = kWalkThreeDuration;
        } else if (slot == kFireSlot) {
            durations[kFireSlot] = kFireDuration;
        }
    }

    ObjectPart* root = loose.front();
    loose.erase(loose.begin());
    // The return value is not checked; parts this call leaves unlinked are freed next.
    linkObjectParts(loose, *root);
    // Parts left loose (no parent of their name, or past a full parent) are
    // not part of the tree.
    freeParts(loose);
    makePivotsRelative(*root, nullptr);

    try {
        // Reserving first means the push_back calls below do not allocate again, so allocation can
        // fail only here, where the whole tree is freed.
        root->firingPoints.reserve(payload.firingPoints.size());
    } catch (const std::bad_alloc&) {
        putText(errorText, errorTextSize, "object %s, no free memory for new SchiessDat", objectName);
        freeObject(root);
        return nullptr;
    }
    // Each firing point is stored paired with a 0.
    for (const SchiessDat& point : payload.firingPoints) root->firingPoints.push_back(FiringPoint{point, 0});
    return root;
}

void freeObject(ObjectPart* part) {
    if (!part) return;
    // Children are freed before their parent, which still holds the pointers to them, and each
    // part is logged before it is deleted.
    for (int32_t c = 0; c < part->childCount; ++c) freeObject(part->children[c]);
    char line[kObjectNameSize + 40];
    std::snprintf(line, sizeof line, "gebe Speicher frei f\xfc" "r '%s'\n", part->name);
    writeLog(line);
    delete part;
}

bool deleteObjectPart(ObjectPart* tree, const char* name) {
    if (!tree) return false;
    // The root itself is never matched; children are searched in order, and each child's subtree
    // is searched before the next child.
    for (int32_t c = 0; c < tree->childCount; ++c) {
        ObjectPart* child = tree->children[c];
        if (sameName(child->name, name)) {
            freeObject(child);
            // The later children shift left one place, and the vacated last slot is set to null so
            // that no freed pointer remains.
            std::copy(tree->children + c + 1, tree->children + tree->childCount, tree->children + c);
            tree->children[--tree->childCount] = nullptr;
            return true;
        }
        if (deleteObjectPart(child, name)) return true;
    }
    return false;
}

bool renameObjectPart(ObjectPart* tree, const char* from, const char* to) {
    ObjectPart* part = tree ? findPart(tree, from) : nullptr;
    if (!part) return false;
    // snprintf cuts a name that is too long to the buffer and terminates it.
    std::snprintf(part->name, sizeof part->name, "%s", to);
    return true;
}

bool attachClubModel(ObjectPart* tree, int32_t club) {
    ObjectPart* part = tree ? findPart(tree, "KeulePos") : nullptr;
    if (!part) return false;
    // After the rename the part no longer matches KeulePos, so a second call on the same tree
    // returns false.
    std::snprintf(part->name, sizeof part->name, "%s", "Keule");
    // An out-of-range club, or an empty model entry, leaves the part without a mesh, and the call
    // still returns true.
    const ObjectPart* model = club >= 0 && club < 3 ? fixedModels.clubModels[club] : nullptr;
    try {
        part->triangles = model ? model->triangles : std::vector<ObjectTriangle>{};
        part->smoothingEntries = model ? model->smoothingEntries : std::vector<SmoothingEntry>{};
    } catch (const std::bad_alloc&) {
        // Copy failure goes to fatalError instead of returning false.
        fatalError("ERROR !!!", "Not enough memory for the club model !!!");
    }
    return true;
}

namespace {

constexpr const char* kObjectArchive = "DATA\\Objects.dat";
constexpr float kLoadingScreenOff = -0.9f;

// Opens and closes the archive only so that a missing file gets its own message before any
// unpacking.
bool archiveOpens(const char* path) {
    std::FILE* file = std::fopen(resolvePathNoCase(path).c_str(), "rb");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// The texture slot of each material: the first texture of a player-colour
// run stands for the run and takes the player's variant; slot 100 where no
// texture was loaded.
bool loadMaterialSlots(const ObjectPayload& payload, const char* name, int32_t playerColour, int32_t textureKind,
                       std::vector<int32_t>& slots, char* errorText, int32_t errorTextSize) {
    // At least one slot is kept, so material 0 maps somewhere even without textures.
    slots.assign(std::max<std::size_t>(payload.textures.size(), 1), kFirstEffectSlot);
    for (std::size_t i = 0; i < payload.textures.size(); ++i) {
        const ObjectTextureName& texture = payload.textures[i];
        if (texture.tag == 0) {
            slots[i] = loadEffectTexture(texture.name.c_str(), textureKind);
            if (slots[i] >= 0) continue;
            putText(errorText, errorTextSize, "object %s, can't load Textur %s 2", name, texture.name.c_str());
            return false;
        }
        if (texture.tag != playerColour + 1) continue;
        // The slot is counted back from the matching tag: playerColour 1 with the tag-2 texture at
        // index 4 writes slot 3.
        const std::size_t first = i - std::size_t(playerColour);
        slots[first] = loadEffectTexture(texture.name.c_str(), textureKind);
        if (slots[first] >= 0) continue;
        putText(errorText, errorTextSize, "object %s, can't load Textur %s", name, texture.name.c_str());
        return false;
    }
    return true;
}

}  // namespace

ObjectPart* loadObject(const char* name, char* errorText, int32_t errorTextSize, int32_t playerColour,
                       int32_t objectKind, int32_t textureKind, int32_t durations[7], float progressFrom,
                       float progressTo) {
    // The entry is found by objectKind and name in the object directory; a negative index means it
    // was not found.
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    const int32_t entry = findArchiveEntry(directory, objectKind, name);
    if (entry < 0) {
        putText(errorText, errorTextSize, "can't find object %s in database", name);
        return nullptr;
    }
    if (!archiveOpens(kObjectArchive)) {
        putText(errorText, errorTextSize, "can't open file %s", kObjectArchive);
        return nullptr;
    }
    std::vector<uint8_t> contents;
    ObjectPayload payload;
    if (!unpackArchiveEntry(kObjectArchive, directory.records[entry], contents) ||
        !readObjectPayload(contents, payload)) {
        putText(errorText, errorTextSize, "object %s, can't unpack", name);
        return nullptr;
    }
    std::vector<int32_t> slots;
    if (!loadMaterialSlots(payload, name, playerColour, textureKind, slots, errorText, errorTextSize)) return nullptr;

    // The header bytes count first, so the first update already shows more than progressFrom.
    std::size_t consumed = objectHeaderBytes(payload);
    const float total = static_cast<float>(contents.size());
    auto partBuilt = [&](const ObjectPartRecord& part) {
        consumed += objectPartBytes(part);
        if (progressFrom <= kLoadingScreenOff) return;
        // The caption is written into errorText, so the caller's buffer holds it after a
        // successful load.
        putText(errorText, errorTextSize, "load object %s", name);
        if (renderCalls.showLoadingScreen)
            renderCalls.showLoadingScreen(progressFrom + float(consumed) / total * (progressTo - progressFrom),
                                          errorText);
    };
    // partBuilt captures locals by reference, and buildObjectTree calls it while loadObject is
    // still running.
    return buildObjectTree(payload, name, kObjectArchive, slots, durations, errorText, errorTextSize, partBuilt);
}
