// The mail client of e-mail play: one SMTP conversation a queued mail, the
// turn file as a base64 attachment, driven by the server's replies. Any
// failure ends in one message box and keeps the queue and the turn file.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/datafiles.h"
#include "net/net.h"
#include "net/net_state.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/messagebox.h"
#include "rules/rules.h"

MailCalls mailCalls;

namespace {

constexpr uint32_t kReplyPause = 200;
constexpr uint32_t kLinePause = 30;
constexpr const char* kBoundary = "XyR582046wqmrYx__LD_XXXyyyhhsn";
constexpr const char* kHeloHost = "gorvantide";

struct Mail {
    std::string recipient;
    std::string sender;
    std::string subject;
    std::string body;
    std::string attachmentName;
    std::vector<uint8_t> attachment;
    SmtpReplyReader replies;
    bool active = false;   // from its start until it failed or the server confirmed the end
    bool quitSent = false;
};
Mail mail;

void setState(const char* state) {
    std::snprintf(netState.smtpStatus, sizeof netState.smtpStatus, "%s", state);
    if (mailCalls.showStatus) mailCalls.showStatus(state);
}

bool stateIs(const char* state) { return std::strcmp(netState.smtpStatus, state) == 0; }

// The part of an address before its "@" (all of it when the "@" is missing
// or first).
std::string nameOf(const std::string& address) {
    const std::size_t at = address.find('@');
    return at == std::string::npos || at == 0 ? address : address.substr(0, at);
}

// An address the dialogue can put between "<" and ">" on one line.
bool usableAddress(const std::string& address) {
    return !address.empty() && address.find_first_of("\r\n<>") == std::string::npos;
}

// An interface text as people read it: a game run leaves the tables in the
// fonts' codes.
std::string readableText(int32_t number) { return withoutFontCodes(interfaceTextOf(number)); }

void closeConnection() {
    if (mailCalls.close) mailCalls.close();
}

void fail(const std::string& code) {
    mail.active = false;
    if (mailCalls.showStatus) mailCalls.showStatus("conversation error");
    closeConnection();
    if (mailCalls.showStatus) mailCalls.showStatus("");
    if (mailCalls.busy) mailCalls.busy(false);
    netState.mailSending = 0;
    logFormat("Mail an %s: %s im Zustand %s\n", mail.recipient.c_str(), code.c_str(), netState.smtpStatus);
    // The line break of a box here is a bare line feed.
    showMessageBox("Conversation error:",
                   "SMTP return code: " + code + "\n" + "last status: " + std::string(netState.smtpStatus));
    if (mailCalls.failed) mailCalls.failed();
}

// One block whole onto the connection; false when the connection refused it.
bool put(const std::string& text) {
    const int32_t taken = mailCalls.write
                              ? mailCalls.write(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()))
                              : -1;
    return taken == int32_t(text.size());
}

bool sendLine(const std::string& text) {
    if (!put(text)) return false;
    sleepMilliseconds(kLinePause);
    return true;
}

bool sendMessage() {
    setState("sending mail");
    sleepMilliseconds(kLinePause);
    const std::string b = kBoundary;
    const int64_t now = calendarSeconds();
    // The greeting is Latin-1; quoted-printable carries its umlauts through
    // servers that take 7 bits only.
    for (const std::string& line :
         {"From: " + mail.sender + "\r\n", "To: " + mail.recipient + "\r\n", "Subject: " + mail.subject + "\r\n",
          "Date: " + mailDate(now) + "\r\n",
          "Message-ID: " + mailMessageId(now, mail.attachmentName, mail.sender) + "\r\n",
          std::string("MIME-Version: 1.0\r\n"), std::string("Content-Type: multipart/mixed;\r\n"),
          "      boundary=\"" + b + "\"\r\n", std::string("\r\n"), std::string("\r\n"), "--" + b + "\r\n",
          std::string("Content-Type: text/plain; charset=ISO-8859-1\r\n"),
          std::string("Content-Transfer-Encoding: quoted-printable\r\n"), std::string("\r\n"),
          encodeQuotedPrintable(mail.body), std::string("\r\n\r\n")}) {
        if (!sendLine(line)) return false;
    }
    if (mailCalls.showStatus) mailCalls.showStatus("sending attachment");
    for (const std::string& line :
         {"--" + b + "\r\n", std::string("Content-Type: application/octet-stream\r\n"),
          std::string("Content-Transfer-Encoding: base64\r\n"), std::string("Content-Disposition: attachment;"),
          " filename=\"" + mail.attachmentName + "\"\r\n", std::string("\r\n")}) {
        if (!sendLine(line)) return false;
    }
    const std::vector<uint8_t>& bytes = mail.attachment;
    for (std::size_t at = 0; at < bytes.size(); at += 57) {
        const std::size_t count = std::min<std::size_t>(57, bytes.size() - at);
        if (!put(encodeBase64(std::span(bytes).subspan(at, count)) + "\r\n")) return false;
    }
    if (!sendLine("\r\n") || !sendLine("--" + b + "--\r\n") || !sendLine("\r\n.\r\n")) return false;
    return true;
}

