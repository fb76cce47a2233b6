// The statistics window: tabs of charts over the figures that
// `remnexa-cli stats` prints, and the export of a tab's picture.
#include "shell/statistics_window.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "learning/day_numbers.h"
#include "learning/leeches.h"
#include "learning/statistics.h"
#include "platform/screen_seam.h"
#include "shell/qt_text.h"
#include "shell/statistics_chart.h"
#include "store/database.h"

namespace remnexa::shell {

namespace {

// Charts and totals for the open database, shown in a modal dialog that can save a tab as a PNG.
// Refresh is the centre: it takes one set of figures into figures_, then fills the totals label
// and the six charts from it. The constructor runs it once before the threshold box is connected,
// and ChangeThreshold runs it again after storing a new value. The helpers before the class turn
// day numbers, buckets and counts into chart data. This pointer is shared by the two menu
// functions at the end and is null while no menu item exists.
QAction* WindowAction = nullptr;

// "22 Dec": a day as the charts label it.
QString DayLabel(long day) {
    // The range is checked on the long, before the narrowing cast. A day outside it gets an empty
    // label, so labels still match their bars one to one.
    if (day < 1 || day > 65535) return {};
    const DateRecord date = DateFromDay(static_cast<DayNumber>(day));
    return QStringLiteral("%1 %2").arg(date.Day).arg(QString::fromLatin1(MonthAbbreviations[date.Month - 1]));
}

// One label per bar, each naming the first day that the bar covers. With first 100, count 3 and
// step 7 the days are 100, 107 and 114.
QStringList DayLabels(long first, size_t count, int step) {
    QStringList labels;
    for (size_t k = 0; k < count; ++k) labels << DayLabel(first + long(k) * step);
    return labels;
}

// Both ends are clamped, so a short or empty vector gives fewer values instead of reading past its
// end. With 10 values, from 8 and length 5 yield the last two.
std::vector<int> Slice(const std::vector<int>& values, size_t from, size_t length) {
    from = std::min(from, values.size());
    return {values.begin() + static_cast<long>(from), values.begin() + static_cast<long>(std::min(values.size(), from + length))};
}

// A negative To marks a bucket without an upper end, labelled with a plus sign. With afactor set,
// the bounds are in thousandths and only the lower one is shown.
ChartData BucketChart(const QString& title, const std::vector<DistributionBucket>& buckets, bool afactor) {
    ChartData data;
    data.Title = title;
    data.ValueName = QStringLiteral("items");
    for (const DistributionBucket& bucket : buckets) {
        data.Values.push_back(bucket.Items);
        if (afactor) {
            // A From of 2500 reads "2.5", or "2.5+" for the open bucket. The bucket that starts at
            // 0 has its own label, and other starts below 1300 read "1.3".
            const QString from = QString::number(std::max(bucket.From, 1300) / 1000.0, 'f', 1);
            data.Labels << (bucket.From == 0 ? QStringLiteral("<1.4") : bucket.To < 0 ? from + '+' : from);
        } else if (bucket.To < 0) {
            data.Labels << QString::number(bucket.From) + '+';
        } else {
            // A bucket from 1 to 1 reads "1", one from 2 to 3 reads "2-3".
            data.Labels << (bucket.From == bucket.To ? QString::number(bucket.From)
                                                     : QStringLiteral("%1-%2").arg(bucket.From).arg(bucket.To));
        }
    }
    return data;
}

// Both vectors must cover the same days or weeks in the same order, because passed holds the share
// of each entry in grades that was 3 or more.
ChartData GradeChart(const QString& title, std::vector<int> grades, std::vector<int> passed, QStringList labels) {
    ChartData data;
    data.Title = title;
    data.Values = std::move(grades);
    data.Part = std::move(passed);
    data.Labels = std::move(labels);
    data.ValueName = QStringLiteral("grades");
    data.PartName = QStringLiteral("3 or more");
    return data;
}

// "1 grade", "3 grades".
QString Counted(long count, const char* noun) {
    return QStringLiteral("%1 %2%3").arg(count).arg(QString::fromLatin1(noun)).arg(count == 1 ? "" : "s");
}

// Adding half the divisor rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. Without
// reviews a dash is returned, which also avoids dividing by zero.
QString Share(int passed, int reviews) {
    return reviews == 0 ? QStringLiteral("-") : QStringLiteral("%1%").arg((passed * 100 + reviews / 2) / reviews);
}

// The charts arrive without a parent. Adding them to the layout makes them children of the page,
// and addTab then hands the page to the tab widget, so Qt deletes them with the window.
QWidget* ChartPage(std::initializer_list<QWidget*> charts) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    for (QWidget* chart : charts) layout->addWidget(chart);
    return page;
}

}  // namespace

