// The editor program as a user starts it: its window on the X display is
// titled by the editor's caption alone, with nothing the platform adds.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "tests/platform/x_properties.h"

namespace {

// The title of the program's main window: the top-level window of that
// process whose title names the editor. Empty while there is none.
std::string editorTitle(xcb_connection_t* connection, xcb_window_t root, int64_t pid) {
    const xcb_atom_t netName = internAtom(connection, "_NET_WM_NAME");
    const xcb_atom_t netPid = internAtom(connection, "_NET_WM_PID");
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return {};
    std::string title;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && title.empty(); ++i) {
        const std::string owner = windowProperty(connection, children[i], netPid);
        uint32_t ownerPid = 0;
        if (owner.size() != sizeof ownerPid) continue;
        std::memcpy(&ownerPid, owner.data(), sizeof ownerPid);
        if (int64_t(ownerPid) != pid) continue;
        const std::string name = windowProperty(connection, children[i], netName);
        if (name.rfind("Vedozerevn", 0) == 0) title = name;
    }
    std::free(tree);
    return title;
}

TEST(EditorProgram, TheWindowIsTitledByTheCaptionAlone) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screen);
    const xcb_window_t root = screen.data->root;

    // A working folder of its own: the editor starts on empty archives.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess program;
    program.setWorkingDirectory(folder.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(GORV_EDITOR_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());

    std::string title;
    for (int tries = 0; tries < 300 && title.empty() && program.state() == QProcess::Running; ++tries) {
        title = editorTitle(connection, root, program.processId());
        if (title.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    program.kill();
    program.waitForFinished();
    xcb_disconnect(connection);
    EXPECT_EQ(title, "Vedozerevn-Editor");
}

}  // namespace
