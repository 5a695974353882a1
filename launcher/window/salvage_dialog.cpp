/*
 * Builds the salvage dialog with two export buttons and a button that closes it with code 2. Each
 * export asks for a save path through chooseFile and writes with writeResults or exportSurvivors.
 * A confirmation text appears only when that write reports success, and cancelling the file dialog
 * does nothing.
 */
#include "launcher/window/salvage_dialog.h"

#include <QPushButton>

#include <string>

#include "datafiles/datafiles.h"
#include "launcher/window/launcher_windows.h"
#include "platform/dialogs.h"
#include "platform/messagebox.h"
#include "platform/qt/qt_texts.h"

namespace {

// Returns showFileDialog's result for a save dialog that asks before overwriting a file, with the
// given extension as the default.
bool chooseFile(const char* title, const char* filter, const char* extension, std::string& path) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.save = true;
    request.defaultExtension = extension;
    request.confirmOverwrite = true;
    return showFileDialog(request, path);
}

}  // namespace

TsalvageDlg::TsalvageDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("salvageDlg"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setFixedSize(260, 130);
    Button1 = named(new QPushButton(this), "Button1");
    Button1->setGeometry(10, 10, 240, 28);
    Button2 = named(new QPushButton(this), "Button2");
    Button2->setGeometry(10, 46, 240, 28);
    // The 'Weiter' button leaves through done(2), the same code that Cancel uses in the other
    // launcher dialogs.
    CancelBtn = named(new QPushButton(QStringLiteral("Weiter"), this), "CancelBtn");
    CancelBtn->setGeometry(150, 94, 100, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
}

void TsalvageDlg::FormCreate() { Language(); }

void TsalvageDlg::Language() {
    CancelBtn->setText(latin1(interfaceTextOf(480)));
    Button1->setText(latin1(interfaceTextOf(541)));
    Button2->setText(latin1(interfaceTextOf(540)));
}

void TsalvageDlg::Button1Click() {
    std::string path;
    if (!chooseFile("Choose a file for salvage-data.", "Salvage text (*.txt)|*.txt|Alle Dateien (*.*)|*.*", "txt",
                    path))
        return;
    // A failed write shows no message here.
    if (writeResults(path.c_str())) showMessageBox(kProgramTitle, interfaceTextOf(542));
}

void TsalvageDlg::Button2Click() {
    std::string path;
    if (!chooseFile("Choose a file for unit list.", "Unit List (*.unl)|*.unl|Alle Dateien (*.*)|*.*", "unl", path))
        return;
    if (exportSurvivors(path.c_str())) showMessageBox(kProgramTitle, interfaceTextOf(543));
}
