// The mail client through the launcher's real socket against a mail server
// on this machine (tests/launcher/window/smtp_server.py over Debian's
// aiosmtpd): queued turn files arrive whole and the launcher closes after
// the last; a refused recipient, a refused connection, an early close and a
// silent server each end in the "Conversation error:" box with the queue and
// the turn file kept.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/window/email_dialog.h"
#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "launcher/window/radio_group.h"
#include "launcher/window/run_modal.h"
#include "tests/game_run/game_folder.h"
#include "tests/launcher/window/mail_server.h"
#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "platform/messagebox.h"
#include "rules/rules_state.h"

namespace fs = std::filesystem;

namespace {

// A fixed local port, used both by the test server and by netState.smtpPort.
constexpr int kMailPort = 60425;

// Reads a whole file as bytes; a missing file gives an empty vector.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Each test runs in a private copy of the game folder. The fixture registers a launcher form in
// launcherWindows, points the mail settings at the local server and collects each message box as
// "caption text" in boxes.
class SmtpServer : public ::testing::Test {
protected:
    void SetUp() override {
        home = fs::current_path();
        folder = fs::temp_directory_path() / ("gorv-smtp-server-" + std::to_string(::getpid()));
        // Turn files are deleted and written only in the copy. received is the folder passed to
        // the server for incoming messages.
        copyGameFolder(GORV_GAME_DIR, folder);
        fs::create_directories(folder / "received");
        fs::current_path(folder);
        boxes.clear();
        // boxes is static so this capture-free handler can reach it; it is cleared in each SetUp.
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            boxes.push_back(caption + " " + text);
        });
        seatState = SeatState{};
        netState = NetState{};
        seatState.emailGame = 1;
        gameSetupNames.language = languageGerman;
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "hans@example.org");
        std::snprintf(netState.smtpServer, sizeof netState.smtpServer, "127.0.0.1");
        netState.smtpPort = kMailPort;
        form = new TForm1();
        form->FormCreate();
        // Registers the form globally; TearDown clears the pointer before deleting the form.
        launcherWindows.Form1 = form;
    }
    // The server stops first. After a failure the folder is kept so its files can be inspected.
    void TearDown() override {
        stopServer();
        launcherWindows.Form1 = nullptr;
        delete form;
        setMessageBoxHandler(nullptr);
        fs::current_path(home);
        if (!HasFailure()) fs::remove_all(folder);
    }
    // Queues turn files for the recipients, each with bytes of its own.
    void queue(const std::vector<std::string>& recipients) {
        for (std::size_t i = 0; i < recipients.size(); ++i) {
            // The files are 3000, 3057 and 3114 bytes long, and each has a pattern offset by i *
            // 7, so a swapped or cut attachment is noticed.
            std::vector<uint8_t> bytes(3000 + 57 * i);
            for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = uint8_t(b * 31 + i * 7);
            const std::string name = "turn" + std::to_string(i) + "_004_Waffenphase.vzm";
            std::ofstream(folder / "eMail" / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            files.push_back(bytes);
            // Entry i pairs the recipient with the backslash path under eMail; the count is set
            // only after all entries are filled.
            MailQueueEntry& entry = netState.mailQueue[i];
            std::snprintf(entry.recipient, sizeof entry.recipient, "%s", recipients[i].c_str());
            std::snprintf(entry.path, sizeof entry.path, "eMail\\%s", name.c_str());
        }
        netState.mailQueueCount = int32_t(recipients.size());
    }
    void startServer(const std::vector<std::string>& arguments) {
        // start returns a process id; a value of 0 or below means the server did not start.
        server = mail_server::start(kMailPort, folder / "received", arguments);
        ASSERT_GT(server, 0) << "the mail server did not start";
    }
    void stopServer() { mail_server::stop(server); }
    // Sends the queue and pumps until it is empty, a box came, or the time
    // is up.
    void send(int seconds) {
        // Only the first entry is handed over. Test 1 expects the launcher to send the rest
        // itself, and the loop waits for that.
        form->sendeEineEMail(netState.mailQueue[0].recipient, netState.mailQueue[0].path);
        QElapsedTimer timer;
        timer.start();
        // Events are pumped in 10 ms slices with a 2 ms sleep. The loop ends on an empty queue, on
        // any box or at the time limit, and the caller checks which.
        while (netState.mailQueueCount > 0 && boxes.empty() && timer.elapsed() < seconds * 1000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(2);
        }
    }
    // Removes attachment.bin first, so a file left from an earlier extraction cannot pass the
    // comparison.
    std::vector<uint8_t> attachmentOf(const fs::path& message) {
        const fs::path out = folder / "attachment.bin";
        fs::remove(out);
        EXPECT_TRUE(mail_server::extractAttachment(message, out));
        return readBytes(out);
    }

    static inline std::vector<std::string> boxes;
    fs::path home, folder;
    TForm1* form = nullptr;
    pid_t server = 0;
    std::vector<std::vector<uint8_t>> files;
};

