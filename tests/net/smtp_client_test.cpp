// The mail client against a scripted server: the conversation line by line,
// the attachment back byte for byte, the queue worked off, and every way a
// conversation fails keeping the queue.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "datafiles/datafiles_state.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "platform/messagebox.h"

namespace {

namespace fs = std::filesystem;

// Records what the mail client does through mailCalls and the message box handler. written holds
// every byte passed to write, opened holds one "host:port" per connection, boxes holds each box as
// caption plus text, closed and finished count calls, and writeFails makes write return -1.
struct FakeServer {
    std::string written;
    std::vector<std::string> opened;
    std::vector<std::string> boxes;
    int32_t closed = 0;
    int32_t finished = 0;
    bool writeFails = false;
};
// Global because the hooks are captureless lambdas, which can reach it only this way; SetUp
// replaces it before every test.
FakeServer server;

class SmtpClient : public ::testing::Test {
protected:
    void SetUp() override {
        server = FakeServer{};
        // Each test runs in its own folder under the temp directory, named with the process id.
        // SetUp changes the current directory to it, so the relative "eMail/..." paths written
        // below and read by the client resolve there.
        folder = fs::temp_directory_path() / ("gorv-smtp-" + std::to_string(::getpid()));
        fs::create_directories(folder / "eMail");
        previousFolder = fs::current_path();
        fs::current_path(folder);
        netState = NetState{};
        std::snprintf(netState.ownAddress, sizeof netState.ownAddress, "hans@example.org");
        std::snprintf(netState.smtpServer, sizeof netState.smtpServer, "mail.example.org");
        mailCalls.open = [](const char* host, int32_t port) {
            server.opened.push_back(std::string(host) + ":" + std::to_string(port));
        };
        mailCalls.write = [](const uint8_t* bytes, int32_t length) {
            if (server.writeFails) return -1;
            server.written.append(reinterpret_cast<const char*>(bytes), std::size_t(length));
            return length;
        };
        mailCalls.close = [] { ++server.closed; };
        mailCalls.finished = [] { ++server.finished; };
        // Sleeping does nothing and the calendar always returns 1700000000, so the Date and
        // Message-ID lines expected below stay fixed.
        setSleepSource([](uint32_t) {});
        setCalendarSource([]() -> int64_t { return 1700000000; });
        // The tables as a game run leaves them: German letters in the fonts' codes.
        savedTexts = textTables;
        // The literal is split after "\xfc" because otherwise the hex escape would go on to
        // swallow the following 'c'.
        for (const auto& [number, text] : {std::pair{7, "Gorvantide 3D: dein Zug"}, {8, "Hallo"},
                                           {9, "anbei mein Zug. Viel Gl\xfc" "ck! "}}) {
            std::snprintf(textTables.interfaceTexts[number], kInterfaceTextSize, "%s", text);
            // Converted in place; the test later checks that the 'ü' at index 23 of text 9 is
            // still '}' after a mail went out.
            toFontCodes(textTables.interfaceTexts[number]);
        }
        setMessageBoxHandler([](const std::string& caption, const std::string& text) {
            server.boxes.push_back(caption + " " + text);
        });
        // Three queued mails with files of 58, 59 and 60 bytes, byte b being b*37+i. They are kept
        // in files so the decoded attachment can be compared. The queue stores each path with a
        // backslash while the file is written with a slash.
        for (int32_t i = 0; i < 3; ++i) {
            std::vector<uint8_t> bytes(58 + i);
            for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = uint8_t(b * 37 + i);
            files.push_back(bytes);
            const std::string name = "eMail/spieler" + std::to_string(i) + "_003_Bewegungsphase.vzm";
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
            MailQueueEntry& entry = netState.mailQueue[i];
            std::snprintf(entry.recipient, sizeof entry.recipient, "spieler%d@example.org", i);
            std::snprintf(entry.path, sizeof entry.path, "eMail\\spieler%d_003_Bewegungsphase.vzm", i);
        }
        netState.mailQueueCount = 3;
    }
    // Hooks and the current directory are restored before the folder is removed, since remove_all
    // would otherwise delete the working directory itself.
    void TearDown() override {
        mailCalls = MailCalls{};
        setSleepSource(nullptr);
        setCalendarSource(nullptr);
        textTables = savedTexts;
        setMessageBoxHandler(nullptr);
        fs::current_path(previousFolder);
        fs::remove_all(folder);
        netState = NetState{};
    }
    // The server's side of one good conversation after the connection.
    static void serve() {
        mailConnected();
        for (const char* reply : {"220 mail.example.org ESMTP\r\n", "250 hello\r\n", "250 ok\r\n", "250 ok\r\n",
                                  "354 go ahead\r\n", "250 queued\r\n", "221 bye\r\n"})
            mailBytesRead(reply);
    }
    // The attachment's base64 lines from the written message, decoded.
    static std::vector<uint8_t> attachmentOf(const std::string& message) {
        // The body starts after the blank line that follows the filename header and ends at the
        // blank line before the closing boundary.
        const std::size_t start = message.find("\r\n\r\n", message.find("filename=")) + 4;
        const std::size_t end = message.find("\r\n\r\n--", start);
        std::vector<uint8_t> bytes;
        uint32_t buffer = 0;
        int32_t bits = 0;
        // Each alphabet character adds 6 bits, and once 8 or more are held the top 8 become a
        // byte. For "QQ==": Q is 16, giving 6 bits; the second Q makes the buffer 1040 with 12
        // bits, which drops to 4 and emits 1040>>4 = 65. Padding, line breaks and leftover bits
        // are dropped.
        for (char c : message.substr(start, end - start)) {
            const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            const char* at = std::strchr(alphabet, c);
            if (c == '=' || c == '\r' || c == '\n' || !at) continue;
            buffer = buffer << 6 | uint32_t(at - alphabet);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                bytes.push_back(uint8_t(buffer >> bits));
            }
        }
        return bytes;
    }

