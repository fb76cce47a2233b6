#include "shell/after_paint.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

namespace remnexa::shell {

namespace {

// Without a paint (a window not shown) the work runs after this long.
constexpr int UnpaintedWaitMs = 200;

std::vector<void (*)()> Waiting;

void RunWaiting() {
    const std::vector<void (*)()> works = std::exchange(Waiting, {});
    for (void (*work)() : works) work();
}

}  // namespace

void RunAfterNextPaint(void (*work)()) {
    if (std::find(Waiting.begin(), Waiting.end(), work) == Waiting.end()) Waiting.push_back(work);
    QTimer::singleShot(UnpaintedWaitMs, QCoreApplication::instance(), &RunWaiting);
}

void WindowRepainted() {
    // From the event loop: the work may open boxes, and what else the paint
    // started (the flush) goes first.
    if (!Waiting.empty()) QTimer::singleShot(0, QCoreApplication::instance(), &RunWaiting);
}

}  // namespace remnexa::shell
