// The single-instance rule. The lock file decides who runs (QLockFile clears
// a lock left by a crashed process); the local server lets a second start
// wake the running window.
#include "shell/single_instance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>
#include <unistd.h>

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

}  // namespace

bool ClaimSingleInstance() {
    InstanceLock = new QLockFile(RuntimeFolder() + QStringLiteral("/remnexa.lock"));
    InstanceLock->setStaleLockTime(0);
    if (!InstanceLock->tryLock(100)) {
        QLocalSocket socket;
        socket.connectToServer(QDir(RuntimeFolder()).filePath(ServerName()));
        if (socket.waitForConnected(1000)) {
            socket.write("show\n");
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
            BringForward();
        }
    });
    return true;
}

void SetInstanceWindow(QWidget* window) { InstanceWindow = window; }

}  // namespace remnexa::shell
