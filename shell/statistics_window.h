// The statistics window ("View > Statistics...", Ctrl+I): the figures of
// learning/statistics_figures.h as charts on tabs, "Today" (the totals and
// the leech threshold), "Due", "Grades", "Intervals" and "AFactors", with
// "Export PNG..." for the picture of the tab shown.
#pragma once

#include <QDialog>
#include <string>

#include "learning/statistics_figures.h"

class QLabel;
class QMainWindow;
class QMenu;
class QSpinBox;
class QTabWidget;

namespace remnexa::shell {

class StatisticsChart;

class StatisticsWindow : public QDialog {
public:
    explicit StatisticsWindow(QWidget* owner);

    // Computes the figures again and shows them.
    void Refresh();
    // Writes the picture of the tab shown to `path` as PNG (replacing the
    // file whole or not at all); shows the error message and returns false
    // when that fails.
    bool ExportPicture(const std::string& path);
    const StatisticsFigures& Figures() const { return figures_; }

private:
    // Asks for the file ("Export picture...") and exports to it.
    void ExportChosen();
    void ChangeThreshold(int threshold);

    StatisticsFigures figures_;
    QTabWidget* tabs_;
    StatisticsChart* dueSoon_;
    StatisticsChart* dueYear_;
    StatisticsChart* gradesSoon_;
    StatisticsChart* gradesYear_;
    StatisticsChart* intervals_;
    StatisticsChart* afactors_;
    QLabel* totals_;
    QSpinBox* threshold_;
};

// Runs the window modally over `owner`. It reads the database and its
// review log and changes neither.
void StatisticsWindowDialog(QWidget* owner);

// Puts "Statistics..." (Ctrl+I) into the View popup after its first item.
void AddStatisticsWindowItem(QMenu* view, QMainWindow* window);
// Enabled while a database is open.
void EnableStatisticsWindowItem(bool enabled);

}  // namespace remnexa::shell
