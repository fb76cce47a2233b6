// The single-instance rule through real processes of the window program: a
// second start leaves with 0 while the first runs, and a lock left by a
// killed process does not keep the program from starting.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

class SingleInstanceTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;

    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home_.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(QStringLiteral("runtime")));
        return environment;
    }

    void Start(QProcess& process) {
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(REMNEXA_WINDOW_PATH), QStringList());
        QVERIFY(process.waitForStarted());
    }

    // A later start finds the running window: it leaves at once with 0.
    void SecondStartLeaves(QProcess& running) {
        QProcess second;
        Start(second);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(running.state(), QProcess::Running);
    }

    // The process id that the lock file names (its first line).
    qint64 LockOwner() const {
        QFile lock(home_.filePath(QStringLiteral("runtime/remnexa.lock")));
        if (!lock.open(QIODevice::ReadOnly)) return 0;
        return lock.readLine().trimmed().toLongLong();
    }

    void Stop(QProcess& process) {
        process.kill();
        process.waitForFinished();
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        QVERIFY(QDir().mkpath(home_.filePath(QStringLiteral("runtime"))));
        QFile::setPermissions(home_.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void SecondStartBringsTheFirstForward() {
        QProcess first;
        Start(first);
        QTRY_COMPARE_WITH_TIMEOUT(LockOwner(), first.processId(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.filePath(QStringLiteral("runtime/remnexa-%1").arg(getuid()))),
                                 30000);
        SecondStartLeaves(first);
        Stop(first);
    }

    void KilledProcessLeavesNoBlockingLock() {
        QProcess first;
        Start(first);
        QTRY_COMPARE_WITH_TIMEOUT(LockOwner(), first.processId(), 30000);
        Stop(first);
        QVERIFY(QFile::exists(home_.filePath(QStringLiteral("runtime/remnexa.lock"))));
        QProcess again;
        Start(again);
        // Once the lock names it, it is the running copy.
        QTRY_COMPARE_WITH_TIMEOUT(LockOwner(), again.processId(), 30000);
        SecondStartLeaves(again);
        Stop(again);
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "single_instance_test.moc"
