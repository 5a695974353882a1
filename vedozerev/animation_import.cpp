// The unit animation import: the waiting, walking and firing motions of a
// unit come from separate ASE files whose meshes carry the names of the
// unit model's parts. Each animated mesh becomes an appendix record for its
// part and the motion's slot; the entry is rewritten in place with its parts,
// textures, other animations and firing points as they were.

#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/ase_support.h"

#include "datafiles/datafiles_state.h"

#include <algorithm>

namespace {

// "drei Felder vorwärts" cuts its 120 frames into three steps of this many.
constexpr int32_t kStepFrames = 40;

enum AnimationSlot : int32_t {
    slotWarten = 0,
    slotEinFeld = 1,
    slotDreiFelderErster = 2,
    slotFeuern = 5,
};

void storeAnimation(ObjectPayload& object, const std::string& partName, int32_t slot, const Keyframe* frames) {
    for (PartAnimation& animation : object.animations) {
        if (animation.slot == slot && equalNoCase(animation.partName, partName)) {
            animation.frames.assign(frames, frames + kKeyframesPerAnimation);
            return;
        }
    }
    PartAnimation& added = object.animations.emplace_back();
    added.partName = partName;
    added.slot = slot;
    added.frames.assign(frames, frames + kKeyframesPerAnimation);
}

void storeMotion(ObjectPayload& object, const std::string& partName, AnimationMotion motion, AseKeyframes& keys) {
    Keyframe* frames = keys.frames;
    switch (motion) {
        case AnimationMotion::warten:
            storeAnimation(object, partName, slotWarten, frames);
            break;
        case AnimationMotion::einFeldVorwaerts:
            storeAnimation(object, partName, slotEinFeld, frames);
            break;
        case AnimationMotion::feuern:
            storeAnimation(object, partName, slotFeuern, frames);
            break;
        case AnimationMotion::dreiFelderVorwaerts:
            // Each step stands at the start of its record; the frames after
            // it are whatever the buffer holds at that moment.
            for (int32_t step = 0; step < 3; ++step) {
                if (step > 0)
                    std::copy(frames + step * kStepFrames, frames + (step + 1) * kStepFrames, frames);
                storeAnimation(object, partName, slotDreiFelderErster + step, frames);
            }
            break;
    }
}

}  // namespace

bool addUnitAnimations(ObjectPayload& object, std::span<const uint8_t> bytes, AnimationMotion motion,
                       bool invertRotation) {
    AseText ase{bytes};
    std::string line;
    std::string message;
    while (skipToKey(ase, "*GEOMOBJECT", line)) {
        AseNode node;
        AseKeyframes keyframes;
        bool animated = false;
        int32_t unusedMaterial = 0;
        if (!readNodeNames(ase, node, message) || !readNodeTransform(ase, node, message) ||
            !readNodeAnimationAndMaterial(ase, node, node.position, invertRotation, false, keyframes, animated,
                                          unusedMaterial, message)) {
            if (!refusedForLongLine(ase)) showEditorMessage(message);
            return false;
        }
        if (animated) storeMotion(object, node.name, motion, keyframes);
    }
    return !refusedForLongLine(ase);
}

bool importUnitAnimation(int32_t objectIndex, const char* animationPath, AnimationMotion motion, bool invertRotation,
                         const ProgressCallback& progress) {
    reportStep(progress, "Kopiere Anfang");
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    if (objectIndex < 0 || objectIndex >= directory.count) return false;
    reportStep(progress, "Lade Objekt");
    ObjectPayload object;
    if (!loadUnitObject(objectIndex, object)) return false;
    object.level = objectLevelFiring;
    reportStep(progress, "Lade alte Animationen");
    // The firing points travel inside the payload; the table and its grid
    // start empty, and "--> Holen -->" shows the stored points again.
    firingPointTable = FiringPointTable{};

    reportStep(progress, "Lade neue Animationen");
    std::vector<uint8_t> ase;
    if (!readAseFile(animationPath, ase)) return false;
    if (!addUnitAnimations(object, ase, motion, invertRotation)) return false;

    return storeUnitObject(objectIndex, object, progress);
}