// Widgets made without a parent here get one when they are placed in a layout below. The first
// Refresh needs all charts and the label to exist, so it comes after the whole layout is built.
StatisticsWindow::StatisticsWindow(QWidget* owner)
    : QDialog(owner),
      tabs_(new QTabWidget(this)),
      dueSoon_(new StatisticsChart),
      dueYear_(new StatisticsChart),
      gradesSoon_(new StatisticsChart),
      gradesYear_(new StatisticsChart),
      intervals_(new StatisticsChart),
      afactors_(new StatisticsChart),
      totals_(new QLabel),
      threshold_(new QSpinBox) {
    setWindowTitle(QStringLiteral("Statistics"));
    setObjectName(QStringLiteral("StatisticsWindow"));
    tabs_->setObjectName(QStringLiteral("StatisticsTabs"));
    // On a narrow window the tab bar scrolls instead of forcing the dialog wider than its minimum.
    tabs_->setUsesScrollButtons(true);
    dueSoon_->setObjectName(QStringLiteral("DueSoonChart"));
    dueYear_->setObjectName(QStringLiteral("DueYearChart"));
    gradesSoon_->setObjectName(QStringLiteral("GradesSoonChart"));
    gradesYear_->setObjectName(QStringLiteral("GradesYearChart"));
    intervals_->setObjectName(QStringLiteral("IntervalsChart"));
    afactors_->setObjectName(QStringLiteral("AFactorsChart"));

    auto* today = new QWidget;
    auto* form = new QFormLayout(today);
    totals_->setObjectName(QStringLiteral("TotalsText"));
    totals_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    totals_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    totals_->setWordWrap(true);
    form->addRow(totals_);
    threshold_->setObjectName(QStringLiteral("LeechThreshold"));
    threshold_->setRange(1, 255);
    threshold_->setAccessibleName(QStringLiteral("Leech after failures"));
    form->addRow(QStringLiteral("&Leech after failures:"), threshold_);
    tabs_->addTab(today, QStringLiteral("&Today"));
    tabs_->addTab(ChartPage({dueSoon_, dueYear_}), QStringLiteral("&Due"));
    tabs_->addTab(ChartPage({gradesSoon_, gradesYear_}), QStringLiteral("&Grades"));
    tabs_->addTab(ChartPage({intervals_}), QStringLiteral("&Intervals"));
    tabs_->addTab(ChartPage({afactors_}), QStringLiteral("&AFactors"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* exportButton = buttons->addButton(QStringLiteral("&Export PNG..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("ExportPngButton"));
    // Push buttons in a dialog are auto-default, so Enter typed in the threshold box could
    // otherwise open the export dialog.
    exportButton->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &StatisticsWindow::ExportChosen);
    // The Close button has the reject role, so it arrives as rejected, not as accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    setMinimumSize(236, 300);
    // Twice the reference screen where there is room, never beyond nine tenths of the screen.
    QSize size(480, 560);
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect room = screen->availableGeometry();
        // An available height of 600 gives 540 - 40 = 500, so the window opens at 500 instead of
        // 560. The minimum size is applied last and wins on a very small screen.
        size = size.boundedTo(QSize(room.width() * 9 / 10, room.height() * 9 / 10 - 40)).expandedTo(minimumSize());
    }
    resize(size);

    Refresh();
    threshold_->setValue(figures_.LeechThreshold);
    // Connected only after setValue, otherwise showing the stored threshold would count as a
    // change, store it again and compute all figures twice.
    connect(threshold_, &QSpinBox::valueChanged, this, &StatisticsWindow::ChangeThreshold);
}

// The figures are computed once and everything below reads that one result, so totals and charts
// agree. The threshold box is not touched, so calling this from ChangeThreshold cannot set off
// another change.
void StatisticsWindow::Refresh() {
    figures_ = ComputeStatisticsFigures(Today());
    const StatisticsFigures& f = figures_;
    const StatisticsTotals& t = f.Totals;
    QString log;
    if (!f.LogFound) {
        log = QStringLiteral("none yet");
    } else {
        log = Counted(t.ReviewsLogged, "grade") + QStringLiteral(", %1 taken back").arg(f.LogUndone);
        if (f.LogSkipped > 0) log += QStringLiteral(", ") + Counted(f.LogSkipped, "damaged line") + QStringLiteral(" skipped");
        if (f.LogReadFailed) log += QStringLiteral(", read only in part");
    }
    // Each arg call fills the lowest marker left, so the calls must stay in the order of the
    // numbers. "To repeat" shows two counts, ToRepeat + Drill. The log text is escaped because the
    // label renders HTML, and the table stays open for the optional row below.
    QString text = QStringLiteral(
                       "<table cellspacing=2>"
                       "<tr><td>Items:</td><td>%1</td></tr><tr><td>Memorized:</td><td>%2</td></tr>"
                       "<tr><td>Pending:</td><td>%3</td></tr><tr><td>To repeat:</td><td>%4+%5</td></tr>"
                       "<tr><td>Dismissed:</td><td>%6</td></tr><tr><td>Due now:</td><td>%7</td></tr>"
                       "<tr><td>Grades today:</td><td>%8</td></tr><tr><td>3 or more:</td><td>%9 (%10)</td></tr>"
                       "<tr><td>Leeches:</td><td>%11</td></tr><tr><td>Review log:</td><td>%12</td></tr>")
                       .arg(t.Items)
                       .arg(t.Memorized)
                       .arg(t.Pending)
                       .arg(t.ToRepeat)
                       .arg(t.Drill)
                       .arg(t.Dismissed)
                       .arg(t.DueNow)
                       .arg(t.ReviewsToday)
                       .arg(t.PassedToday)
                       .arg(Share(t.PassedToday, t.ReviewsToday))
                       .arg(t.Leeches)
                       .arg(log.toHtmlEscaped());
    if (t.UnreadableItems > 0)
        text += QStringLiteral("<tr><td>Unreadable items:</td><td>%1</td></tr>").arg(t.UnreadableItems);
    totals_->setText(text + QStringLiteral("</table>"));

    // One ChartData serves both due charts: the value name stays, while title, values and labels
    // are replaced before each SetData.
    ChartData due;
    due.ValueName = QStringLiteral("items");
    due.Title = QStringLiteral("Due per day, next 30 days");
    due.Values = Slice(f.Due, 0, ShortSpanDays);
    // Entry 0 of Due is today. The label count comes from the slice itself, so it stays right when
    // fewer days are held.
    due.Labels = DayLabels(f.Today, due.Values.size(), 1);
    dueSoon_->SetData(due);
    due.Title = QStringLiteral("Due per week, next 52 weeks");
    due.Values = WeeklySums(f.Due);
    due.Labels = DayLabels(f.Today, due.Values.size(), 7);
    dueYear_->SetData(due);

    // Reviews runs from the oldest day to the newest, so the recent days are its tail. With 364
    // days and a span of 30, from is 334 and the first label is ReviewsFirstDay + 334. The min
    // keeps the unsigned subtraction from wrapping when fewer days are held.
    const size_t recent = std::min<size_t>(ShortSpanDays, f.Reviews.size());
    const size_t from = f.Reviews.size() - recent;
    gradesSoon_->SetData(GradeChart(QStringLiteral("Grades per day, last 30 days"), Slice(f.Reviews, from, recent),
                                    Slice(f.Passed, from, recent), DayLabels(long(f.ReviewsFirstDay) + long(from), recent, 1)));
    const std::vector<int> weeks = WeeklySums(f.Reviews);
    gradesYear_->SetData(GradeChart(QStringLiteral("Grades per week, last 52 weeks"), weeks, WeeklySums(f.Passed),
                                    DayLabels(f.ReviewsFirstDay, weeks.size(), 7)));
    intervals_->SetData(BucketChart(QStringLiteral("Items by interval (days)"), f.Intervals, false));
    afactors_->SetData(BucketChart(QStringLiteral("Items learned by AFactor"), f.AFactors, true));
}

// The threshold is stored first. If that fails, the figures and charts stay as they were.
void StatisticsWindow::ChangeThreshold(int threshold) {
    if (!SetLeechThreshold(threshold)) {
        ShowMessage(MessageOwner::MainWindow, "The leech threshold could not be kept.", MessageIcon::Error);
        return;
    }
    Refresh();
    // The item block says whether the item shown is a leech.
    RefreshStatistics();
}

bool StatisticsWindow::ExportPicture(const std::string& path) {
    // Only the current page is grabbed, at its size on the screen, without the tab bar and the
    // buttons.
    const QImage picture = tabs_->currentWidget()->grab().toImage();
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a
    // failed export leaves an existing picture as it was.
    QSaveFile file(ToQString(path));
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else {
        QImageWriter writer(&file, "png");
        if (!writer.write(picture)) {
            reason = writer.errorString();
            file.cancelWriting();
        } else if (!file.commit()) {
            reason = file.errorString();
        }
    }
    if (reason.isEmpty()) return true;
    ShowMessage(MessageOwner::MainWindow, "The picture could not be saved.", path + ": " + ToUtf8(reason),
                MessageIcon::Error);
    return false;
}

void StatisticsWindow::ExportChosen() {
    FileDialogRequest request;
    request.save = true;
    request.title = "Export picture...";
    request.filter = "PNG pictures (*.png)|*.png|All files (*.*)|*.*";
    request.defaultExtension = "png";
    request.overwritePrompt = true;
    // The tab text carries its mnemonic mark: "&Due" becomes "due". With a database path ending in
    // "french" the suggested file is "french due.png", beside the database.
    QString page = tabs_->tabText(tabs_->currentIndex()).remove('&').toLower();
    std::string path = DatabasePath + " " + ToUtf8(page) + ".png";
    if (ChooseFile(request, path)) ExportPicture(path);
}

// The window lives on the stack for the length of exec, so each opening computes fresh figures and
// starts on the first tab.
void StatisticsWindowDialog(QWidget* owner) {
    StatisticsWindow window(owner);
    window.exec();
}

void AddStatisticsWindowItem(QMenu* view, QMainWindow* window) {
    WindowAction = new QAction(QStringLiteral("S&tatistics..."), view);
    WindowAction->setObjectName(QStringLiteral("StatisticsWindowAction"));
    WindowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    // This is only the starting state; later changes come through EnableStatisticsWindowItem.
    WindowAction->setEnabled(Db.DatabaseOpen);
    QObject::connect(WindowAction, &QAction::triggered, window, [window] { StatisticsWindowDialog(window); });
    // The menu owns the action and may be destroyed first. Clearing the pointer then turns
    // EnableStatisticsWindowItem into a no-op instead of a use of a deleted object.
    QObject::connect(WindowAction, &QObject::destroyed, [] { WindowAction = nullptr; });
    // With fewer than two entries value(1) is null, and insertAction then appends.
    view->insertAction(view->actions().value(1), WindowAction);
}

void EnableStatisticsWindowItem(bool enabled) {
    if (WindowAction) WindowAction->setEnabled(enabled);
}

}  // namespace remnexa::shell
