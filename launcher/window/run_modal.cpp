/*
 * Runs a window modally on a local event loop, unless a replacement runner was installed with
 * setModalRunner. For a dialog, the loop ends on finished and returns the dialog's code. For any
 * other window, an event filter ends the loop on Close or Hide and the result stays 0.
 */
#include "launcher/window/run_modal.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>

namespace {

ModalRunner& runner() {
    static ModalRunner installed;
    return installed;
}

// Ends the run when a window that is no dialog closes or hides.
class CloseWatch : public QObject {
public:
    explicit CloseWatch(QEventLoop& loop) : loop(loop) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide) loop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop& loop;
};

}  // namespace

int runModal(QWidget& window) {
    // An installed runner takes over completely; nothing below runs, so this code neither shows
    // the window nor makes it modal.
    if (runner()) return runner()(window);
    QEventLoop loop;
    int result = 0;
    CloseWatch watch(loop);
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        QObject::connect(dialog, &QDialog::finished, &loop, [&](int finished) {
            result = finished;
            loop.quit();
        });
    } else {
        window.installEventFilter(&watch);
    }
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec();
    window.removeEventFilter(&watch);
    return result;
}

ModalRunner setModalRunner(ModalRunner next) {
    ModalRunner previous = std::move(runner());
    runner() = std::move(next);
    return previous;
}
