/*
 * Estimates the width a title bar needs for a caption and stretches dialogs to it. Both
 * WidenForCaption overloads measure windowTitle(), so the title must be set before the call. One
 * moves and resizes the placed controls itself, the other leaves that to the message box's grid
 * layout.
 */
#include "shell/caption_width.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

namespace remnexa::shell {

namespace {
// Icon, three window buttons and the frame around them, in pixels at the
// application font's height.
constexpr int TitleBarExtraLines = 9;
}  // namespace

int CaptionWidth(const QString& caption) {
    QFont title = QApplication::font();
    title.setBold(true);
    const QFontMetrics metrics(title);
    // A caption 200 pixels wide in a font 16 high gives 200 * 5 / 4 + 9 * 16 = 394.
    const int wanted = metrics.horizontalAdvance(caption) * 5 / 4 + TitleBarExtraLines * metrics.height();
    if (const QScreen* screen = QApplication::primaryScreen())
        return std::min(wanted, screen->availableGeometry().width());
    return wanted;
}

void WidenForCaption(QWidget& dialog) {
    const int wanted = CaptionWidth(dialog.windowTitle());
    const int old = dialog.width();
    if (wanted <= old) return;
    // A field across the whole dialog grows; everything else is centred.
    const int extra = wanted - old;
    for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect r = child->geometry();
        // Spanning means at least four fifths of the old width: 240 of 300 pixels.
        if (qobject_cast<QLineEdit*>(child) && r.width() * 5 >= old * 4)
            child->resize(r.width() + extra, r.height());
        else
            child->move(r.x() + extra / 2, r.y());
    }
    dialog.setFixedSize(wanted, dialog.height());
}

void WidenForCaption(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // The new last row spans all columns, so the spacer's width bears on the whole grid.
    grid->addItem(new QSpacerItem(CaptionWidth(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace remnexa::shell