// Counts the close events a window gets.
class CloseCount : public QObject {
public:
    int closes = 0;

protected:
    // Counts the event and passes it on unchanged, so the window still handles its own close.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) ++closes;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(SmtpServer, ThreeQueuedMailsArriveWholeAndTheLauncherCloses) {
    CloseCount launcherClosed;
    form->installEventFilter(&launcherClosed);
    startServer({});
    queue({"anna@example.org", "bert@example.org", "cora@example.org"});
    send(60);
    // boxes[0] is evaluated only in the failure message, so it is read only when boxes is not
    // empty.
    ASSERT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(netState.mailQueueCount, 0);
    EXPECT_EQ(form->stStatus->text(), QString());
    EXPECT_EQ(launcherClosed.closes, 1) << "after the last mail";
    form->removeEventFilter(&launcherClosed);
    for (int i = 0; i < 3; ++i) {
        // The received messages are named mail1.eml, mail2.eml and so on, so message i + 1 must
        // carry file i.
        const fs::path message = folder / "received" / ("mail" + std::to_string(i + 1) + ".eml");
        ASSERT_TRUE(fs::exists(message)) << message;
        EXPECT_EQ(attachmentOf(message), files[std::size_t(i)]) << "mail " << i + 1;
    }
}

// A mail reader finds the date and id every mail needs, and the greeting
// with its umlaut, although the game run left the texts in the fonts' codes.
TEST_F(SmtpServer, TheGreetingArrivesInLatin1WithDateAndId) {
    // A fixed clock makes the date and id predictable, and toFontCodes puts the texts in the state
    // a game run leaves.
    setCalendarSource([]() -> int64_t { return 1700000000; });
    for (auto& text : textTables.interfaceTexts) toFontCodes(text);
    startServer({});
    queue({"anna@example.org"});
    send(60);
    setCalendarSource(nullptr);
    ASSERT_TRUE(boxes.empty()) << boxes[0];
    const fs::path read = folder / "text.bin";
    ASSERT_TRUE(mail_server::extractText(folder / "received" / "mail1.eml", read));
    const std::vector<uint8_t> bytes = readBytes(read);
    // The literal is split after \xfc so that "ck" is not read as further hex digits of that
    // escape.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "1700000000\n<1700000000.turn0_004_Waffenphase_vzm@example.org>\niso-8859-1\n"
              "Hallo anna!\nanbei mein Zug. Viel Gl\xfc" "ck! hans\n\n")
        << "the greeting, and the blank line the layout puts before the attachment";
}

