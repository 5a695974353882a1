#include "platform/messagebox.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

void printToStderr(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler = printToStderr;
    return handler;
}

}  // namespace

void showMessageBox(const std::string& caption, const std::string& text) {
    MessageBoxHandler& handler = currentHandler();
    if (handler) handler(caption, text);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

void fatalError(const std::string& caption, const std::string& text) {
    showMessageBox(caption, text);
    std::exit(1);
}
