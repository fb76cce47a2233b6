// Placing the children of the main window from the geometry of layout.cpp,
// and the Q/A size choice (Ratio).
#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

#include "resources/menu_resource.h"
#include "shell/first_start.h"
#include "shell/html_view.h"
#include "shell/menus.h"
#include "shell/windows.h"
#include "store/settings_file.h"

namespace remnexa::shell {

// Turns the size of the client area into positions for the main window's children. LayoutWindow
// measures, fills the globals below, then places statistics, panes and buttons and fits the fonts
// to the space they got. ApplyRatio takes the Metrics and Geometry of the last LayoutWindow and
// works out the panes again, so it depends on a layout having run.
ScreenMetrics Metrics;
ChildGeometry Geometry;
PaneGeometry Panes;
Rect ButtonRow;

namespace {

// A null widget is skipped, and a negative width or height, as a very small window may give,
// becomes 0.
void Place(QWidget* widget, const Rect& r) {
    if (widget) widget->setGeometry(r.X, r.Y, std::max(r.Width, 0), std::max(r.Height, 0));
}

// The edit and the view of a side get the same rectangle, so changing from one to the other needs
// no new geometry.
void PlacePanes() {
    Place(QuestionBox, Panes.QuestionBox);
    Place(QuestionEdit, Panes.QuestionPane);
    Place(QuestionView, Panes.QuestionPane);
    Place(AnswerBox, Panes.AnswerBox);
    Place(AnswerEdit, Panes.AnswerPane);
    Place(AnswerView, Panes.AnswerPane);
    PlaceFirstStartHint(Panes.QuestionPane);
}

void PlaceStatistics() {
    for (int i = 0; i < 2; ++i) Place(SummaryLine[i], Geometry.SummaryLine[i]);
    for (int i = 0; i < 3; ++i) {
        Place(StatisticsLabel[i], Geometry.StatisticsLabel[i]);
        Place(StatisticsValue[i], Geometry.StatisticsValue[i]);
    }
    Place(StatisticsBox, Geometry.StatisticsBox);
    for (int j = 0; j < 5; ++j) {
        Place(ItemLabel[j], Geometry.ItemLabel[j]);
        Place(ItemValue[j], Geometry.ItemValue[j]);
    }
    Place(ItemBox, Geometry.ItemBox);
}

// Hidden widgets are still placed by LayoutWindow, whatever the Ratio, so they stand right when
// shown again.
void ShowStatisticsArea(bool shown) {
    QWidget* widgets[] = {SummaryLine[0], SummaryLine[1], StatisticsBox, StatisticsLabel[0], StatisticsLabel[1],
                          StatisticsLabel[2], StatisticsValue[0], StatisticsValue[1], StatisticsValue[2],
                          ItemBox, ItemLabel[0], ItemLabel[1], ItemLabel[2], ItemLabel[3], ItemLabel[4],
                          ItemValue[0], ItemValue[1], ItemValue[2], ItemValue[3], ItemValue[4]};
    for (QWidget* widget : widgets)
        if (widget) widget->setVisible(shown);
}

// In a narrow window the menu bar takes a smaller font, down to 6 points,
// rather than hiding its last popups behind an overflow button.
void FitMenuBar() {
    if (!MenuBar || !MainWindow) return;
    QFont font = QApplication::font(MenuBar);
    // Starting from the application's font, not the one shrunk last time, lets the text grow back
    // in a wider window.
    MenuBar->setFont(font);
    const int width = MainWindow->width();
    // The size hint follows the font, so each step sets it before measuring again. A font sized in
    // pixels reports -1 points and is left alone.
    while (MenuBar->sizeHint().width() > width && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        MenuBar->setFont(font);
    }
}

}  // namespace

void FitStatisticsText() {
    if (!SummaryLine[0]) return;
    // Each label and its value with a gap between them, in the one font.
    struct Row {
        QLabel* label;
        QLabel* value;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 3; ++i) rows.push_back({StatisticsLabel[i], StatisticsValue[i]});
    for (int j = 0; j < 5; ++j) rows.push_back({ItemLabel[j], ItemValue[j]});
    constexpr int Gap = 4;
    // Label and value share their row: the label stands left in it, the
    // value right, so neither is cut at the border between their rects.
    for (const Row& row : rows) {
        // A label at x 10, 40 wide, and a value at x 50, 30 wide, both end up at x 10, 80 wide.
        const QRect whole = row.label->geometry().united(row.value->geometry());
        row.label->setGeometry(whole.x(), row.label->y(), whole.width(), row.label->height());
        row.value->setGeometry(whole.x(), row.value->y(), whole.width(), row.value->height());
    }
    QFont font = QApplication::font();
    auto fits = [&rows](const QFontMetrics& metrics) {
        for (const Row& row : rows) {
            // right() is the last pixel inside, so that row has 89 - 10 = 79 pixels of room: texts
            // of 50 and 25 with the gap of 4 just fit.
            const int room = row.value->geometry().right() - row.label->x();
            if (metrics.horizontalAdvance(row.label->text()) + Gap + metrics.horizontalAdvance(row.value->text()) > room)
                return false;
        }
        return true;
    };
    while (!fits(QFontMetrics(font)) && font.pointSizeF() > 6) font.setPointSizeF(font.pointSizeF() - 0.5);
    for (const Row& row : rows) {
        row.label->setFont(font);
        row.value->setFont(font);
    }
    // The database's name may be longer than its line: it ends in "...".
    for (QLabel* line : SummaryLine) {
        line->setFont(font);
        // The text on the line may already be cut, so the full one is kept in a property and
        // shortened afresh each time. A valid property wins over text(): a new text must replace
        // or clear it too.
        const QString full = line->property("fullText").isValid() ? line->property("fullText").toString() : line->text();
        line->setProperty("fullText", full);
        line->setText(QFontMetrics(font).elidedText(full, Qt::ElideRight, line->width()));
        line->setToolTip(full);
    }
}

QSize PreferredWindowSize() {
    QSize size(480, 720);
    if (const QScreen* screen = QApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // With 768 pixels available the height is 691 and the width 460, keeping 2:3; with 800 the
        // limit is 720 and the size stays.
        const int height = std::min(size.height(), available.height() * 9 / 10);
        if (height < size.height()) size = QSize(height * 2 / 3, height);
    }
    return size;
}

void LayoutWindow() {
    if (!ClientArea || !QuestionEdit) return;
    const QFontMetrics font(QApplication::font());
    Metrics = MeasureScreen(ClientArea->width(), ClientArea->height() + MenuBarHeight, font.averageCharWidth(),
                            font.lineSpacing());
    Geometry = LayoutChildren(Metrics);
    PlaceStatistics();
    Panes = RatioGeometry(Metrics, Geometry, Ratio);
    PlacePanes();
    ButtonRow = Ratio == 0 ? Geometry.ButtonRow : Panes.ButtonRow;
    PlaceButtons();
    FitMenuBar();
    // Needs the fresh rectangles of PlaceStatistics, which it then widens.
    FitStatisticsText();
}

void ApplyRatio(bool rebuildButtons) {
    // The ids are consecutive and Ratio is the offset from IdStatistics, so one item of the range
    // is checked and the others cleared.
    for (int id = IdStatistics; id <= IdQaSize25; ++id) SetMenuCheck(id, id == IdStatistics + Ratio);
    ShowStatisticsArea(Ratio == 0);
    Panes = RatioGeometry(Metrics, Geometry, Ratio);
    PlacePanes();
    if (rebuildButtons) {
        ButtonRow = Ratio == 0 ? Geometry.ButtonRow : Panes.ButtonRow;
        RebuildButtonRow(true);
    }
}

}  // namespace remnexa::shell