    fs::path folder;
    fs::path previousFolder;
    std::vector<std::vector<uint8_t>> files;
    TextTables savedTexts;
};

TEST_F(SmtpClient, AMailGoesOutLineByLineWithItsTurnFile) {
    // The first queued mail; the client connects to the configured server on port 25.
    ASSERT_TRUE(startMail(netState.mailQueue[0].recipient, netState.mailQueue[0].path));
    EXPECT_EQ(server.opened, std::vector<std::string>{"mail.example.org:25"});
    EXPECT_STREQ(netState.smtpStatus, "connecting");
    serve();
    const std::string& w = server.written;
    // The date and id every mail needs, and the greeting in Latin-1 as
    // quoted-printable, its umlaut back from the fonts' code.
    const std::string start = "HELO gorvantide automatic mail sender\r\nMAIL From:<hans@example.org>\r\n"
                              "RCPT To:<spieler0@example.org>\r\nDATA\r\nFrom: hans@example.org\r\n"
                              "To: spieler0@example.org\r\nSubject: Gorvantide 3D: dein Zug\r\n"
                              "Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n"
                              "Message-ID: <1700000000.spieler0_003_Bewegungsphase_vzm@example.org>\r\n"
                              "MIME-Version: 1.0\r\nContent-Type: multipart/mixed;\r\n      boundary=\""
                              "XyR582046wqmrYx__LD_XXXyyyhhsn\"\r\n\r\n\r\n--XyR582046wqmrYx__LD_XXXyyyhhsn\r\n"
                              "Content-Type: text/plain; charset=ISO-8859-1\r\n"
                              "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                              "Hallo spieler0!\r\nanbei mein Zug. Viel Gl=FCck! hans\r\n\r\n\r\n"
                              "--XyR582046wqmrYx__LD_XXXyyyhhsn\r\nContent-Type: application/octet-stream\r\n"
                              "Content-Transfer-Encoding: base64\r\n"
                              "Content-Disposition: attachment; filename=\"spieler0_003_Bewegungsphase.vzm\"\r\n\r\n";
    EXPECT_EQ(w.substr(0, start.size()), start);
    // Index 23 is where "Gl" ends and the umlaut stands; the mail carries it as =FC, but the table
    // must not be converted back.
    EXPECT_EQ(textTables.interfaceTexts[9][23], '}') << "the game's tables keep the fonts' codes";
    // 58 bytes: a full line of 76 characters and one of two and "==".
    const std::size_t body = w.find("\r\n\r\n", w.find("filename=")) + 4;
    // 57 of the 58 bytes make 19 groups of three, which is 76 characters; the last byte makes two
    // characters plus "==".
    EXPECT_EQ(w.find("\r\n", body) - body, 76u);
    // The second line is its own first two characters followed by "==\r\n".
    EXPECT_EQ(w.substr(w.find("\r\n", body) + 2, 6), std::string(w.substr(w.find("\r\n", body) + 2, 2)) + "==\r\n");
    EXPECT_EQ(attachmentOf(w), files[0]);
    const std::string end = "\r\n--XyR582046wqmrYx__LD_XXXyyyhhsn--\r\n\r\n.\r\nQUIT\r\n";
    EXPECT_EQ(w.substr(w.size() - end.size()), end);
    EXPECT_TRUE(server.boxes.empty());
    // A finished conversation removes entry 0, and the others move up one place.
    EXPECT_EQ(netState.mailQueueCount, 2);
    EXPECT_STREQ(netState.mailQueue[0].recipient, "spieler1@example.org");
    EXPECT_EQ(server.opened.size(), 2u) << "the next mail starts at once";
}

