// The launcher's mail client: in an e-mail game the client socket talks to
// the mail server, its status label shows the conversation, and the
// launcher closes after the last queued mail.

#include <QApplication>
#include <QLabel>
#include <QTcpSocket>
#include <QTimer>

#include "launcher/window/launcher_form.h"
#include "launcher/window/launcher_windows.h"
#include "net/net.h"
#include "net/qt/qt_sockets.h"
#include "platform/qt/qt_texts.h"
#include "rules/rules_state.h"

namespace {

// A server silent this long has failed the conversation.
constexpr int kMailSilence = 30000;

QTcpSocket* mailSocket() { return launcherWindows.Form1 ? launcherWindows.Form1->ClientSocket : nullptr; }

QTimer* silenceTimer() {
    QTcpSocket* socket = mailSocket();
    return socket ? socket->findChild<QTimer*>(QStringLiteral("mailSilence")) : nullptr;
}

void restartSilence() {
    if (QTimer* timer = silenceTimer()) timer->start(kMailSilence);
}

void installMailCalls() {
    mailCalls.open = [](const char* host, int32_t port) {
        if (QTcpSocket* socket = mailSocket()) {
            restartSilence();
            socket->connectToHost(QString::fromLatin1(host), quint16(port));
        }
    };
    mailCalls.write = [](const uint8_t* bytes, int32_t length) -> int32_t {
        QTcpSocket* socket = mailSocket();
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) return -1;
        const qint64 taken = socket->write(reinterpret_cast<const char*>(bytes), length);
        socket->flush();
        return int32_t(taken);
    };
    mailCalls.close = [] {
        if (QTimer* timer = silenceTimer()) timer->stop();
        // The client socket closed without reporting its end.
        netSockets.close(kHostConnectionNumber);
    };
    mailCalls.showStatus = [](const char* text) {
        if (!launcherWindows.Form1) return;
        launcherWindows.Form1->stStatus->setText(latin1(text));
        launcherWindows.Form1->stStatus->repaint();
    };
    mailCalls.busy = [](bool on) {
        // The wait cursor is the only override cursor the launcher sets.
        if (on == (QApplication::overrideCursor() != nullptr)) return;
        if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    };
    mailCalls.finished = [] {
        if (launcherWindows.Form1) launcherWindows.Form1->close();
    };
    mailCalls.failed = [] {
        if (launcherWindows.Form1) launcherWindows.Form1->mailFailed();
    };
}

// The socket's events go to the mail dialogue while an e-mail game mails.
void wireMailSocket(QTcpSocket& socket) {
    if (socket.findChild<QTimer*>(QStringLiteral("mailSilence"))) return;
    auto* timer = new QTimer(&socket);
    timer->setObjectName(QStringLiteral("mailSilence"));
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [] { mailConnectionEnded("no reply in 30 s"); });
    QObject::connect(&socket, &QTcpSocket::connected, [] {
        if (!seatState.emailGame) return;
        restartSilence();
        mailConnected();
    });
    QObject::connect(&socket, &QTcpSocket::readyRead, [&socket] {
        if (!seatState.emailGame) return;
        restartSilence();
        const QByteArray bytes = socket.readAll();
        mailBytesRead(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, [&socket](QAbstractSocket::SocketError) {
        if (seatState.emailGame) mailConnectionEnded(socket.errorString().toLatin1().constData());
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, [] {
        if (seatState.emailGame) mailConnectionEnded("closed");
    });
}

}  // namespace

void TForm1::sendeEineEMail(const char* recipient, const char* path) {
    installMailCalls();
    wireMailSocket(*ClientSocket);
    // A mail that cannot start has said why; the launcher stays open.
    startMail(recipient, path);
}
