#include "launcher/window/run_modal.h"

#include <QDialog>

namespace {

ModalRunner& runner() {
    static ModalRunner installed;
    return installed;
}

}  // namespace

int runModal(QDialog& dialog) {
    if (runner()) return runner()(dialog);
    return dialog.exec();
}

ModalRunner setModalRunner(ModalRunner next) {
    ModalRunner previous = std::move(runner());
    runner() = std::move(next);
    return previous;
}
