/*
 * Keeps one installed handler per kind of dialog in a function-local static, which exists on first
 * use whatever the order of static initialisation. The show calls forward to that handler and fall
 * back to a cancelled answer when it is empty.
 */
#include "platform/dialogs.h"

#include <utility>

namespace {

FileDialogHandler& fileHandler() {
    static FileDialogHandler handler;
    return handler;
}

QuestionHandler& questionHandler() {
    static QuestionHandler handler;
    return handler;
}

ColourDialogHandler& colourHandler() {
    static ColourDialogHandler handler;
    return handler;
}

}  // namespace

bool showFileDialog(const FileDialogRequest& request, std::string& chosen) {
    const FileDialogHandler& handler = fileHandler();
    // An empty handler yields false without touching chosen.
    return handler && handler(request, chosen);
}

FileDialogHandler setFileDialogHandler(FileDialogHandler handler) {
    // std::exchange moves the new handler in and returns the old one, which a test can reinstall.
    return std::exchange(fileHandler(), std::move(handler));
}

QuestionAnswer askQuestion(const std::string& caption, const std::string& text, bool withCancel) {
    const QuestionHandler& handler = questionHandler();
    return handler ? handler(caption, text, withCancel) : QuestionAnswer::cancel;
}

QuestionHandler setQuestionHandler(QuestionHandler handler) {
    return std::exchange(questionHandler(), std::move(handler));
}

bool chooseColour(DialogColour& colour) {
    const ColourDialogHandler& handler = colourHandler();
    return handler && handler(colour);
}

ColourDialogHandler setColourDialogHandler(ColourDialogHandler handler) {
    return std::exchange(colourHandler(), std::move(handler));
}
