// The resource editor program: one window over the archives of the working
// folder it starts in. It reads no command line.

#include <QApplication>

#include <exception>

#include "platform/messagebox.h"
#include "platform/qt/qt_dialogs.h"
#include "vedozerev/vedozerev.h"
#include "vedozerev/window/form1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vedozerev"));
    installQtDialogs();
    // The editor speaks German, Qt's own dialogs included.
    useGermanQtTexts(true);
    try {
        TForm1 form;
        form.FormCreate();
        form.show();
        return QApplication::exec();
    } catch (const std::exception& error) {
        showMessageBox(kEditorCaption, error.what());
        return 1;
    }
}
