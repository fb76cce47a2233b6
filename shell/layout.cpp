// The main window's geometry. Integer divisions truncate toward zero; the
// fractional products are taken in double precision and truncated.
#include "shell/layout.h"

namespace remnexa::shell {

namespace {

int Trunc(double value) { return static_cast<int>(value); }

// The extra shift of the "Status:" and "Next:" item rows.
int RowShift(int row, bool portrait) {
    // The shift moves the border between label and value to the left: LayoutChildren takes it from
    // the label's width and the value's start and adds it to the value's width, so the right edge
    // stays in place. Rows count from 0.
    if (row == 1) return 10;
    if (row == 4) return portrait ? 22 : 24;
    return 0;
}

// Pane heights for which the fixed Q/A size shifts were chosen: the
// 240 x 294 portrait work area and the 320 x 214 landscape one with LH 14.
// Larger windows scale the shifts so that a Q/A size keeps its share.
constexpr int PortraitReferencePanes = 238;
// Twice the height of one box at the reference size, so the shifts apply there unscaled. With a
// menu bar height of 26, the landscape area gives Half = 81, a box height of 79 and 2 * 79 = 158.
constexpr int LandscapeReferencePanes = 158;

struct RatioOffsets {
    int PortraitShift, LandscapeShift;
};
// Indexed by the ratio, 0 to 5. A positive shift enlarges the question and a negative one the
// answer; 4 and 5 mirror 2 and 1, and 3 splits evenly.
constexpr RatioOffsets Offsets[6] = {{0, 0}, {60, 32}, {23, 18}, {0, 0}, {-23, -18}, {-60, -32}};

}  // namespace

ScreenMetrics MeasureScreen(int workAreaWidth, int workAreaHeight, int charWidth, int lineHeight) {
    ScreenMetrics metrics;
    metrics.CharWidth = charWidth;
    metrics.LineHeight = lineHeight;
    metrics.WorkAreaWidth = workAreaWidth;
    metrics.WorkAreaHeight = workAreaHeight;
    // An area somewhat wider than high still counts as portrait: with a bar of 26, 320 x 280 is
    // portrait (320 < 332) and 320 x 214 is landscape (320 >= 266).
    metrics.Portrait = workAreaWidth < workAreaHeight + 2 * MenuBarHeight;
    return metrics;
}

// Gives the arrangement for ratio 0, from which RatioGeometry derives the others. Landscape puts
// summary, statistics and item data in a column left of the panes; portrait puts them in two boxes
// below the panes.
ChildGeometry LayoutChildren(const ScreenMetrics& m) {
    const int W = m.WorkAreaWidth, H = m.WorkAreaHeight, LH = m.LineHeight, MBH = MenuBarHeight;
    ChildGeometry g;
    if (!m.Portrait) {
        const int S = 24 * m.CharWidth;
        const int X = S - 11;
        // For H = 214 and a bar of 26 this is 81: the question box covers rows 0 to 78, the answer
        // box 80 to 158, and the buttons start at 160.
        const int Half = (H - 2 * MBH) / 2;
        g.SummaryLine[0] = {6, LH, X, LH};
        g.SummaryLine[1] = {6, 2 * LH, X, LH};
        for (int i = 0; i < 3; ++i) {
            const int y = H - MBH - 9 * LH - 13 + i * LH;
            g.StatisticsLabel[i] = {6, y, Trunc(0.65 * X), LH};
            g.StatisticsValue[i] = {Trunc(0.65 * X + 6.0), y, Trunc(0.35 * X + 3.0), LH};
        }
        // Statistics and item rows are counted up from the bottom, so additional height opens
        // between them and the summary lines at the top.
        g.StatisticsBox = {2, 0, S, H - MBH - 6 * LH - 8};
        for (int j = 0; j < 5; ++j) {
            const int y = H - MBH - 5 * LH - 6 + j * LH;
            const int d = RowShift(j, false);
            g.ItemLabel[j] = {6, y, Trunc(0.5 * X) - d, LH};
            g.ItemValue[j] = {Trunc(0.5 * X + 6.0) - d, y, Trunc(0.5 * X + 3.0) + d, LH};
        }
        // The box ends three pixels above the window's bottom edge, so that
        // its lower border shows.
        g.ItemBox = {2, H - MBH - 6 * LH - 7, S, 6 * LH + 3};
        g.QuestionPane = {S + 9, LH, W - S - 16, Half - LH - 7};
        g.QuestionBox = {S + 4, 0, W - S - 6, Half - 2};
        g.AnswerPane = {S + 9, Half - 1 + LH, W - S - 16, Half - LH - 7};
        g.AnswerBox = {S + 4, Half - 1, W - S - 6, Half - 2};
        g.ButtonRow = {S + 4, 2 * Half - 2, W - S - 8, MBH};
        return g;
    }
    const int W2 = W / 2;
    const int X = W2 - 15;
    // One line height left free at the top, five item rows and 8 pixels of spacing. RatioGeometry
    // repeats this sum as the height its panes take over, so the two must change together.
    const int SB = 6 * LH + 8;
    const int Ys = H - 2 * MBH - SB - 2;
    // For H = 294, a line height of 14 and a bar of 26, SB is 92, QH 75 and Ys 148: the boxes
    // cover rows 0 to 72 and 74 to 146, just above the statistics.
    const int QH = (H - 2 * MBH - SB) / 2;
    g.SummaryLine[0] = {6, Ys + LH + 2, X, LH};
    g.SummaryLine[1] = {6, Ys + 2 * LH + 2, X, LH};
    for (int i = 0; i < 3; ++i) {
        const int y = H - 2 * MBH - 3 * LH - 5 + i * LH;
        g.StatisticsLabel[i] = {6, y, Trunc(0.65 * X), LH};
        g.StatisticsValue[i] = {Trunc(0.65 * X + 6.0), y, Trunc(0.35 * X + 3.0), LH};
    }
    g.StatisticsBox = {2, Ys, W2 - 4, SB};
    for (int j = 0; j < 5; ++j) {
        const int y = Ys + LH + 2 + j * LH;
        const int d = RowShift(j, true);
        g.ItemLabel[j] = {W2 + 6, y, Trunc(0.5 * X) - d, LH};
        g.ItemValue[j] = {Trunc((W2 + 6) + 0.5 * X) - d, y, Trunc(0.5 * X + 3.0) + d, LH};
    }
    g.ItemBox = {W2 + 2, Ys, W2 - 4, SB};
    g.QuestionPane = {7, LH, W - 14, QH - LH - 7};
    g.QuestionBox = {2, 0, W - 4, QH - 2};
    g.AnswerPane = {7, QH - 1 + LH, W - 14, QH - LH - 7};
    g.AnswerBox = {2, QH - 1, W - 4, QH - 2};
    g.ButtonRow = {2, H - 2 * MBH, W - 6, MBH - 2};
    return g;
}

PaneGeometry RatioGeometry(const ScreenMetrics& m, const ChildGeometry& base, int ratio) {
    // An unknown ratio falls back to the base arrangement, which also keeps the index into Offsets
    // in range.
    if (ratio < 0 || ratio > 5) ratio = 0;
    const int LH = m.LineHeight;
    const int h = base.QuestionBox.Height;
    int bq = base.QuestionBox.X, ba = base.AnswerBox.X, bw = base.QuestionBox.Width;
    int grow = 0, shift = 0;
    if (m.Portrait) {
        // The panes take the statistics area between them: half of it each,
        // whatever the font height.
        if (ratio != 0) grow = (6 * LH + 8) / 2;
        // Multiplied before dividing, to lose no precision early. At the reference size h = 73 and
        // grow = 46, so ratio 1 gives 60 * 2 * 119 / 238 = 60: boxes of 179 and 59 pixels.
        shift = Offsets[ratio].PortraitShift * 2 * (h + grow) / PortraitReferencePanes;
    } else {
        // Here the panes widen over the left column instead of growing in height.
        if (ratio != 0) {
            bq = ba = 2;
            bw = m.WorkAreaWidth - 4;
        }
        shift = Offsets[ratio].LandscapeShift * 2 * h / LandscapeReferencePanes;
    }
    const int qy = base.QuestionBox.Y, ay = base.AnswerBox.Y;
    PaneGeometry p;
    // What the question gains the answer loses, so both heights add up to 2 * (h + grow) at any
    // ratio. Each pane keeps 5 pixels to the sides and bottom of its box and a line height at the
    // top.
    p.QuestionBox = {bq, qy, bw, h + grow + shift};
    p.QuestionPane = {bq + 5, qy + LH, bw - 10, h - LH - 5 + grow + shift};
    p.AnswerBox = {ba, ay + grow + shift, bw, h + grow - shift};
    p.AnswerPane = {ba + 5, ay + grow + shift + LH, bw - 10, h - LH - 5 + grow - shift};
    p.ButtonRow = {bq + 1, base.ButtonRow.Y, bw - 2, base.ButtonRow.Height};
    return p;
}

// Shares the row by caption length with a pixel between buttons; the last one takes the rest,
// which absorbs the truncation. A row at 2 of width 234 with lengths 4, 6 and 8 gives widths 52,
// 78 and 103 at 2, 55 and 134. If all captions are empty, the buttons before the last get width 0.
std::vector<Rect> ButtonRowGeometry(const Rect& row, const std::vector<int>& captionLengths) {
    std::vector<Rect> buttons;
    int total = 0;
    for (int length : captionLengths) total += length;
    int x = row.X;
    for (size_t j = 0; j < captionLengths.size(); ++j) {
        int width = 0;
        if (j + 1 < captionLengths.size())
            width = total > 0 ? captionLengths[j] * row.Width / total : 0;
        else
            width = row.X + row.Width + 1 - x;
        buttons.push_back({x, row.Y, width, row.Height});
        x += width + 1;
    }
    return buttons;
}

}  // namespace remnexa::shell