// Three mails, each its own conversation; the launcher closes after the
// third server's 221, not before. Replies come cut anywhere and multi-line.
TEST_F(SmtpClient, TheQueueIsWorkedOffAndTheLauncherClosesAfterTheLast) {
    ASSERT_TRUE(startMail(netState.mailQueue[0].recipient, netState.mailQueue[0].path));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(server.finished, 0);
        mailConnected();
        const std::string replies = "220-first line\r\n220 mail ESMTP\r\n250-hello\r\n250 SIZE\r\n250 ok\r\n"
                                    "250 ok\r\n354 go\r\n250 queued\r\n221 bye\r\n";
        // The replies arrive in 5-byte pieces, so codes and line ends are cut and the "220-" and
        // "250-" continuation lines must be joined before a reply counts.
        for (std::size_t at = 0; at < replies.size(); at += 5) mailBytesRead(std::string_view(replies).substr(at, 5));
    }
    // finished is checked as 0 at the start of each round, so it fires only after the third 221.
    EXPECT_EQ(server.finished, 1);
    EXPECT_EQ(netState.mailQueueCount, 0);
    EXPECT_EQ(server.opened.size(), 3u);
    EXPECT_TRUE(server.boxes.empty()) << server.boxes[0];
    for (int32_t i = 0; i < 3; ++i) EXPECT_NE(server.written.find("RCPT To:<spieler" + std::to_string(i)), std::string::npos);
}

