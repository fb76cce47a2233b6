// How fast the window answers, on an X server (Xvfb with a window manager):
// the time from a key sent through the server (XTest) to the window's answer
// painted and taken by the server, and the time to open a database from the
// Idle screen until it is painted. Prints the median in milliseconds.
//
//   remnexa-window-probe echo RUNS          a minimal Qt window with a line
//                                           edit: a typed letter is painted
//   remnexa-window-probe grade ITEMS RUNS   the Remnexa window in LearnGrade:
//                                           the grade 4 key until the next
//                                           question is painted
//   remnexa-window-probe open ITEMS RUNS    the Remnexa window in Idle: its
//                                           recent-file button until the open
//                                           database is painted
//
// "Painted" is the first paint of a widget that shows the answer, then the
// rest of that paint (a zero timer runs after the whole repaint and its
// flush), then a round trip to the server, so that the server has the pixels.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_database.h"
#include "bench/bench_timing.h"
#include "learning/screen_modes.h"
#include "platform/folders.h"
#include "resources/menu_resource.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/recent_files.h"

// Last: Xlib's macros (None, Bool, Status) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {

using remnexa::bench::Clock;

Display* Server = nullptr;  // our own connection, for the keys

void SendKey(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(Server, symbol);
    XTestFakeKeyEvent(Server, code, True, CurrentTime);
    XTestFakeKeyEvent(Server, code, False, CurrentTime);
    XFlush(Server);
}

// A round trip on Qt's own connection: the server has handled every request
// the window sent before it, its pictures included.
void RoundTrip() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection) free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Waits, in the event loop, for the first paint after `shows()` holds, then
// for the rest of that repaint and a round trip: the time of the end, or
// nothing after 5 seconds.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<bool()> shows) : shows_(std::move(shows)) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    std::optional<Clock::time_point> Wait() {
        // A loop that sleeps in the event wait: a polling wait would add its own delay.
        if (!end_) {
            QTimer::singleShot(5000, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        return end_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && shows_()) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                RoundTrip();
                end_ = Clock::now();
                loop_.quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> shows_;
    QEventLoop loop_;
    bool seen_ = false;
    std::optional<Clock::time_point> end_;
};

double Milliseconds(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Lets the window settle (deferred syncs, timers) between two measurements.
void Settle() { QTest::qWait(20); }

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

int Fail(const char* what) {
    std::fprintf(stderr, "window probe: %s\n", what);
    return 1;
}

int Echo(int runs) {
    QMainWindow window;
    auto* line = new QLineEdit;
    window.setCentralWidget(line);
    window.resize(480, 720);
    window.show();
    if (!QTest::qWaitForWindowActive(&window)) return Fail("the window did not become active");
    line->setFocus();
    Settle();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (line->text().size() > 40) {
            line->clear();
            Settle();
        }
        const auto before = line->text().size();
        PaintWatch watch([&] { return line->text().size() > before; });
        const Clock::time_point start = Clock::now();
        SendKey(XK_a);
        const std::optional<Clock::time_point> end = watch.Wait();
        if (!end) return Fail("the letter was not painted");
        times.push_back(Milliseconds(start, *end));
        Settle();
    }
    std::printf("%.3f\n", Median(times));
    return 0;
}

// The database of `items` bench items as the recent list's first entry.
bool PrepareDatabase(const QTemporaryDir& folder, int items) {
    const std::string documents = folder.filePath(QStringLiteral("Documents")).toStdString();
    QDir().mkpath(QString::fromStdString(documents));
    remnexa::platform::SetDocumentsFolder(documents);
    remnexa::platform::SetConfigFolder(folder.filePath(QStringLiteral("config")).toStdString());
    const std::string base = documents + "/bench";
    if (!remnexa::bench::MakeBenchDatabase(base, items)) return false;
    for (std::string& entry : remnexa::RecentFiles) entry.clear();
    remnexa::RecentFiles[0] = base;
    remnexa::SaveRecentFiles();
    return true;
}

QMainWindow* ShowWindow() {
    QMainWindow* window = remnexa::shell::CreateMainWindow();
    window->show();
    if (!QTest::qWaitForWindowActive(window)) return nullptr;
    Settle();
    return window;
}

int Grade(int items, int runs) {
    using namespace remnexa;
    QTemporaryDir folder;
    if (!PrepareDatabase(folder, items)) return Fail("cannot make the database");
    QMainWindow* window = ShowWindow();
    if (!window) return Fail("the window did not become active");
    shell::RunCommand(100);
    if (!Db.DatabaseOpen) return Fail("the database did not open");
    shell::RunCommand(50);  // Learn
    shell::ClientArea->setFocus();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        SendKey(XK_Return);  // Show answer
        if (!QTest::qWaitFor([] { return ScreenState == LearnGrade; }, 5000)) return Fail("no answer shown");
        Settle();
        const uint16_t graded = Db.CurrentItem;
        PaintWatch watch([&] { return ScreenState == LearnQuestion && Db.CurrentItem != graded; });
        const Clock::time_point start = Clock::now();
        SendKey(XK_4);
        const std::optional<Clock::time_point> end = watch.Wait();
        if (!end) return Fail("the next question was not painted");
        times.push_back(Milliseconds(start, *end));
        Settle();
    }
    std::printf("%.3f\n", Median(times));
    window->close();
    delete window;
    return 0;
}

int Open(int items, int runs) {
    using namespace remnexa;
    QTemporaryDir folder;
    if (!PrepareDatabase(folder, items)) return Fail("cannot make the database");
    QMainWindow* window = ShowWindow();
    if (!window) return Fail("the window did not become active");
    // The first open builds the index file; every later one reads it.
    shell::RunCommand(100);
    if (!Db.DatabaseOpen) return Fail("the database did not open");
    shell::RunCommand(IdClose);
    Settle();
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        PaintWatch watch([] { return Db.DatabaseOpen && ScreenState == Idle; });
        const Clock::time_point start = Clock::now();
        shell::RunCommand(100);
        const std::optional<Clock::time_point> end = watch.Wait();
        if (!end) return Fail("the open database was not painted");
        times.push_back(Milliseconds(start, *end));
        shell::RunCommand(IdClose);
        Settle();
    }
    std::printf("%.3f\n", Median(times));
    window->close();
    delete window;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Fail("usage: remnexa-window-probe echo RUNS | grade ITEMS RUNS | open ITEMS RUNS");
    QApplication app(argc, argv);
    Server = XOpenDisplay(nullptr);
    if (!Server) return Fail("no X server");
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Server, &event, &error, &major, &minor)) return Fail("the X server has no XTest");
    const std::string mode = argv[1];
    int code = 1;
    if (mode == "echo")
        code = Echo(std::atoi(argv[2]));
    else if (mode == "grade" && argc > 3)
        code = Grade(std::atoi(argv[2]), std::atoi(argv[3]));
    else if (mode == "open" && argc > 3)
        code = Open(std::atoi(argv[2]), std::atoi(argv[3]));
    else
        Fail("unknown mode");
    XCloseDisplay(Server);
    return code;
}
