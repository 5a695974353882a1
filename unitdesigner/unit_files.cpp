// The unit editor's single-unit files and its choice of picture and model.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstring>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "unitdesigner/build_units.h"
#include "unitdesigner/choose_unit_pic.h"
#include "unitdesigner/construction.h"
#include "unitdesigner/designer_state.h"
#include "unitdesigner/designer_texts.h"
#include "unitdesigner/show_unit.h"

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

// A record from a file is taken only when the construction tables can be
// read with it: a kind the editor makes, a tonnage the new-design panel
// allows for it, an engine of at most 400.
bool editableDesign(const UnitRecord& unit) {
    if (unit.kind < kUnitMech || unit.kind > kUnitBuilding) return false;
    const TonnageRange range = designTonnageRange(unit.kind);
    if (unit.tonnage < range.least || unit.tonnage > range.most) return false;
    return unit.kind == kUnitBuilding || getEngineRating(unit) <= 400;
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
    if (!readUnitExportFile(path.c_str(), read) || !editableDesign(read)) return;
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
