// The "Working" box under a real X server with a window manager: during a
// swap all its texts are on the screen, read back from the X server rather
// than from Qt's own buffers. Run by run_under_xvfb.sh.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "app/open_commands.h"
#include "platform/folders.h"
#include "platform/screen_seam.h"
#include "resources/menu_resource.h"
#include "shell/busy_box.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"

using namespace remnexa;
using namespace remnexa::shell;

namespace {

// What the X server shows of `widget`: its pixels on the screen.
QImage OnScreen(QWidget* widget) {
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Pixels clearly darker than the box's background: drawn text.
int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++dark;
    return dark;
}

void (*WindowBusyStatus)(const std::string&) = nullptr;

// The window's status, then a moment of the event loop: the swap itself is
// over in a few milliseconds, too soon for a look from a timer.
void HeldBusyStatus(const std::string& text) {
    WindowBusyStatus(text);
    QTest::qWait(60);
}

}  // namespace

class BusyBoxXvfbTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QMainWindow* window_ = nullptr;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        platform::SetDocumentsFolder(folder_.path().toStdString());
        platform::SetConfigFolder(folder_.filePath(QStringLiteral("config")).toStdString());
        // A database large enough for several status texts.
        QFile qa(folder_.filePath(QStringLiteral("large.txt")));
        QVERIFY(qa.open(QIODevice::WriteOnly));
        for (int i = 0; i < 6000; ++i)
            qa.write(QStringLiteral("Q: question number %1 of the large database\nA: its answer %1\n\n").arg(i).toUtf8());
        qa.close();
        const QString base = folder_.filePath(QStringLiteral("large"));
        QCOMPARE(QProcess::execute(QStringLiteral(REMNEXA_CLI_PATH),
                                   {QStringLiteral("import-qa"), qa.fileName(), base, QStringLiteral("--yes")}),
                 0);
        Script.Enabled = true;
        window_ = CreateMainWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
        OpenRecent(base.toStdString());
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(int(Db.Index.ItemCount), 6000);
    }

    void cleanupTestCase() {
        CloseMainWindow();
        delete window_;
    }

    void TheBoxShowsItsTextsWhileTheWorkRuns() {
        // Looked at from a timer, which only fires while the work lets paints through.
        int lookedWhileUp = 0, textOnScreen = 0;
        QString status;
        QTimer look;
        look.setInterval(150);
        connect(&look, &QTimer::timeout, [&] {
            if (!BusyBox) return;
            ++lookedWhileUp;
            status = BusyStatus->text();
            if (DarkPixels(OnScreen(BusyBox)) > 20) ++textOnScreen;
        });
        look.start();
        const ScreenSeam windowTable = InstallScreen(ScreenSeam{});
        ScreenSeam held = windowTable;
        WindowBusyStatus = windowTable.SetBusyStatus;
        held.SetBusyStatus = &HeldBusyStatus;
        InstallScreen(held);
        Script.Answers.push_back(true);
        RunCommand(IdSwapAll);
        InstallScreen(windowTable);
        look.stop();
        QVERIFY(!BusyBox);
        QVERIFY2(lookedWhileUp >= 2, qPrintable(QStringLiteral("%1 looks while the box was up").arg(lookedWhileUp)));
        QCOMPARE(textOnScreen, lookedWhileUp);
        QVERIFY2(status.startsWith(QStringLiteral("Q <-> A: ")), qPrintable(status));
    }
};

QTEST_MAIN(BusyBoxXvfbTest)
#include "busy_box_xvfb_test.moc"
