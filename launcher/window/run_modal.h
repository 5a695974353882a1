#pragma once
// Every modal showing of the launcher's dialogs goes through this seam, so
// tests answer them without blocking.

#include <functional>

class QDialog;

// The dialog's result: 1 for OK, 2 for Cancel, 0 when it was closed
// otherwise.
using ModalRunner = std::function<int(QDialog& dialog)>;
int runModal(QDialog& dialog);
// Returns the runner it replaces; none restores QDialog::exec.
ModalRunner setModalRunner(ModalRunner runner);
