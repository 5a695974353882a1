/*
 * Routes every message box through one replaceable handler, which starts as a printer to stderr.
 * Caption and text are made printable before any handler sees them. fatalError shows the message
 * through the same route and then exits with code 1.
 */
#include "platform/messagebox.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

void printToStderr(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

// Texts may carry bytes of damaged files: what is not printable Latin-1 (nor
// a line break) is shown as \xNN.
std::string printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n' || (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0) {
            shown += c;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

// A function-local static is initialised on first use, so a handler can be installed before or
// during other static initialisation.
MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler = printToStderr;
    return handler;
}

}  // namespace

void showMessageBox(const std::string& caption, const std::string& text) {
    MessageBoxHandler& handler = currentHandler();
    // An empty handler, installed through setMessageBoxHandler, turns message boxes off entirely.
    if (handler) handler(printable(caption), printable(text));
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

void fatalError(const std::string& caption, const std::string& text) {
    showMessageBox(caption, text);
    // Runs only after the handler has returned, so a blocking dialog is dismissed before the
    // process ends.
    std::exit(1);
}
