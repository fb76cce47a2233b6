/*
 * Gives both edit panes a context menu and an Escape key that switches between them. A PaneFilter
 * for each pane watches the pane and its viewport. A right click leads straight to ShowMenu; a
 * left press starts a timer that reaches it through OnHold unless a release or enough movement
 * stops it first. ShowMenu waits for the menu to close, gives the pane the focus and only then
 * calls the command.
 */
#include "shell/pane_context_menu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyleHints>
#include <QTimer>

#include "resources/menu_resource.h"

namespace remnexa::shell {

namespace {

// Counts the level 0 entries of the resource from 0, so this is the fourth popup.
inline constexpr int EditPopupIndex = 3;

// Fills `menu` with the items of popup `index` of menu 1.
void AddPopupItems(QMenu& menu, int index) {
    // Starts at -1 so that the first level 0 entry makes it 0. For index 3 the fourth such entry
    // sets it to 3, the level 1 entries after it are added, and the fifth ends the loop.
    int popup = -1;
    for (size_t i = 0; i < MenuResource1Size; ++i) {
        const MenuEntry& entry = MenuResource1[i];
        if (entry.Level == 0) {
            if (++popup > index) return;
            continue;
        }
        if (popup != index || entry.Level != 1) continue;
        // An entry without a text stands for a separator line.
        if (!entry.Text) {
            menu.addSeparator();
            continue;
        }
        const QString text = QString::fromUtf8(entry.Text);
        QAction* action = menu.addAction(text);
        // ShowMenu reads the id back from here. Separators carry no data, which reads as 0 and
        // matches no command.
        action->setData(entry.Id);
        action->setEnabled(!entry.Grayed);
    }
}

// The pane is the parent, so the filter is deleted with it. Two objects are watched because mouse
// events arrive at the viewport and key events at the pane itself.
class PaneFilter : public QObject {
public:
    PaneFilter(QPlainTextEdit* pane, QPlainTextEdit* other, PaneCommand command)
        : QObject(pane), pane_(pane), other_(other), command_(command) {
        holdTimer_.setSingleShot(true);
        holdTimer_.setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        connect(&holdTimer_, &QTimer::timeout, this, [this] { OnHold(); });
        pane->installEventFilter(this);
        pane->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled pane (Idle) takes no taps, so it shows no menu either.
        if (!pane_->isEnabled()) return QObject::eventFilter(watched, event);
        switch (event->type()) {
            case QEvent::ContextMenu: {
                const auto* menuEvent = static_cast<QContextMenuEvent*>(event);
                // The position is relative to the widget that received the event, which can be the
                // pane or its viewport, so it is mapped from that one.
                const QWidget* source = static_cast<QWidget*>(watched);
                ShowMenu(source->mapToGlobal(menuEvent->pos()));
                return true;
            }
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (watched == pane_->viewport() && mouse->button() == Qt::LeftButton) {
                    // Kept in global coordinates, so OnHold can use it as the menu position
                    // without mapping.
                    pressPoint_ = mouse->globalPosition().toPoint();
                    holdTimer_.start();
                }
                break;
            }
            case QEvent::MouseMove: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                // Small jitter of a finger does not cancel the hold. With a drag distance of 10,
                // moving 6 across and 4 down adds up to 10 and stops the timer.
                if (holdTimer_.isActive() &&
                    (mouse->globalPosition().toPoint() - pressPoint_).manhattanLength() >=
                        QApplication::startDragDistance())
                    holdTimer_.stop();
                break;
            }
            case QEvent::MouseButtonRelease:
                holdTimer_.stop();
                break;
            case QEvent::KeyPress:
                if (watched == pane_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                    other_->setFocus(Qt::OtherFocusReason);
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void OnHold() {
        // The pane saw the press; end its drag selection before the menu takes the pointer.
        QWidget* viewport = pane_->viewport();
        const QPointF local = viewport->mapFromGlobal(QPointF(pressPoint_));
        QMouseEvent release(QEvent::MouseButtonRelease, local, QPointF(pressPoint_), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the pane has finished with the press before the menu
        // opens. The event also passes through this filter, where it merely stops a timer that has
        // already run out.
        QCoreApplication::sendEvent(viewport, &release);
        ShowMenu(pressPoint_);
    }

    void ShowMenu(const QPoint& globalPoint) {
        QMenu menu(pane_);
        AddPopupItems(menu, EditPopupIndex);
        const bool canUndo = pane_->document()->isUndoAvailable();
        const bool hasSelection = pane_->textCursor().hasSelection();
        // These states replace what the resource set for Undo, Cut and Copy; other items keep the
        // state from AddPopupItems.
        for (QAction* action : menu.actions()) {
            const int id = action->data().toInt();
            if (id == IdUndo) action->setEnabled(canUndo);
            if (id == IdCut || id == IdCopy) action->setEnabled(hasSelection);
        }
        // Only noted while the menu is open, because the command must wait until the pane has the
        // focus again. It stays 0 when the menu is left without a choice.
        int chosen = 0;
        connect(&menu, &QMenu::triggered, this, [&chosen](QAction* action) { chosen = action->data().toInt(); });
        QPointer<QPlainTextEdit> alive(pane_);
        menu.exec(globalPoint);
        if (!alive) return;
        // The menu took the keyboard; the pane that was right-clicked gets it
        // back, whether an item was chosen or the menu was left with Escape,
        // and the chosen command acts on it.
        RestoreFocus();
        if (chosen != 0 && command_) command_(chosen);
        // A window manager may hand the focus back to the window only after
        // the popup has gone: take it for the pane once more then.
        QTimer::singleShot(0, this, [this] { RestoreFocus(); });
    }

    void RestoreFocus() {
        // Checked on each call, since the command may have disabled or hidden the pane before the
        // delayed second call comes.
        if (!pane_->isEnabled() || !pane_->isVisible()) return;
        pane_->activateWindow();
        pane_->setFocus(Qt::PopupFocusReason);
    }

    QPlainTextEdit* pane_;
    QPlainTextEdit* other_;
    PaneCommand command_;
    QTimer holdTimer_;
    QPoint pressPoint_;
};

}  // namespace

void InstallPaneEditBehaviour(QPlainTextEdit* questionEdit, QPlainTextEdit* answerEdit,
                              PaneCommand command) {
    // Not leaked: each filter belongs to the pane given first and holds the other one as the
    // target of Escape.
    new PaneFilter(questionEdit, answerEdit, command);
    new PaneFilter(answerEdit, questionEdit, command);
}

}  // namespace remnexa::shell
