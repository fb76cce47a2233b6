// The statistics window's bar chart, painted with QPainter: a frame with a
// value scale at the left, bars, labels below, and for grades the share of
// grades of 3 or more as a line with its own scale at the right.
#include "shell/statistics_chart.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace remnexa::shell {

namespace {

// Paints a bar chart from stored data and describes the same data in words. SetData keeps a copy,
// renews the accessible text and schedules a repaint; paintEvent then derives everything from that
// copy and the current font and palette. The value scale comes first, because the width of its
// numbers fixes the plot area in which bars, labels and share line are placed. A base colour of
// lightness under 128 counts as dark and selects the lighter bar colours.
bool IsDark(const QPalette& palette) { return palette.color(QPalette::Base).lightness() < 128; }

// A round step for the value scale: 1, 2 or 5 times a power of ten, so that
// about four lines span `top`.
int ScaleStep(int top) {
    // For 37, raw is 9.25 and power 1, so 10 is the first factor large enough. The floor of 1.0
    // keeps the logarithm defined for 0 and the step at least 1.
    const double raw = std::max(1.0, top / 4.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) return std::max(1, static_cast<int>(factor * power));
    // Reached only when floating-point rounding leaves ten times power just below raw.
    return static_cast<int>(10 * power);
}

}  // namespace

StatisticsChart::StatisticsChart(QWidget* parent) : QWidget(parent) {
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle before any
    // early return.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StatisticsChart::SetData(const ChartData& data) {
    data_ = data;
    setAccessibleName(data.Title);
    setAccessibleDescription(ChartText(data));
    update();
}

QColor StatisticsChart::BarColour(const QPalette& palette) {
    return IsDark(palette) ? QColor(0x72, 0x9f, 0xcf) : QColor(0x34, 0x65, 0xa4);
}

QColor StatisticsChart::PartColour(const QPalette& palette) {
    return IsDark(palette) ? QColor(0x8a, 0xe2, 0x34) : QColor(0x4e, 0x9a, 0x06);
}

QColor StatisticsChart::ShareColour(const QPalette& palette) {
    return IsDark(palette) ? QColor(0xfc, 0xaf, 0x3e) : QColor(0xce, 0x5c, 0x00);
}

void StatisticsChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    const QColor ink = colours.color(QPalette::Text);
    QColor grid = ink;
    grid.setAlphaF(0.25);
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    // A filled Part switches on the legend, the right-hand scale, the second bar colour and the
    // line together.
    const bool share = !data_.Part.empty();

    // Title and legend.
    painter.setPen(ink);
    painter.drawText(QRect(4, 2, width() - 8, line), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(data_.Title, Qt::ElideRight, width() - 8));
    int top = line + 4;
    if (share) {
        int x = 4;
        // Captures x by reference: each entry moves it past its square and text, so the next one
        // starts to the right.
        const auto legend = [&](const QColor& colour, const QString& text) {
            painter.fillRect(QRect(x, top + line / 4, line / 2, line / 2), colour);
            x += line / 2 + 3;
            painter.setPen(ink);
            painter.drawText(QPoint(x, top + metrics.ascent()), text);
            x += metrics.horizontalAdvance(text) + 8;
        };
        legend(BarColour(colours), data_.ValueName);
        legend(PartColour(colours), data_.PartName);
        legend(ShareColour(colours), QStringLiteral("share %"));
        top += line + 2;
    }

    const int most = data_.Values.empty() ? 0 : *std::max_element(data_.Values.begin(), data_.Values.end());
    const int step = ScaleStep(most);
    // Rounds up to a whole step: 37 with step 10 gives 40. With all values 0 it is 1, so the
    // divisions by scaleTop below hold.
    const int scaleTop = std::max(step, (most + step - 1) / step * step);
    const int left = metrics.horizontalAdvance(QString::number(scaleTop)) + 8;
    const int right = width() - (share ? metrics.horizontalAdvance(QStringLiteral("100%")) + 8 : 6);
    const int bottom = height() - line - 4;
    // Too little room for a plot: the title and any legend stay, the rest is left out.
    if (right - left < 10 || bottom - top < 10) return;
    const QRect plot(left, top, right - left, bottom - top);

    // Value scale and its lines.
    for (int value = 0; value <= scaleTop; value += step) {
        const int y = plot.bottom() - static_cast<int>(std::lround(double(value) / scaleTop * plot.height()));
        painter.setPen(QPen(grid, 0));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(ink);
        painter.drawText(QRect(0, y - line / 2, left - 4, line), Qt::AlignRight | Qt::AlignVCenter, QString::number(value));
    }
    if (share) {
        for (const int percent : {0, 50, 100}) {
            // Spans the same height as the value scale, so 100% is level with scaleTop.
            const int y = plot.bottom() - plot.height() * percent / 100;
            painter.setPen(ShareColour(colours));
            painter.drawText(QRect(plot.right() + 4, y - line / 2, width() - plot.right() - 4, line),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(percent) + '%');
        }
    }

    // Bars, and the labels below them where they do not run into each other.
    const int count = static_cast<int>(data_.Values.size());
    // The slot width below divides by count.
    if (count == 0) return;
    const double slot = double(plot.width()) / count;
    // Slots under 4 pixels get no gap, leaving their width to the bars; a slot of 10 gives a gap
    // of 2 and a bar of 8.
    const double gap = slot >= 4 ? std::max(1.0, slot * 0.2) : 0.0;
    int widest = 0;
    for (const QString& label : data_.Labels) widest = std::max(widest, metrics.horizontalAdvance(label));
    // With the widest label at 34 pixels and slots of 15, 40 / 15 rounds up to 3, so bars 0, 3, 6
    // and so on may carry a label.
    const int every = std::max(1, static_cast<int>(std::ceil((widest + 6) / slot)));
    QPainterPath shareLine;
    bool lineStarted = false;
    for (int k = 0; k < count; ++k) {
        const double x = plot.left() + k * slot;
        const int value = data_.Values[static_cast<size_t>(k)];
        const double height = double(value) / scaleTop * plot.height();
        // The 1 is added because QRect's bottom() is the last row inside, while a QRectF ends at
        // its edge.
        const QRectF bar(x + gap / 2, plot.bottom() + 1 - height, std::max(1.0, slot - gap), height);
        painter.fillRect(bar, BarColour(colours));
        if (share && k < static_cast<int>(data_.Part.size())) {
            // Capped at the bar's value, so the part never rises above its bar nor the share above
            // 100%.
            const int part = std::min(value, data_.Part[static_cast<size_t>(k)]);
            const double partHeight = double(part) / scaleTop * plot.height();
            painter.fillRect(QRectF(bar.left(), plot.bottom() + 1 - partHeight, bar.width(), partHeight),
                             PartColour(colours));
            // A bar of 0 has no share; the line runs straight from the point before it to the
            // next. 6 of 8 puts a point at 75% of the height.
            if (value > 0) {
                const QPointF point(x + slot / 2, plot.bottom() - double(part) / value * plot.height());
                if (lineStarted) {
                    shareLine.lineTo(point);
                } else {
                    shareLine.moveTo(point);
                    lineStarted = true;
                }
            }
        }
        // A label that would run past the right edge is left out.
        if (k % every == 0 && k < data_.Labels.size() && x + metrics.horizontalAdvance(data_.Labels[k]) <= width()) {
            painter.setPen(ink);
            painter.drawText(QRectF(x, plot.bottom() + 2, slot * every, line), Qt::AlignLeft | Qt::AlignTop,
                             data_.Labels[k]);
        }
    }
    // Drawn after the loop so that no later bar covers the line; smoothing is on just for its
    // slanted strokes.
    if (lineStarted) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(ShareColour(colours), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shareLine);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (most == 0) {
        painter.setPen(ink);
        painter.drawText(plot, Qt::AlignCenter, QStringLiteral("None"));
    }
    // The axes come last, over the feet of the bars.
    painter.setPen(QPen(ink, 0));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

QString ChartText(const ChartData& data) {
    QStringList bars;
    for (size_t k = 0; k < data.Values.size(); ++k) {
        if (data.Values[k] == 0) continue;
        // value() gives an empty string when there are fewer labels than values, so the number is
        // still listed.
        QString bar = data.Labels.value(static_cast<int>(k)) + QStringLiteral(": ") + QString::number(data.Values[k]);
        // A value of 8 with a part of 6 named "3 or more" reads "Mon: 8 (6 3 or more)".
        if (k < data.Part.size()) bar += QStringLiteral(" (%1 %2)").arg(data.Part[k]).arg(data.PartName);
        bars << bar;
    }
    return data.Title + QStringLiteral(". ") + (bars.isEmpty() ? QStringLiteral("none") : bars.join(QStringLiteral(", "))) +
           '.';
}

}  // namespace remnexa::shell
