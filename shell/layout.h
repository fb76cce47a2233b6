// Screen geometry of the main window as pure functions of the work area and
// the font metrics, for portrait and landscape. The widgets are placed from
// these rectangles by the window code.
#pragma once

#include <string>
#include <vector>

namespace remnexa::shell {

struct Rect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool operator==(const Rect&) const = default;
};

inline constexpr int MenuBarHeight = 26;

struct ScreenMetrics {
    int CharWidth = 0;         // CW: average character width of the application font
    int LineHeight = 0;        // LH: line spacing of the application font
    int WorkAreaWidth = 0;     // W
    int WorkAreaHeight = 0;    // H: the client area below the menu bar plus MenuBarHeight
    bool Portrait = true;      // W < H + 2 * MenuBarHeight
};

ScreenMetrics MeasureScreen(int workAreaWidth, int workAreaHeight, int charWidth, int lineHeight);

// Where every child of the main window stands at Ratio 0.
struct ChildGeometry {
    Rect SummaryLine[2];
    Rect StatisticsLabel[3];
    Rect StatisticsValue[3];
    Rect StatisticsBox;
    Rect ItemLabel[5];
    Rect ItemValue[5];
    Rect ItemBox;
    Rect QuestionPane;   // QuestionEdit and QuestionView
    Rect QuestionBox;
    Rect AnswerPane;     // AnswerEdit and AnswerView
    Rect AnswerBox;
    Rect ButtonRow;
};

ChildGeometry LayoutChildren(const ScreenMetrics& metrics);

// The panes for a Ratio (0 statistics, 1..5 the Q/A sizes 75% .. 25%), from
// the Ratio 0 geometry. ButtonRow is where the row stands when the statistics
// area is shown or hidden (its y and height stay).
struct PaneGeometry {
    Rect QuestionBox, QuestionPane, AnswerBox, AnswerPane;
    Rect ButtonRow;
};

PaneGeometry RatioGeometry(const ScreenMetrics& metrics, const ChildGeometry& base, int ratio);

// The buttons of a row: widths proportional to the caption lengths, one
// pixel between them, the last one ending one pixel beyond the row's width.
std::vector<Rect> ButtonRowGeometry(const Rect& row, const std::vector<int>& captionLengths);

}  // namespace remnexa::shell
