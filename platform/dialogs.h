#pragma once
// File, question and colour dialogs of both programs go through these seams,
// as message boxes do: the programs install Qt's dialogs, tests answer them.
// With nothing installed every dialog is cancelled.

#include <cstdint>
#include <functional>
#include <string>

struct FileDialogRequest {
    std::string title;
    // Filters as "Text (*.ext)|*.ext|Text (*.*)|*.*": pairs of a shown text
    // and its pattern.
    std::string filter;
    bool save = false;
    std::string defaultExtension;   // "bmp" appended to a save name without one
    bool confirmOverwrite = false;  // a save dialog asks before it replaces a file
    std::string initialPath;
};
// True, with the path in the file system's encoding, when the user chose a
// file. The dialog itself never changes the working folder.
using FileDialogHandler = std::function<bool(const FileDialogRequest& request, std::string& chosen)>;
bool showFileDialog(const FileDialogRequest& request, std::string& chosen);
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

// A question with the buttons Yes and No, and Cancel when asked for. With
// nothing installed the answer is cancel.
enum class QuestionAnswer { yes, no, cancel };
using QuestionHandler =
    std::function<QuestionAnswer(const std::string& caption, const std::string& text, bool withCancel)>;
QuestionAnswer askQuestion(const std::string& caption, const std::string& text, bool withCancel = false);
QuestionHandler setQuestionHandler(QuestionHandler handler);

struct DialogColour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};
// Offers colour as the start; true, with the chosen colour, when confirmed.
using ColourDialogHandler = std::function<bool(DialogColour& colour)>;
bool chooseColour(DialogColour& colour);
ColourDialogHandler setColourDialogHandler(ColourDialogHandler handler);
