// The program icon: two flash cards on a blue tile, the front one with a
// question mark, drawn with QPainter at each size.
#include "shell/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace remnexa::shell {

QPixmap DrawProgramIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    painter.scale(s, s);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

    // The back card, turned a little.
    painter.save();
    painter.translate(17, 15);
    painter.rotate(-12);
    painter.setBrush(QColor(0xc9, 0xdc, 0xf2));
    painter.drawRoundedRect(QRectF(-9, -11, 18, 20), 2, 2);
    painter.restore();

    // The front card with its question mark.
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(8, 9, 18, 20), 2, 2);
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xe0, 0x6c, 0x1a));
    painter.drawText(QRectF(8, 9, 18, 20), Qt::AlignCenter, QStringLiteral("?"));
    return pixmap;
}

QIcon ProgramIcon() {
    static const QIcon icon = [] {
        QIcon drawn;
        for (int size : {16, 24, 32, 48, 64, 128}) drawn.addPixmap(DrawProgramIcon(size));
        return drawn;
    }();
    return icon;
}

}  // namespace remnexa::shell
