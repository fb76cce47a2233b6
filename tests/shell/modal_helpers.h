// Helpers for driving modal dialogs in the shell's tests: a step queued with
// WhenModal runs inside the dialog's own event loop, on the dialog that is
// active then.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace remnexa::testing {

inline void WhenModal(std::function<void(QDialog*)> step) {
    QTimer::singleShot(0, [step = std::move(step)] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        step(dialog);
        // A failed check returns early from the step; end the dialog so the test does not hang.
        if (QTest::currentTestFailed() && dialog && dialog->isVisible()) dialog->done(0);
    });
}

}  // namespace remnexa::testing
