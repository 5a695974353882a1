// Tab "Kartentexturen": the two terrain tiles, their tools and the
// transition tiles.

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/window/form1.h"
#include "vedozerev/window/form1_support.h"

using namespace editor_window;

// Builds the tile tab in a fixed order: create the fields and buttons, arrange them as a file
// grid, a tool row, two previews and a copy group, then connect each button to its handler. The
// handlers use the member pointers set here, so this must run before any click can reach them.
QWidget* TForm1::makeTileTab() {
    auto* page = new QWidget;
    Edit1 = edit(page, "Edit1");
    Edit2 = edit(page, "Edit2");
    Edit3 = edit(page, "Edit3");
    Button1 = button(page, "Button1", "Durchsuchen");
    Button14 = button(page, "Button14", "Reload");
    Button12 = button(page, "Button12", "Durchsuchen");
    Button3 = button(page, "Button3", "Durchsuchen");
    Button2 = button(page, "Button2", "Speichern");
    Button4 = button(page, "Button4", "innen l\xf6schen");
    Button5 = button(page, "Button5", "Rand markieren");
    Button13 = button(page, "Button13", "Fortlaufend");
    Button15 = button(page, "Button15", "\xdc" "berg\xe4nge");
    Button31 = button(page, "Button31", "Rand f\xfcr Verzeichnis");

    auto* files = new QGridLayout;
    // Each row puts its caption in column 0 and its path field in column 1, with its buttons from
    // column 2 on. For example, the "Save:" row places Button3 in column 2 and Button2 in column
    // 3.
    const struct {
        const char* caption;
        QLineEdit* field;
        std::initializer_list<QPushButton*> buttons;
    } rows[] = {{"Bitmap 1", Edit1, {Button1, Button14}}, {"Bitmap 2", Edit3, {Button12}}, {"Save:", Edit2, {Button3, Button2}}};
    int row = 0;
    for (const auto& line : rows) {
        files->addWidget(label(page, line.caption), row, 0);
        files->addWidget(line.field, row, 1);
        int column = 2;
        for (QPushButton* b : line.buttons) files->addWidget(b, row, column++);
        ++row;
    }

    auto* copyBox = new QGroupBox(QStringLiteral("Copy Anschluss"), page);
    auto* copyRow = new QHBoxLayout(copyBox);
    Button6 = button(copyBox, "Button6", "oben");
    Button7 = button(copyBox, "Button7", "links oben");
    Button8 = button(copyBox, "Button8", "links unten");
    Button9 = button(copyBox, "Button9", "unten");
    Button10 = button(copyBox, "Button10", "rechts unten");
    Button11 = button(copyBox, "Button11", "rechts oben");
    for (QPushButton* side : {Button6, Button7, Button8, Button9, Button10, Button11}) copyRow->addWidget(side);

    auto* tools = new QHBoxLayout;
    for (QPushButton* b : {Button4, Button5, Button13, Button15, Button31}) tools->addWidget(b);

    Image1 = image(page, "Image1");
    Image2 = image(page, "Image2");
    auto* images = new QHBoxLayout;
    images->addWidget(imageBox(page, "Bitmap 1 (Save)", Image1));
    images->addWidget(imageBox(page, "Bitmap 2", Image2));
    images->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(files);
    layout->addLayout(tools);
    layout->addLayout(images);
    layout->addWidget(copyBox);
    layout->addStretch();

    // Both browse buttons share Button1Click and pass themselves as the sender, which is how the
    // handler tells bitmap 1 from bitmap 2.
    for (QPushButton* browse : {Button1, Button12}) onClick(browse, [this, browse] { Button1Click(browse); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button14, [this] { Button14Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button4, [this] { Button4Click(); });
    onClick(Button5, [this] { Button5Click(); });
    onClick(Button6, [this] { Button6Click(); });
    onClick(Button7, [this] { Button7Click(); });
    onClick(Button8, [this] { Button8Click(); });
    onClick(Button9, [this] { Button9Click(); });
    onClick(Button10, [this] { Button10Click(); });
    onClick(Button11, [this] { Button11Click(); });
    // Button13 is connected to SpeedButton4Click, which runs makeTileSeamless on the tile.
    onClick(Button13, [this] { SpeedButton4Click(); });
    onClick(Button15, [this] { Button15Click(); });
    onClick(Button31, [this] { Button31Click(); });
    return page;
}

// Shared browse handler. It asks for a bitmap file first and then branches on the sender. A
// cancelled dialog (empty path) or a failed load returns before any field or preview changes. A
// sender that matches no branch does nothing after the dialog.
void TForm1::Button1Click(QObject* sender) {
    const std::string path = openFile(kBitmapFilter);
    if (path.empty()) return;
    if (sender == Button1 || sender == Button12) {
        const bool bitmap1 = sender == Button1;
        if (!loadTileBitmap(path.c_str(), bitmap1)) return;
        (bitmap1 ? Edit1 : Edit3)->setText(shownPath(path));
        // Loading bitmap 1 also copies its path into the save field, so Speichern writes back to
        // the loaded file unless a different target is chosen first.
        if (bitmap1) Edit2->setText(shownPath(path));
        drawBitmap(bitmap1);
    } else if (sender == Button18) {
        // Button18 takes its texture type from RadioGroup2's checked id, while Button20 always
        // passes textureTypeAll.
        if (!loadBitmapFile(path.c_str(), false, RadioGroup2->checkedId())) return;
        Edit4->setText(shownPath(path));
        sizeTexturePreviews();
        drawBitmap2(false);
    } else if (sender == Button20) {
        if (!loadBitmapFile(path.c_str(), true, textureTypeAll)) return;
        Edit5->setText(shownPath(path));
        drawBitmap2(true);
    }
}

// Only picks the save target and shows it in Edit2; nothing is written until Button2Click runs. A
// cancelled dialog leaves Edit2 unchanged.
void TForm1::Button3Click() {
    FileDialogRequest request;
    request.filter = kBitmapFilter;
    request.save = true;
    request.defaultExtension = "bmp";
    request.confirmOverwrite = true;
    std::string chosen;
    if (!showFileDialog(request, chosen)) return;
    enterFolderOf(chosen);
    Edit2->setText(shownPath(chosen));
}

// Reloads bitmap 1 from the path in Edit1, which replaces any changes the tools have made to it.
void TForm1::Button14Click() {
    if (loadTileBitmap(pathOf(Edit1).c_str(), true)) drawBitmap(true);
}

void TForm1::Button2Click() { saveTile(pathOf(Edit2).c_str()); }

// The tile tools all redraw only the bitmap 1 preview, and only when the operation reports
// success.
void TForm1::Button4Click() {
    if (clearTileInside()) drawBitmap(true);
}

void TForm1::Button5Click() {
    if (markTileBorder()) drawBitmap(true);
}

// side is one of the six tileSide constants used by the copy buttons. Image1 is redrawn only when
// copyNeighbourSide returns true.
void TForm1::copySide(int32_t side) {
    if (copyNeighbourSide(side)) drawBitmap(true);
}

void TForm1::Button6Click() { copySide(tileSideTop); }
void TForm1::Button7Click() { copySide(tileSideUpperLeft); }
void TForm1::Button8Click() { copySide(tileSideLowerLeft); }
void TForm1::Button9Click() { copySide(tileSideBottom); }
void TForm1::Button10Click() { copySide(tileSideLowerRight); }
void TForm1::Button11Click() { copySide(tileSideUpperRight); }

void TForm1::SpeedButton4Click() {
    if (makeTileSeamless()) drawBitmap(true);
}

// The chosen file only selects a folder, which enterFolderOf returns. Transition tiles are written
// there from the Edit1 and Edit3 paths, and the callback redraws bitmap 1 and repaints Image1
// immediately.
void TForm1::Button15Click() {
    const std::string chosen = openFile(kBitmapFilter);
    if (chosen.empty()) return;
    writeTransitionTiles(enterFolderOf(chosen), pathOf(Edit1).c_str(), pathOf(Edit3).c_str(), [this] {
        drawBitmap(true);
        Image1->repaint();
    });
}

// Uses the same folder pick as Button15Click. markBorderOfFolder gets that folder and a callback
// that redraws bitmap 1 and repaints Image1.
void TForm1::Button31Click() {
    const std::string chosen = openFile(kBitmapFilter);
    if (chosen.empty()) return;
    markBorderOfFolder(enterFolderOf(chosen), [this] {
        drawBitmap(true);
        Image1->repaint();
    });
}

// Does nothing until the matching bitmap has loaded, so an unloaded preview keeps its previous
// content. Loaded tiles are shown at kTileSide by kTileSide pixels.
void TForm1::drawBitmap(bool bitmap1) {
    if (!(bitmap1 ? editorTiles.bitmap1Loaded : editorTiles.bitmap2Loaded)) return;
    showPixels(bitmap1 ? Image1 : Image2, tilePreviewPixels(bitmap1), kTileSide, kTileSide);
}
