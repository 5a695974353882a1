// Tab "Sounds": WAV files stored as they are, and removed again.

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "vedozerev/vedozerev.h"
#include "vedozerev/window/form1.h"
#include "vedozerev/window/form1_support.h"

using namespace editor_window;

QWidget* TForm1::makeSoundTab() {
    auto* page = new QWidget;
    Edit8 = edit(page, "Edit8");
    Button41 = button(page, "Button41", "Durchsuchen");
    Button42 = button(page, "Button42", "Hinzuf\xfcgen");
    Button43 = button(page, "Button43", "L\xf6schen");
    // Deleting stays disabled until a row of the sound list has been clicked.
    Button43->setEnabled(false);
    ListBox5 = listBox(page, "ListBox5");

    auto* file = new QHBoxLayout;
    file->addWidget(label(page, "Sound"));
    file->addWidget(Edit8, 1);
    file->addWidget(Button41);
    file->addWidget(Button42);
    auto* list = new QHBoxLayout;
    list->addWidget(ListBox5, 1);
    list->addWidget(Button43, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(file);
    layout->addLayout(list, 1);

    onClick(Button41, [this] { Button41Click(); });
    onClick(Button42, [this] { Button42Click(); });
    onClick(Button43, [this] { Button43Click(); });
    connect(ListBox5, &QListWidget::itemClicked, this, [this] { run([this] { ListBox5Click(); }); });
    return page;
}

void TForm1::Button41Click() {
    const std::string path = openFile(kWavFilter);
    // A cancelled dialog leaves the field unchanged.
    if (!path.empty()) Edit8->setText(shownPath(path));
}

void TForm1::Button42Click() {
    // The file named in Edit8 goes to the core, and the list is rebuilt only when the core reports
    // success.
    if (addSoundFile(pathOf(Edit8).c_str())) refreshSoundList();
}

// Clicking a row only enables deleting; Button43Click reads the selection itself.
void TForm1::ListBox5Click() { Button43->setEnabled(true); }

void TForm1::Button43Click() {
    // The list map gives the directory index, and no selected row maps to -1, which deletes
    // nothing.
    const int32_t index = selectedEntry(ListBox5, editorListMaps.soundListMap);
    if (index >= 0 && deleteSound(index)) refreshSoundList();
}
