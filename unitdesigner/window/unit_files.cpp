// The unit editor's single-unit files and its choice of picture and model.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstring>
#include <string>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "rules/slot_queries.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/window/build_units.h"
#include "unitdesigner/window/choose_unit_pic.h"
#include "unitdesigner/window/designer_state.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/show_unit.h"

using namespace designer_texts;

namespace {

constexpr const char* kUnitFileFilter = "Quelvandor Einheit (*.kue)|*.kue|Alle Dateien (*.*)|*.*";
constexpr int32_t kUnitPictureKind = 5;

FileDialogRequest unitFileDialog(bool save) {
    FileDialogRequest request;
    request.title = "Name der Exportdatei";
    request.filter = kUnitFileFilter;
    request.save = save;
    request.defaultExtension = "kue";
    request.confirmOverwrite = save;
    return request;
}

// A text in the language the game was set to.
std::string wording(const char* german, const char* english) {
    return gameSetupNames.language == languageEnglish ? english : german;
}

template <std::size_t N>
bool terminated(const char (&field)[N]) {
    return std::memchr(field, 0, N) != nullptr;
}

// Why a record from a file cannot be edited, or empty when it can: the
// construction tables must be readable with it (a kind the editor makes, a
// tonnage the new-design panel allows for it, an engine of 0 to 400, a
// technology of the table) and its values those of a design (movement,
// heat sinks the tonnage can carry, armour, known parts, ended names).
std::string designFault(const UnitRecord& unit) {
    if (unit.kind < kUnitMech || unit.kind > kUnitBuilding)
        return wording("eine Einheitenart, die der Editor nicht baut", "a kind of unit the editor does not build");
    const TonnageRange range = designTonnageRange(unit.kind);
    if (unit.tonnage < range.least || unit.tonnage > range.most)
        return wording("eine Tonnage au\xDF" "erhalb der Grenzen", "a tonnage outside the limits");
    if (unit.techBase < 0 || unit.techBase > 2) return wording("eine unbekannte Technik", "an unknown technology");
    if (unit.walkPoints < 0 || unit.jumpPoints < 0 ||
        (unit.kind != kUnitBuilding && (getEngineRating(unit) < 0 || getEngineRating(unit) > 400)))
        return wording("Bewegungspunkte, die kein Reaktor gibt", "movement points no engine gives");
    if (unit.heatSinks < 0 || unit.heatSinks > 2 * (unit.tonnage + 10))
        return wording("mehr W\xE4rmetauscher, als die Tonnage tr\xE4gt", "more heat sinks than the tonnage carries");
    for (const int32_t points : unit.armour)
        if (points < 0 || points > 999) return wording("ung\xFCltige Panzerung", "impossible armour");
    bool knownParts = true;
    walkSlots(unit, [&](const CriticalSlot& slot) { knownParts = knownParts && slot.item >= 0 && slot.item < kItemNameCount; });
    if (!knownParts) return wording("ein unbekanntes Bauteil", "an unknown part");
    if (!terminated(unit.typeName) || !terminated(unit.pilotName) || !terminated(unit.modelName) ||
        !terminated(unit.pictureName))
        return wording("ein Name ohne Ende", "a name without its end");
    return "";
}

// The entry of the kind whose name is most like the design's; with no name
// alike, the first of the kind; none without one.
int32_t mostSimilarEntry(const ArchiveDirectory& directory, int32_t kind, const char* designName) {
    int32_t best = -1;
    int32_t bestScore = 0;
    int32_t first = -1;
    for (int32_t i = 0; i < directory.count; ++i) {
        if (directory.kinds[i] != kind) continue;
        if (first < 0) first = i;
        const int32_t score = nameSimilarity(directory.names[i], designName);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best >= 0 ? best : first;
}

template <std::size_t N>
void setName(char (&field)[N], const char* name) {
    std::memset(field, 0, N);
    std::strncpy(field, name, N - 1);
}

}  // namespace

void TbuildAUnit::Button3Click() {
    if (noDesign) return;
    std::string path;
    if (!showFileDialog(unitFileDialog(true), path)) return;
    if (writeUnitExportFile(path.c_str(), workingUnit())) showMessageBox(interfaceTextOf(31), interfaceTextOf(472));
}

void TbuildAUnit::Button10Click() {
    if (designerState.refitMode) {
        leaveRefit(false);
        return;
    }
    std::string path;
    if (!showFileDialog(unitFileDialog(false), path)) return;
    UnitRecord read{};
    std::string why;
    if (!readUnitExportFile(path.c_str(), read, &why)) why = wording("keine ganze Einheit", "no whole unit");
    else why = designFault(read);
    if (!why.empty()) {
        showMessageBox(interfaceTextOf(31), wording("Die Datei wurde nicht geladen:\n", "The file was not loaded:\n") +
                                                path + "\n" + why);
        return;
    }
    workingUnit() = read;
    // The flags come from the file; only the double heat sinks are worked out.
    const uint8_t userMade = read.statusMarks[kMarkEditorDesign];
    const uint8_t changed = read.statusMarks[kMarkDesignChanged];
    openDesign();
    workingUnit().statusMarks[kMarkEditorDesign] = userMade;
    workingUnit().statusMarks[kMarkDesignChanged] = changed;
}

void TbuildAUnit::Button11Click() {
    TchoosePic chooser(this);
    char current[sizeof workingUnit().pictureName];
    std::memcpy(current, workingUnit().pictureName, sizeof current);
    current[sizeof current - 1] = '\0';
    chooser.fillPictureList(current);
    if (chooser.exec() == 1 && chooser.ListBox1->currentItem())
        setName(workingUnit().pictureName, latin1Bytes(chooser.ListBox1->currentItem()->text()).c_str());
    showWorkingRecord();
}

void TbuildAUnit::Button12Click() {
    TModellDlg chooser(this);
    chooser.fillModelList();
    // Only a line the user picked counts: the list gives its first line the
    // focus without choosing it.
    if (chooser.exec() == 1 && !chooser.ListBox1->selectedItems().isEmpty())
        setName(workingUnit().modelName, latin1Bytes(chooser.ListBox1->selectedItems().first()->text()).c_str());
    Label22->setText(latin1(workingUnit().modelName));
}

void TbuildAUnit::Button13Click() {
    if (noDesign) return;
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    const int32_t found = mostSimilarEntry(directory, kUnitPictureKind, workingUnit().typeName);
    if (found >= 0) setName(workingUnit().pictureName, directory.names[found]);
    showWorkingRecord();
}

void TbuildAUnit::Button14Click() {
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    const int32_t found = mostSimilarEntry(directory, objectKindUnit, workingUnit().typeName);
    if (found >= 0) setName(workingUnit().modelName, directory.names[found]);
    Label22->setText(latin1(workingUnit().modelName));
}
