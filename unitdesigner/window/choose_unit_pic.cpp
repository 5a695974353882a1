// The picture and model choosers of the unit editor.

#include "unitdesigner/window/choose_unit_pic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <strings.h>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "unitdesigner/window/designer_texts.h"
#include "unitdesigner/window/show_unit.h"

using namespace designer_texts;

namespace {

// Two modal choosers for the unit editor. TchoosePic lists the names in the texture directory
// whose kind is kUnitPictureKind and previews the selected entry. pictureListIndexes maps each
// list row back to its directory index. TModellDlg lists the unit-kind names from the object
// directory and keeps only the names. Both dialogs close with done(1) for OK and done(2) for
// cancel.
constexpr int32_t kUnitPictureKind = 5;

// Builds the shared OK and cancel row, pushed to the right by a stretch. The buttons are returned
// through the reference parameters.
QHBoxLayout* okCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel) {
    ok = named(new QPushButton(QStringLiteral("OK"), dialog), "OKBtn");
    cancel = named(new QPushButton(QStringLiteral("Abbrechen"), dialog), "CancelBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

}  // namespace

TchoosePic::TchoosePic(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("choosePic"));
    setWindowTitle(QStringLiteral("W\u00e4hlen Sie das Bild der Einheit"));
    setModal(true);
    ListBox1 = named(new QListWidget(this), "ListBox1");
    Image1 = named(new QLabel(this), "Image1");
    Image1->setFixedSize(112, 152);
    auto* top = new QHBoxLayout;
    top->addWidget(ListBox1, 1);
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(okCancel(this, OKBtn, CancelBtn));
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

// Both lists are cleared together, so row i always maps to pictureListIndexes[i]. The name match
// ignores case. If several names match, the last one is selected. With no match, the row stays at
// -1 and no preview is shown.
void TchoosePic::fillPictureList(const char* current) {
    ListBox1->clear();
    pictureListIndexes.clear();
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    int currentLine = -1;
    for (int32_t i = 0; i < directory.count; ++i) {
        if (directory.kinds[i] != kUnitPictureKind) continue;
        if (strcasecmp(directory.names[i], current) == 0) currentLine = ListBox1->count();
        ListBox1->addItem(latin1(directory.names[i]));
        pictureListIndexes.push_back(i);
    }
    ListBox1->setCurrentRow(currentLine);
    // Calls the preview directly so the image follows the selected row after refilling, not only
    // after a row-change signal.
    ListBox1Click();
}

void TchoosePic::ListBox1Click() {
    const int line = ListBox1->currentRow();
    // Guards against row -1 and against rows beyond the index list.
    if (line < 0 || line >= static_cast<int>(pictureListIndexes.size())) return;
    showPictureEntry(pictureListIndexes[static_cast<std::size_t>(line)], Image1);
}

void TchoosePic::OKBtnClick() { done(1); }
void TchoosePic::CancelBtnClick() { done(2); }

TModellDlg::TModellDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ModellDlg"));
    setWindowTitle(QStringLiteral("Bitte w\u00e4hlen Sie das Modell"));
    setModal(true);
    ListBox1 = named(new QListWidget(this), "ListBox1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(okCancel(this, OKBtn, CancelBtn));
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TModellDlg::fillModelList() {
    ListBox1->clear();
    const ArchiveDirectory& directory = archiveDirectories.objectDirectory;
    // Rows follow directory order, but no directory index is kept for them as the picture list
    // does.
    for (int32_t i = 0; i < directory.count; ++i)
        if (directory.kinds[i] == objectKindUnit) ListBox1->addItem(latin1(directory.names[i]));
}

void TModellDlg::OKBtnClick() { done(1); }
void TModellDlg::CancelBtnClick() { done(2); }
