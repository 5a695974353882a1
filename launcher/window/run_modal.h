#pragma once
// Every modal showing of the launcher's windows goes through this seam, so
// tests answer them without blocking.

#include <functional>

class QWidget;

// The window's result: a dialog's 1 for OK, 2 for Cancel, 0 when it was
// closed otherwise; 0 for a window that is no dialog.
using ModalRunner = std::function<int(QWidget& window)>;
// Shows the window above the others and runs until a dialog finishes or
// another window closes; a dialog hidden meanwhile (for a refit) keeps the
// run going.
int runModal(QWidget& window);
// Returns the runner it replaces; none restores the modal run.
ModalRunner setModalRunner(ModalRunner runner);