// Every failure shows one box with the code and the state, keeps the queue
// and the launcher open.
TEST_F(SmtpClient, FailuresEndInOneBoxAndKeepTheQueue) {
    // replies are fed one by one after the connection. ending, when set, is reported as the
    // connection's end, and box is a text the single box must contain.
    struct Case {
        const char* what;
        std::vector<std::string> replies;
        const char* ending;   // the connection's end after the replies, or none
        const char* box;
    };
    const std::vector<Case> cases = {
        {"550 to RCPT", {"220 hi\r\n", "250 a\r\n", "250 b\r\n", "550 no such user\r\n"}, nullptr,
         "SMTP return code: 550\nlast status: RCPT"},
        {"refused", {}, "connection refused", "SMTP return code: (connection refused)\nlast status: connecting"},
        {"early close", {"220 hi\r\n"}, "closed", "SMTP return code: (closed)\nlast status: HELO"},
        {"silence", {"220 hi\r\n", "250 a\r\n"}, "no reply in 30 s", "last status: MAIL"},
        {"a second greeting as 250", {"220 hi\r\n", "220 again\r\n", "500 what\r\n"}, nullptr,
         "SMTP return code: 500\nlast status: MAIL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.boxes.clear();
        server.finished = 0;
        // The queue stays at three after every case, so each case starts again with the same first
        // entry.
        ASSERT_TRUE(startMail(netState.mailQueue[0].recipient, netState.mailQueue[0].path));
        if (!c.replies.empty()) mailConnected();
        for (const std::string& reply : c.replies) mailBytesRead(reply);
        if (c.ending) mailConnectionEnded(c.ending);
        // A second end after the failure is always sent; the single-box check proves it is
        // ignored.
        mailConnectionEnded("closed");   // the socket's own end after the failure: no second box
        ASSERT_EQ(server.boxes.size(), 1u);
        EXPECT_EQ(server.boxes[0].rfind("Conversation error: SMTP return code: ", 0), 0u) << server.boxes[0];
        EXPECT_NE(server.boxes[0].find(c.box), std::string::npos) << server.boxes[0];
        // A failure leaves every entry queued, nothing sending, the launcher not finished and the
        // turn file in place.
        EXPECT_EQ(netState.mailQueueCount, 3);
        EXPECT_EQ(netState.mailSending, 0);
        EXPECT_EQ(server.finished, 0);
        EXPECT_TRUE(fs::exists("eMail/spieler0_003_Bewegungsphase.vzm"));
    }

    // After QUIT a close is the server's way of saying it took the mail.
    server.boxes.clear();
    // The replies stop after the 250 that accepts the message, so the following close stands in
    // for the 221.
    ASSERT_TRUE(startMail(netState.mailQueue[0].recipient, netState.mailQueue[0].path));
    mailConnected();
    for (const char* reply : {"220 hi\r\n", "250 a\r\n", "250 b\r\n", "250 c\r\n", "354 d\r\n", "250 e\r\n"})
        mailBytesRead(reply);
    mailConnectionEnded("closed");
    EXPECT_TRUE(server.boxes.empty());
    EXPECT_EQ(netState.mailQueueCount, 2);
}

TEST_F(SmtpClient, NothingIsSentForABadAddressAnUnreadableFileOrARefusedWrite) {
    // An empty recipient, one holding '>' and one holding a line break with a further RCPT are
    // each refused before any connection, with exactly one box.
    for (const char* recipient : {"", "x>@example.org", "a@b\r\nRCPT To:<c@d>"}) {
        server.boxes.clear();
        EXPECT_FALSE(startMail(recipient, netState.mailQueue[0].path));
        EXPECT_EQ(server.boxes.size(), 1u);
    }
    server.boxes.clear();
    // A turn file that does not exist is refused the same way; nothing was opened or written
    // during any of these refusals.
    EXPECT_FALSE(startMail("a@example.org", "eMail\\missing.vzm"));
    EXPECT_EQ(server.boxes.size(), 1u);
    EXPECT_TRUE(server.opened.empty());
    EXPECT_TRUE(server.written.empty());

    server.boxes.clear();
    ASSERT_TRUE(startMail(netState.mailQueue[0].recipient, netState.mailQueue[0].path));
    mailConnected();
    // Writing fails from here on, so the HELO sent in answer to the greeting fails, and the box
    // names HELO while the queue is kept.
    server.writeFails = true;
    mailBytesRead("220 hi\r\n");
    ASSERT_EQ(server.boxes.size(), 1u);
    EXPECT_NE(server.boxes[0].find("last status: HELO"), std::string::npos);
    EXPECT_EQ(netState.mailQueueCount, 3);
}

}  // namespace
