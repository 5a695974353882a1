// The unit object an animation or firing-point command works on, read from
// its entry in DATA\Objects.dat through the game's own payload reader and
// written back in place: what the game would refuse to load is refused
// before anything is rewritten.

#include "vedozerev/vedozerev.h"
#include "vedozerev/ase_support.h"

#include "datafiles/datafiles_state.h"
#include "platform/messagebox.h"

void showEditorMessage(const std::string& text) { showMessageBox(kEditorCaption, text); }

void reportStep(const ProgressCallback& progress, const char* step, std::size_t blanks) {
    if (progress) progress(step + std::string(blanks, ' '));
}

bool loadUnitObject(int32_t objectIndex, ObjectPayload& object) {
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    if (objectIndex < 0 || objectIndex >= directory.count) return false;
    std::vector<uint8_t> contents;
    if (!unpackArchiveEntry(editorArchivePath(kObjectArchive).c_str(), directory.records[objectIndex], contents))
        return false;
    if (contents.empty() || contents[0] < objectLevelUnit || contents[0] > objectLevelFiring) return false;
    std::string reason;
    if (!readObjectPayload(contents, object, &reason)) {
        showEditorMessage(formatMessage("Objekt %s ist fehlerhaft: %s", directory.names[objectIndex], reason.c_str()));
        return false;
    }
    return true;
}

bool storeUnitObject(int32_t objectIndex, const ObjectPayload& object, const ProgressCallback& progress) {
    reportStep(progress, "Packe das Ganze");
    std::vector<uint8_t> payload;
    std::string reason;
    if (!writeObjectPayload(object, payload, &reason)) {
        showEditorMessage("Objekt kann nicht gespeichert werden: " + reason);
        return false;
    }
    if (!replaceArchiveEntry(kObjectArchive, archiveDirectories.objectDirectory.records[objectIndex], payload))
        return false;
    showMessageBox(kEditorCaption, kConfirmation);
    reportStep(progress, "Warte");
    rescanObjectArchive();
    return true;
}
