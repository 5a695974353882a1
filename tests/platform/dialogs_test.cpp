// The dialog seams: cancelled while nothing is installed, answered by what
// is installed, and handing back what stood before; message boxes show the
// bytes of damaged files escaped.

#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "platform/messagebox.h"

namespace {

// Installing an empty handler hands back the one that stood before; these three are kept and put
// back at the end so the process-wide seams are as other tests expect.
TEST(DialogSeams, CancelledUntilAnsweredAndHandedBack) {
    const FileDialogHandler files = setFileDialogHandler({});
    const QuestionHandler questions = setQuestionHandler({});
    const ColourDialogHandler colours = setColourDialogHandler({});

    std::string chosen = "unchanged";
    DialogColour colour{1, 2, 3};
    // With no handler the file dialog counts as cancelled and leaves the path argument untouched.
    EXPECT_FALSE(showFileDialog(FileDialogRequest{}, chosen));
    EXPECT_EQ(chosen, "unchanged");
    EXPECT_EQ(askQuestion("Frage", "Ja?", true), QuestionAnswer::cancel);
    EXPECT_FALSE(chooseColour(colour));

    setFileDialogHandler([](const FileDialogRequest& request, std::string& path) {
        path = request.save ? "neu.kue" : "alt.kue";
        return true;
    });
    setQuestionHandler([](const std::string&, const std::string&, bool withCancel) {
        return withCancel ? QuestionAnswer::no : QuestionAnswer::yes;
    });
    setColourDialogHandler([](DialogColour& c) {
        c.blue = 255;
        return true;
    });
    FileDialogRequest save;
    save.save = true;
    EXPECT_TRUE(showFileDialog(save, chosen));
    EXPECT_EQ(chosen, "neu.kue");
    // Called without the third argument, askQuestion passes withCancel as false, so this handler
    // answers yes.
    EXPECT_EQ(askQuestion("Frage", "Ja?"), QuestionAnswer::yes);
    EXPECT_EQ(askQuestion("Frage", "Ja?", true), QuestionAnswer::no);
    EXPECT_TRUE(chooseColour(colour));
    EXPECT_EQ(colour.blue, 255);

    // Putting the saved handlers back returns the ones this test installed, which are not empty.
    EXPECT_TRUE(static_cast<bool>(setFileDialogHandler(files)));
    EXPECT_TRUE(static_cast<bool>(setQuestionHandler(questions)));
    EXPECT_TRUE(static_cast<bool>(setColourDialogHandler(colours)));
}

TEST(MessageBoxes, BytesOutsideThePrintableRangeAreShownEscaped) {
    // Static so the captureless lambda can reach them.
    static std::string caption, text;
    const MessageBoxHandler before = setMessageBoxHandler([](const std::string& c, const std::string& t) {
        caption = c;
        text = t;
    });
    const char raw[] = "Fehler in \"M\xfchle\x07\x9b\"\nZeile\0zwei\x7f";
    // The literal holds a zero byte, so its full length is passed as sizeof minus one rather than
    // letting the string stop at that zero.
    showMessageBox("Karte\x01", std::string(raw, sizeof raw - 1));
    EXPECT_EQ(caption, "Karte\\x01");
    // Both the caption and the text are escaped, each escape being \x with two uppercase hex
    // digits, while the newline and the quotes pass through unchanged.
    EXPECT_EQ(text, "Fehler in \"M\xfchle\\x07\\x9B\"\nZeile\\x00zwei\\x7F");
    setMessageBoxHandler(before);
}

}  // namespace
