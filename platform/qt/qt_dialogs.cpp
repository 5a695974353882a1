/*
 * Installs Qt-based handlers behind the message-box, file-dialog, question and colour-dialog
 * hooks, and switches Qt's own built-in texts between German and English. The program's texts are
 * converted from Latin-1 bytes. File paths instead go through QFile's name encoding, so the chosen
 * path comes back in the file system's byte form. Each dialog is parented to the active window and
 * runs modally with exec.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTranslator>

#include "platform/dialogs.h"
#include "platform/messagebox.h"

namespace {

QString latin1(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

// "Text (*.bmp)|*.bmp|Alle (*.*)|*.*" becomes "Text (*.bmp);;Alle (*.*)": Qt
// shows the patterns in the texts.
QString qtFilter(const std::string& filter) {
    const QStringList parts = latin1(filter).split(QLatin1Char('|'));
    QStringList shown;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) shown << parts[i];
    return shown.join(QStringLiteral(";;"));
}

// Open mode accepts only existing files; save mode accepts any name. Cancelling, or accepting with
// nothing selected, returns false and leaves chosen untouched.
bool qtFileDialog(const FileDialogRequest& request, std::string& chosen) {
    QFileDialog dialog(QApplication::activeWindow(), latin1(request.title), QFile::decodeName(request.initialPath.c_str()),
                       qtFilter(request.filter));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(latin1(request.defaultExtension));
    if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
    return true;
}

}  // namespace

// The translator installed by the previous call is removed first, so calls never stack
// translators. Asking for English, or a failed German load, leaves Qt with no translator, which
// means its built-in English.
bool useGermanQtTexts(bool german) {
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (!german) return true;
    auto* loaded = new QTranslator;
    if (!loaded->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

void installQtDialogs() {
    // Above every window, the record sheet that stays on top included.
    setMessageBoxHandler([](const std::string& caption, const std::string& text) {
        QMessageBox box(QMessageBox::Information, latin1(caption), latin1(text), QMessageBox::Ok,
                        QApplication::activeWindow());
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        box.exec();
    });
    setFileDialogHandler(qtFileDialog);
    // Escape, or closing the box, gives neither Yes nor No and so yields cancel, even when no
    // Cancel button is shown.
    setQuestionHandler([](const std::string& caption, const std::string& text, bool withCancel) {
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
        if (withCancel) buttons |= QMessageBox::Cancel;
        QMessageBox box(QMessageBox::Question, latin1(caption), latin1(text), buttons, QApplication::activeWindow());
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        switch (box.exec()) {
            case QMessageBox::Yes: return QuestionAnswer::yes;
            case QMessageBox::No: return QuestionAnswer::no;
            default: return QuestionAnswer::cancel;
        }
    });
    // QColorDialog returns an invalid colour when the dialog is cancelled; colour is then left
    // unchanged.
    setColourDialogHandler([](DialogColour& colour) {
        const QColor chosen = QColorDialog::getColor(QColor(colour.red, colour.green, colour.blue),
                                                     QApplication::activeWindow());
        if (!chosen.isValid()) return false;
        colour = {static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
                  static_cast<uint8_t>(chosen.blue())};
        return true;
    });
}
