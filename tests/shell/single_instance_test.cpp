// The single-instance rule through real processes of the window program: a
// second start leaves with 0 while the first runs and hands it its file, a
// file on the command line opens, and a lock left by a killed process does
// not keep the program from starting.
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

    void Start(QProcess& process, const QStringList& arguments = {}) {
        process.setProcessEnvironment(Environment());
        process.start(QStringLiteral(REMNEXA_WINDOW_PATH), arguments);
        QVERIFY(process.waitForStarted());
    }

    // A later start finds the running window: it leaves at once with 0.
    void SecondStartLeaves(QProcess& running, const QStringList& arguments = {}) {
        QProcess second;
        Start(second, arguments);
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

    // A new empty database made by the companion; its path with ".rdb".
    QString NewDatabase(const QString& name) {
        const QString base = home_.filePath(name);
        QProcess cli;
        cli.setProcessEnvironment(Environment());
        cli.start(QStringLiteral(REMNEXA_CLI_PATH), {QStringLiteral("new"), base});
        if (!cli.waitForFinished(30000) || cli.exitCode() != 0) return {};
        return base + QStringLiteral(".rdb");
    }

    // True while a window holds the database open: the companion's read is refused.
    bool HeldOpen(const QString& database) {
        QProcess cli;
        cli.setProcessEnvironment(Environment());
        cli.start(QStringLiteral(REMNEXA_CLI_PATH), {QStringLiteral("info"), database});
        cli.waitForFinished(30000);
        return cli.exitCode() != 0 && cli.readAllStandardError().contains("used by another process");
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

    void AFileOnTheCommandLineOpens() {
        const QString database = NewDatabase(QStringLiteral("given"));
        QVERIFY(!database.isEmpty());
        QVERIFY(!HeldOpen(database));
        QProcess first;
        Start(first, {database});
        QTRY_VERIFY_WITH_TIMEOUT(HeldOpen(database), 30000);
        Stop(first);
    }

    void SecondStartHandsItsFileOver() {
        const QString database = NewDatabase(QStringLiteral("handed over"));
        QVERIFY(!database.isEmpty());
        QProcess first;
        Start(first);
        QTRY_COMPARE_WITH_TIMEOUT(LockOwner(), first.processId(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home_.filePath(QStringLiteral("runtime/remnexa-%1").arg(getuid()))),
                                 30000);
        // A relative path, as a file manager in another folder would give it.
        const QString relative = QDir::current().relativeFilePath(database);
        SecondStartLeaves(first, {relative});
        QTRY_VERIFY_WITH_TIMEOUT(HeldOpen(database), 30000);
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
