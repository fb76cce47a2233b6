// The single-instance rule. The lock file decides who runs (QLockFile clears
// a lock left by a crashed process); the local server lets a second start
// wake the running window and hand it a file to open.
#include "shell/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

#include "shell/given_files.h"

namespace remnexa::shell {

namespace {

QLockFile* InstanceLock = nullptr;
QLocalServer* InstanceServer = nullptr;
QPointer<QWidget> InstanceWindow;

QString RuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    return folder;
}

// The socket name carries the user id so that users never meet.
QString ServerName() { return QStringLiteral("remnexa-%1").arg(QString::number(getuid())); }

void BringForward() {
    if (!InstanceWindow) return;
    InstanceWindow->showNormal();
    InstanceWindow->raise();
    InstanceWindow->activateWindow();
}

// What a later start asks: "show\n", or "open\tPATH\n".
constexpr qint64 MaxLine = 8192;

void Obey(const QByteArray& line) {
    BringForward();
    if (!line.startsWith("open\t") || !line.endsWith('\n')) return;
    const QString path = QString::fromUtf8(line.mid(5, line.size() - 6));
    // Opened once the peer's event is over, as a menu command would be.
    QTimer::singleShot(0, InstanceWindow, [path] { OpenGivenFile(path); });
}

}  // namespace

bool ClaimSingleInstance(const QString& file) {
    InstanceLock = new QLockFile(RuntimeFolder() + QStringLiteral("/remnexa.lock"));
    InstanceLock->setStaleLockTime(0);
    if (!InstanceLock->tryLock(100)) {
        QLocalSocket socket;
        socket.connectToServer(QDir(RuntimeFolder()).filePath(ServerName()));
        if (socket.waitForConnected(1000)) {
            // One line: "show", or "open" and the file's path.
            socket.write(file.isEmpty() ? QByteArray("show\n") : "open\t" + file.toUtf8() + '\n');
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        delete InstanceLock;
        InstanceLock = nullptr;
        return false;
    }
    InstanceServer = new QLocalServer;
    InstanceServer->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QDir(RuntimeFolder()).filePath(ServerName());
    QLocalServer::removeServer(path);  // left by a crashed run; we hold the lock
    InstanceServer->listen(path);
    QObject::connect(InstanceServer, &QLocalServer::newConnection, InstanceServer, [] {
        while (QLocalSocket* peer = InstanceServer->nextPendingConnection()) {
            QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            QObject::connect(peer, &QLocalSocket::readyRead, peer, [peer] {
                while (peer->canReadLine()) Obey(peer->readLine(MaxLine));
                // A peer that sends more than one line's worth without an end is cut off.
                if (peer->bytesAvailable() > MaxLine) peer->abort();
            });
        }
    });
    return true;
}

void SetInstanceWindow(QWidget* window) { InstanceWindow = window; }

}  // namespace remnexa::shell
