// Tab "Objekttexturen": importing pictures, the texture list and viewer,
// deleting, renaming, retyping and exporting entries.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "datafiles/datafiles_state.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/vedozerev_state.h"
#include "vedozerev/window/form1.h"
#include "vedozerev/window/form1_support.h"

using namespace editor_window;

QWidget* TForm1::makeTextureTab() {
    auto* page = new QWidget;
    Edit4 = edit(page, "Edit4");
    Edit5 = edit(page, "Edit5");
    Button18 = button(page, "Button18", "Durchsuchen");
    Button20 = button(page, "Button20", "Durchsuchen");
    Button19 = button(page, "Button19", "Import mit Alphamap");
    Button16 = button(page, "Button16", "Import ohne Alphamap");
    // The mask "9999" allows at most four digits, and the core reads the text as the alpha value
    // for imports without an alpha map.
    MaskEdit1 = edit(page, "MaskEdit1", "255");
    MaskEdit1->setInputMask(QStringLiteral("9999"));
    // The text is set again after the mask is applied, so the field reads 255 under the mask.
    MaskEdit1->setText(QStringLiteral("255"));
    MaskEdit1->setFixedWidth(60);
    Button21 = button(page, "Button21", "Importiere Verzeichnis");
    Button23 = button(page, "Button23", "L\xf6schen");
    // Deleting stays disabled until ListBox1Click has shown an entry.
    Button23->setEnabled(false);
    Button25 = button(page, "Button25", "Umbenennen");
    Button24 = button(page, "Button24", "Hintergrund");
    Button17 = button(page, "Button17", "Export");
    ListBox1 = listBox(page, "ListBox1");

    QGroupBox* showBox = nullptr;
    // Besides filtering the list, the checked "Zeige" id is the texture type that all three
    // imports pass to the core.
    RadioGroup2 = radioGroup(page, showBox, "RadioGroup2", "Zeige",
                             {"Einheitentexturen", "Objekttexturen", "Bodentexturen", "Waffenbilder", "sonstige Texturen",
                              "Einheitenbilder", "Schriftarten", "Alle Texturen"},
                             0);
    QGroupBox* typeBox = nullptr;
    // The ids follow the texture kinds. ListBox1Click checks the button of the viewed entry's
    // kind, and a click here retypes that entry.
    RadioGroup1 = radioGroup(page, typeBox, "RadioGroup1", "Textur-Typ",
                             {"Einheitentextur", "Objekttextur (Geb\xe4ude und Scenery)", "Bodentextur (immer 64*64)",
                              "Waffenbild", "sonstige Textur (Buttons usw.)", "Einheitenbild (immer 112*152, grau)",
                              "Schriftart"},
                             0);
    // Each preview starts at 256 x 256; RadioGroup2Click and sizeTexturePreviews resize them for
    // fonts and unit pictures.
    Image3 = image(page, "Image3");
    Image4 = image(page, "Image4");

    auto* files = new QGridLayout;
    files->addWidget(label(page, "Bitmap"), 0, 0);
    files->addWidget(Edit4, 0, 1);
    files->addWidget(Button18, 0, 2);
    files->addWidget(label(page, "Alpha"), 1, 0);
    files->addWidget(Edit5, 1, 1);
    files->addWidget(Button20, 1, 2);
    auto* imports = new QGridLayout;
    imports->addWidget(Button19, 0, 0);
    imports->addWidget(Button16, 0, 1);
    auto* alpha = new QHBoxLayout;
    alpha->addWidget(label(page, "Alpha:"));
    alpha->addWidget(MaskEdit1);
    alpha->addStretch();
    imports->addLayout(alpha, 1, 0);
    imports->addWidget(Button21, 1, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(files);
    left->addLayout(imports);
    auto* images = new QHBoxLayout;
    images->addWidget(imageBox(page, "Bitmap (Save)", Image3));
    images->addWidget(imageBox(page, "Bitmap mit Alpha", Image4));
    left->addLayout(images);
    left->addStretch();

    auto* entryButtons = new QGridLayout;
    entryButtons->addWidget(Button23, 0, 0);
    entryButtons->addWidget(Button25, 0, 1);
    entryButtons->addWidget(Button24, 1, 0);
    entryButtons->addWidget(Button17, 1, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(showBox);
    right->addWidget(ListBox1, 1);
    right->addWidget(typeBox);
    right->addLayout(entryButtons);

    auto* rightColumn = new QWidget(page);
    rightColumn->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    rightColumn->setFixedWidth(258);
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(left);
    layout->addWidget(rightColumn);

    // Both browse buttons share Button1Click, which tells the bitmap field and the alpha field
    // apart by the button it is given.
    for (QPushButton* browse : {Button18, Button20}) onClick(browse, [this, browse] { Button1Click(browse); });
    onClick(Button19, [this] { Button19Click(); });
    onClick(Button16, [this] { Button16Click(); });
    onClick(Button21, [this] { Button21Click(); });
    onClick(Button23, [this] { Button23Click(); });
    onClick(Button25, [this] { Button25Click(); });
    onClick(Button24, [this] { Button24Click(); });
    onClick(Button17, [this] { Button17Click(); });
    // The entry is viewed however the current line changes, by mouse or keys.
    connect(ListBox1, &QListWidget::currentItemChanged, this, [this] { run([this] { ListBox1Click(); }); });
    connect(RadioGroup2, &QButtonGroup::idClicked, this, [this](int) { run([this] { RadioGroup2Click(); }); });
    // Only the user's click retypes: the viewer sets the group to show a type.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int type) { run([this, type] { RadioGroup1Click(type); }); });
    return page;
}

void TForm1::Button19Click() {
    // Only the bitmap path in Edit4 is passed, together with the "Zeige" type. The list is
    // refreshed only on success.
    if (importTextureWithAlphaMap(pathOf(Edit4).c_str(), RadioGroup2->checkedId())) refreshTextureList();
}

void TForm1::Button16Click() {
    if (importTextureWithoutAlphaMap(pathOf(Edit4).c_str(), RadioGroup2->checkedId(),
                                     latin1Bytes(MaskEdit1->text())))
        refreshTextureList();
}

void TForm1::Button21Click() {
    // The log is cleared before the dialog, so a cancelled dialog also leaves it empty.
    clearLog();
    const std::string chosen = openFile(kBitmapFilter);
    if (chosen.empty()) return;
    // The whole folder of the chosen file is imported, not only that file, with the "Zeige" type
    // and the alpha value from MaskEdit1. The list is refreshed whatever the import does.
    importTextureDirectory(enterFolderOf(chosen), RadioGroup2->checkedId(), latin1Bytes(MaskEdit1->text()));
    refreshTextureList();
}

void TForm1::drawBitmap2(bool alphaView) {
    int32_t width = 0, height = 0;
    // previewPixels fills width and height for the pixels it returns. The flag picks the alpha
    // view for Image4 and the plain view for Image3.
    const std::vector<uint8_t> pixels = previewPixels(alphaView, width, height);
    showPixels(alphaView ? Image4 : Image3, pixels, width, height);
}

// With "Zeige" on fonts the previews show the picture unscaled.
void TForm1::sizeTexturePreviews() {
    if (RadioGroup2->checkedId() != textureTypeFont) return;
    for (QLabel* preview : {Image3, Image4})
        preview->setFixedSize(std::max(editorTexture.textureWidth, 1), std::max(editorTexture.textureHeight, 1));
}

void TForm1::ListBox1Click() {
    const int32_t index = selectedEntry(ListBox1, editorListMaps.textureListMap);
    // Nothing changes unless the core could view the entry, so the previews keep the last texture
    // when viewing fails.
    if (index < 0 || !viewTexture(index)) return;
    const ArchiveDirectory& directory = archiveDirectories.textureDirectory;
    // The entry's name plus ".bmp" becomes the bitmap field, and Button25Click strips that
    // extension again before renaming.
    Edit4->setText(latin1(std::string(directory.names[index]) + ".bmp"));
    // The previews are sized after viewTexture, so in font mode they take the new texture's size.
    sizeTexturePreviews();
    drawBitmap2(false);
    drawBitmap2(true);
    Button23->setEnabled(true);
    // A kind with no button leaves the previous check as it was. setChecked does not emit
    // idClicked, so this does not retype the entry.
    if (QAbstractButton* type = RadioGroup1->button(directory.kinds[index])) type->setChecked(true);
}

void TForm1::RadioGroup2Click() {
    refreshTextureList();
    const int shown = RadioGroup2->checkedId();
    // Fonts are shown at the size of the texture last viewed. Unit pictures get 189 x 256, which
    // keeps the 112 x 152 ratio at a height of 256 (112 × 256 / 152 ≈ 188.6). All other types get
    // 256 x 256.
    const QSize size = shown == textureTypeFont ? QSize(std::max(editorTexture.textureWidth, 1),
                                                        std::max(editorTexture.textureHeight, 1))
                       : shown == textureTypeUnitPicture ? QSize(189, 256)
                                                         : QSize(256, 256);
    for (QLabel* preview : {Image3, Image4}) preview->setFixedSize(size);
}

void TForm1::RadioGroup1Click(int type) {
    const int32_t index = selectedEntry(ListBox1, editorListMaps.textureListMap);
    // Only the selected entry is retyped. The list is not refreshed here, so the entry stays in
    // the current category's list.
    if (index >= 0) retypeTexture(index, type);
}

void TForm1::Button23Click() {
    const int32_t index = selectedEntry(ListBox1, editorListMaps.textureListMap);
    // The list map gives the directory index, and that index selects the archive record; after
    // removal the directory is read again before the list is rebuilt.
    if (index < 0 || !removeArchiveEntry(kTextureArchive, archiveDirectories.textureDirectory.records[index])) return;
    rescanTextureArchive();
    refreshTextureList();
}

void TForm1::Button25Click() {
    const int32_t index = selectedEntry(ListBox1, editorListMaps.textureListMap);
    if (index < 0) return;
    // Everything from the first ".bmp" on goes, as typed: "stein.BMP" stays.
    std::string name = latin1Bytes(Edit4->text());
    const std::size_t extension = name.find(".bmp");
    if (extension != std::string::npos) name.erase(extension);
    // A name must be at least one byte shorter than kArchiveNameSize, since it goes to the core
    // zero-terminated.
    if (name.size() >= kArchiveNameSize) {
        showMessageBox(kEditorCaption, "Name zu lang!");
        return;
    }
    if (!renameArchiveEntry(kTextureArchive, archiveDirectories.textureDirectory.records[index], name.c_str())) return;
    rescanTextureArchive();
    refreshTextureList();
}

void TForm1::Button24Click() {
    auto& background = editorTexture.previewBackground;
    // The dialog starts at the current background colour. A cancelled dialog leaves that colour
    // unchanged.
    DialogColour colour{background.red, background.green, background.blue};
    if (!chooseColour(colour)) return;
    background = {colour.red, colour.green, colour.blue};
    // Only the alpha view is redrawn after the colour changes.
    drawBitmap2(true);
}

void TForm1::Button17Click() {
    // A save dialog for bitmaps that adds the ".bmp" extension when none is typed and asks before
    // overwriting.
    FileDialogRequest request;
    request.filter = kBitmapFilter;
    request.save = true;
    request.defaultExtension = "bmp";
    request.confirmOverwrite = true;
    std::string chosen;
    if (!showFileDialog(request, chosen)) return;
    // The target's folder becomes the working folder, as it does after the open dialogs.
    enterFolderOf(chosen);
    writeBmpFile(chosen.c_str());
}
