#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "shell/pane_context_menu.h"

using namespace remnexa;
using namespace remnexa::shell;

namespace {

QList<int> Commands;
QWidget* FocusedAtCommand = nullptr;
void RecordCommand(int id) {
    Commands << id;
    FocusedAtCommand = QApplication::focusWidget();
}

// The window of the running test; a poll that has not run ends with it.
QObject* PollOwner = nullptr;

// Runs `step` on the popup menu as soon as one is open; deleting the returned
// timer gives up waiting.
QPointer<QTimer> WhenPopup(std::function<void(QMenu*)> step) {
    auto* poll = new QTimer(PollOwner);
    QObject::connect(poll, &QTimer::timeout, [poll, step] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll->stop();
        poll->deleteLater();
        step(menu);
    });
    poll->start(5);
    return poll;
}

// "Undo:0" for a greyed item, "-" for a separator.
QStringList Items(const QMenu* menu) {
    QStringList items;
    for (const QAction* action : menu->actions())
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : QStringLiteral("%1:%2").arg(action->text()).arg(action->isEnabled()));
    return items;
}

QAction* Item(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

void RightClick(QPlainTextEdit* pane) {
    const QPoint point(10, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, pane->viewport()->mapToGlobal(point));
    QApplication::sendEvent(pane->viewport(), &event);
}

}  // namespace

class PaneContextMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    QPlainTextEdit* question_ = nullptr;
    QPlainTextEdit* answer_ = nullptr;

private slots:
    // Each test on a new window with two empty panes and no command seen.
    void init() {
        Commands.clear();
        FocusedAtCommand = nullptr;
        window_ = std::make_unique<QWidget>();
        PollOwner = window_.get();
        auto* layout = new QVBoxLayout(window_.get());
        question_ = new QPlainTextEdit(window_.get());
        answer_ = new QPlainTextEdit(window_.get());
        layout->addWidget(question_);
        layout->addWidget(answer_);
        InstallPaneEditBehaviour(question_, answer_, RecordCommand);
        window_->resize(300, 300);
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }

    void cleanup() {
        window_.reset();
        PollOwner = nullptr;
    }

    void noSelectionGreysCutAndCopy() {
        QStringList items;
        WhenPopup([&](QMenu* menu) {
            items = Items(menu);
            menu->close();
        });
        RightClick(question_);
        QCOMPARE(items, (QStringList{"Undo:0", "-", "Cut:0", "Copy:0", "Paste:1"}));
        QVERIFY(Commands.isEmpty());
    }

    void selectionAndEditsEnableEverythingAndTheChoiceIsACommand() {
        answer_->setFocus();
        QTest::keyClicks(answer_, "some text");
        answer_->selectAll();
        QStringList items;
        WhenPopup([&](QMenu* menu) {
            items = Items(menu);
            Item(menu, "Copy")->trigger();
            menu->close();
        });
        RightClick(answer_);
        QCOMPARE(items, (QStringList{"Undo:1", "-", "Cut:1", "Copy:1", "Paste:1"}));
        QCOMPARE(Commands, QList<int>{40121});
    }

    // The right-clicked pane has the keyboard when the command runs and after
    // the menu, also when the other pane had it before or the menu was left.
    void theRightClickedPaneTakesTheCommandAndKeepsTheFocus_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("Copy chosen") << true;
        QTest::newRow("left with Escape") << false;
    }

    void theRightClickedPaneTakesTheCommandAndKeepsTheFocus() {
        QFETCH(bool, choose);
        question_->setFocus();
        FocusedAtCommand = nullptr;
        WhenPopup([choose](QMenu* menu) {
            if (choose) Item(menu, "Paste")->trigger();
            menu->close();
        });
        RightClick(answer_);
        QCOMPARE(Commands, choose ? QList<int>{40122} : QList<int>{});
        if (choose) QCOMPARE(FocusedAtCommand, static_cast<QWidget*>(answer_));
        QTRY_VERIFY(answer_->hasFocus());
    }

    void longPressShowsTheMenuToo() {
        question_->setPlainText("held");
        bool shown = false;
        WhenPopup([&](QMenu* menu) {
            shown = true;
            Item(menu, "Paste")->trigger();
            menu->close();
        });
        QTest::mousePress(question_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QTRY_VERIFY(shown);
        QCOMPARE(Commands, QList<int>{40122});
        // The press that became a long press leaves no drag selection behind.
        QTest::mouseMove(question_->viewport(), QPoint(60, 5));
        QVERIFY(!question_->textCursor().hasSelection());
    }

    void disabledPaneShowsNoMenu() {
        bool shown = false;
        QPointer<QTimer> poll = WhenPopup([&](QMenu* menu) {
            shown = true;
            menu->close();
        });
        question_->setEnabled(false);
        RightClick(question_);
        question_->setEnabled(true);
        delete poll.data();
        QVERIFY(!shown);
    }

    void escapeMovesTheFocusToTheOtherPane() {
        question_->setFocus();
        QTRY_VERIFY(question_->hasFocus());
        QTest::keyClick(question_, Qt::Key_Escape);
        QVERIFY(answer_->hasFocus());
        QTest::keyClick(answer_, Qt::Key_Escape);
        QVERIFY(question_->hasFocus());
    }

    void plainClicksStillPlaceTheCaret() {
        question_->setPlainText("abcdef");
        question_->moveCursor(QTextCursor::End);
        QTest::mouseClick(question_->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 5));
        QCOMPARE(question_->textCursor().position(), 0);
        QVERIFY(Commands.isEmpty());
    }
};

QTEST_MAIN(PaneContextMenuTest)
#include "pane_context_menu_test.moc"