// After the server confirmed the end: the next queued mail, or the launcher
// closes after the last.
void conversationDone() {
    mail.active = false;
    sleepMilliseconds(kLinePause);
    closeConnection();
    if (mailCalls.showStatus) mailCalls.showStatus("");
    if (mailCalls.busy) mailCalls.busy(false);
    NetState& net = netState;
    net.mailQueueCount = std::max(net.mailQueueCount - 1, 0);
    std::copy(net.mailQueue + 1, net.mailQueue + kMailQueueSize, net.mailQueue);
    net.mailQueue[kMailQueueSize - 1] = MailQueueEntry{};
    if (net.mailQueueCount > 0) {
        startMail(net.mailQueue[0].recipient, net.mailQueue[0].path);
    } else if (mailCalls.finished) {
        mailCalls.finished();
    }
}

// One step of the dialogue for one whole reply.
bool answer(std::string code) {
    if (code == "220" && !stateIs("connected")) code = "250";
    if (code == "220" && stateIs("connected")) {
        setState("HELO");
        return sendLine(std::string("HELO ") + kHeloHost + " automatic mail sender\r\n");
    }
    if (code == "221" && stateIs("QUIT")) {
        setState("disconnecting");
        conversationDone();
        return true;
    }
    if (code == "250" && stateIs("HELO")) {
        setState("MAIL");
        return sendLine("MAIL From:<" + mail.sender + ">\r\n");
    }
    if (code == "250" && stateIs("MAIL")) {
        setState("RCPT");
        return sendLine("RCPT To:<" + mail.recipient + ">\r\n");
    }
    if (code == "250" && stateIs("RCPT")) {
        setState("DATA");
        return sendLine("DATA\r\n");
    }
    if (code == "354" && stateIs("DATA")) return sendMessage();
    if (code == "250" && stateIs("sending mail")) {
        setState("QUIT");
        mail.quitSent = true;
        if (!sendLine("QUIT\r\n")) return false;
        netState.mailSending = 0;
        return true;
    }
    fail(code);
    return true;
}

}  // namespace

bool startMail(const char* recipient, const char* path) {
    mail = Mail{};
    mail.recipient = recipient ? recipient : "";
    mail.sender = netState.ownAddress;
    const std::string recipientName = nameOf(mail.recipient), senderName = nameOf(mail.sender);
    mail.subject = readableText(7);
    char body[4 * kNetTextSize + 64];
    std::snprintf(body, sizeof body, "%s %s!\n%s%s\n", readableText(8).c_str(), recipientName.c_str(),
                  readableText(9).c_str(), senderName.c_str());
    mail.body = body;
    const std::string attachmentPath = path ? path : "";
    mail.attachmentName = attachmentPath.substr(attachmentPath.find_last_of('\\') + 1);
    if (!usableAddress(mail.recipient) || !usableAddress(mail.sender)) {
        fail("(address)");
        return false;
    }
    if (!readFileBytes(attachmentPath, mail.attachment)) {
        fail("(attachment " + attachmentPath + ")");
        return false;
    }
    if (mailCalls.busy) mailCalls.busy(true);
    mail.active = true;
    setState("connecting");
    netState.mailSending = 1;
    if (mailCalls.open) mailCalls.open(netState.smtpServer, netState.smtpPort);
    return true;
}

void mailConnected() { setState("connected"); }

void mailBytesRead(std::string_view bytes) {
    for (const std::string& code : mail.replies.feed(bytes)) {
        if (!mail.active) return;
        sleepMilliseconds(kReplyPause);
        if (!answer(code)) {
            fail("(write)");
            return;
        }
    }
}

void mailConnectionEnded(const char* reason) {
    if (!mail.active) return;
    // The server closing after QUIT has taken the mail.
    if (stateIs("QUIT") && mail.quitSent) {
        setState("disconnecting");
        conversationDone();
        return;
    }
    fail(std::string("(") + reason + ")");
}
