// One chart of the statistics window: a bar per day, week or bucket, drawn
// with the widget's palette so that it reads in light and dark themes.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace remnexa::shell {

struct ChartData {
    QString Title;
    QStringList Labels;       // one per bar, shown below it where there is room
    std::vector<int> Values;  // the bars' heights
    // When not empty: the part of each bar drawn in a colour of its own from
    // the bottom (the grades of 3 or more of a day's grades), and the share
    // Part / Values drawn as a line on a scale from 0% to 100% at the right.
    std::vector<int> Part;
    QString ValueName;        // what a bar counts, for the legend: "items", "grades"
    QString PartName;         // what Part counts: "3 or more"
};

class StatisticsChart : public QWidget {
public:
    explicit StatisticsChart(QWidget* parent = nullptr);
    void SetData(const ChartData& data);
    const ChartData& Data() const { return data_; }
    QSize sizeHint() const override { return {220, 150}; }
    QSize minimumSizeHint() const override { return {200, 110}; }

    // The bar colours for a palette: light ones on a dark base, dark ones on a light base.
    static QColor BarColour(const QPalette& palette);
    static QColor PartColour(const QPalette& palette);
    static QColor ShareColour(const QPalette& palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartData data_;
};

// The chart as text for assistive technology: the title and each bar's
// label and value, leaving out bars of 0.
QString ChartText(const ChartData& data);

}  // namespace remnexa::shell