// Each failure: one box, the queue and the turn file as they were.
TEST_F(SmtpServer, FailuresEndInTheBoxAndKeepTheQueue) {
    struct Case {
        const char* what;
        std::vector<std::string> server;   // empty: no server at all
        const char* status;
    };
    // Each case lists the server arguments and the status the box must name; an empty list starts
    // no server, so the connection is refused.
    const std::vector<Case> cases = {
        {"550 to the recipient", {"--refuse", "anna@example.org"}, "last status: RCPT"},
        {"a refused connection", {}, "last status: connecting"},
        {"a close after the greeting", {"--mode", "close"}, "last status: HELO"},
        {"a silent server", {"--mode", "silent"}, "SMTP return code: (no reply in 30 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        files.clear();
        if (!c.server.empty()) startServer(c.server);
        queue({"anna@example.org"});
        send(45);
        // Stopped within each case, so the next case can start its own server on the same port.
        stopServer();
        ASSERT_EQ(boxes.size(), 1u);
        // rfind at position 0 checks that the box starts with this prefix.
        EXPECT_EQ(boxes[0].rfind("Conversation error: SMTP return code: ", 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(c.status), std::string::npos) << boxes[0];
        EXPECT_EQ(netState.mailQueueCount, 1);
        EXPECT_EQ(readBytes(folder / "eMail" / "turn0_004_Waffenphase.vzm"), files[0]);
        // received must stay empty: no message counts as delivered after a failure.
        EXPECT_TRUE(fs::is_empty(folder / "received"));
    }
}

// A failed send leaves the launcher usable with the queue kept: the
// settings and the quit work, nothing starts a second game. The quit offers
// the queue again, and with the server up the mail goes out.
TEST_F(SmtpServer, AfterAFailedSendTheLauncherIsUsableAndSendsAgain) {
    TForm1& f = *form;
    const std::vector<QWidget*> kept = {f.Button2, f.Button3, f.Button4, f.Button6, f.Button7,
                                        f.ListBox2, f.CheckBox1, f.RadioGroup1, f.RadioGroup2};
    const std::vector<QWidget*> starters = {f.Button1, f.Button5, f.ListBox1};
    // As the game left them.
    for (QWidget* control : kept) control->setEnabled(false);
    for (QWidget* control : starters) control->setEnabled(false);
    queue({"anna@example.org"});
    send(45);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("last status: connecting"), std::string::npos) << boxes[0];
    for (QWidget* control : kept) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    for (QWidget* control : starters) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(netState.mailQueueCount, 1);
    EXPECT_EQ(f.stStatus->text(), QString());
    f.grab().save(QString::fromStdString((home / "launcher_after_failed_mail.png").string()));

    TemailDlg mails;
    mails.FormCreate();
    launcherWindows.emailDlg = &mails;
    // Static so the capture-free runner can count; it is reset here.
    static int offered;
    offered = 0;
    // Only a TemailDlg is counted and accepted with 1; any other window gets 2.
    setModalRunner([](QWidget& shown) {
        const auto* dialog = qobject_cast<TemailDlg*>(&shown);
        if (!dialog) return 2;
        ++offered;
        EXPECT_TRUE(dialog->Label[1]->text().startsWith(QStringLiteral("anna@example.org")));
        return 1;
    });
    CloseCount launcherClosed;
    f.installEventFilter(&launcherClosed);
    startServer({});
    boxes.clear();
    // The click is expected to offer the queued mail once through the mail dialog and, once
    // accepted, to send it to the server that now runs.
    f.Button2->click();
    QElapsedTimer timer;
    timer.start();
    // The same pump as in send, written out here because this send starts from the click and not
    // from sendeEineEMail.
    while (netState.mailQueueCount > 0 && boxes.empty() && timer.elapsed() < 45000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    f.removeEventFilter(&launcherClosed);
    setModalRunner(nullptr);
    launcherWindows.emailDlg = nullptr;
    EXPECT_EQ(offered, 1);
    ASSERT_TRUE(boxes.empty()) << boxes[0];
    EXPECT_EQ(netState.mailQueueCount, 0);
    EXPECT_EQ(launcherClosed.closes, 1) << "after the mail went out";
    EXPECT_EQ(attachmentOf(folder / "received" / "mail1.eml"), files[0]);
}

}  // namespace
