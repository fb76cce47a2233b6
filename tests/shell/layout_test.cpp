// The geometry of the main window as pure functions.
#include <QtTest>

#include "shell/layout.h"

using namespace remnexa;
using namespace remnexa::shell;

Q_DECLARE_METATYPE(remnexa::shell::Rect)

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void PortraitReferenceGeometry() {
        const ScreenMetrics m = MeasureScreen(240, 294, 6, 14);
        QVERIFY(m.Portrait);
        const ChildGeometry g = LayoutChildren(m);
        QCOMPARE(g.QuestionBox, (Rect{2, 0, 236, 73}));
        QCOMPARE(g.QuestionPane, (Rect{7, 14, 226, 54}));
        QCOMPARE(g.AnswerBox, (Rect{2, 74, 236, 73}));
        QCOMPARE(g.StatisticsBox, (Rect{2, 148, 116, 92}));
        QCOMPARE(g.ItemBox, (Rect{122, 148, 116, 92}));
        QCOMPARE(g.ButtonRow, (Rect{2, 242, 234, 24}));
    }

    void EditingRowWidthsFollowCaptionLengths() {
        // "Home", "Prev.", "Next", "End", "Add", "Cancel"
        const std::vector<Rect> buttons = ButtonRowGeometry({2, 242, 234, 24}, {4, 5, 4, 3, 3, 6});
        const int widths[] = {37, 46, 37, 28, 28, 54};
        const int xs[] = {2, 40, 87, 125, 154, 183};
        QCOMPARE(buttons.size(), size_t(6));
        for (int j = 0; j < 6; ++j) {
            QCOMPARE(buttons[j].Width, widths[j]);
            QCOMPARE(buttons[j].X, xs[j]);
        }
        QCOMPARE(buttons.back().X + buttons.back().Width, 2 + 234 + 1);
    }

    void ShortRowsEndOnePixelBeyondTheRow() {
        for (const std::vector<int>& lengths : {std::vector<int>{5, 4}, std::vector<int>{11, 6, 4},
                                                std::vector<int>{7}, std::vector<int>{15, 15}}) {
            const std::vector<Rect> buttons = ButtonRowGeometry({3, 10, 301, 24}, lengths);
            QCOMPARE(buttons.size(), lengths.size());
            QCOMPARE(buttons.back().X + buttons.back().Width, 3 + 301 + 1);
        }
        QVERIFY(ButtonRowGeometry({2, 0, 100, 24}, {}).empty());
    }

    void OrientationBoundary_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("portrait");
        QTest::newRow("52 wider than high") << 352 << 300 << false;
        QTest::newRow("51 wider than high") << 351 << 300 << true;
        QTest::newRow("phone") << 480 << 746 << true;
        QTest::newRow("desktop landscape") << 1000 << 600 << false;
    }
    void OrientationBoundary() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, portrait);
        QCOMPARE(MeasureScreen(width, height, 7, 17).Portrait, portrait);
    }

    void QaSizesKeepTheReferenceGeometryAtItsSize() {
        const ScreenMetrics m = MeasureScreen(240, 294, 6, 14);
        const ChildGeometry g = LayoutChildren(m);
        const PaneGeometry statistics = RatioGeometry(m, g, 0);
        QCOMPARE(statistics.QuestionBox, g.QuestionBox);
        QCOMPARE(statistics.AnswerBox, g.AnswerBox);
        const PaneGeometry large = RatioGeometry(m, g, 1);
        QCOMPARE(large.QuestionBox, (Rect{2, 0, 236, 73 + 46 + 60}));
        QCOMPARE(large.AnswerBox, (Rect{2, 74 + 46 + 60, 236, 73 + 46 - 60}));
        QCOMPARE(large.ButtonRow, (Rect{3, 242, 234, 24}));
    }

    // Whatever the font height and window size, the panes of every Q/A size
    // stay above the button row, do not overlap, and keep their share.
    void QaSizesFitEveryFontAndWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("lineHeight");
        QTest::newRow("reference") << 240 << 294 << 14;
        QTest::newRow("reference, large font") << 240 << 294 << 20;
        QTest::newRow("phone window") << 480 << 746 << 17;
        QTest::newRow("tall window, small font") << 500 << 1100 << 12;
        QTest::newRow("landscape reference") << 320 << 214 << 14;
        QTest::newRow("landscape desktop") << 1000 << 626 << 17;
    }
    void QaSizesFitEveryFontAndWindow() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, lineHeight);
        const ScreenMetrics m = MeasureScreen(width, height, 7, lineHeight);
        const ChildGeometry g = LayoutChildren(m);
        for (int ratio = 1; ratio <= 5; ++ratio) {
            const PaneGeometry p = RatioGeometry(m, g, ratio);
            QVERIFY(p.QuestionBox.Y + p.QuestionBox.Height <= p.AnswerBox.Y);
            QVERIFY(p.AnswerBox.Y + p.AnswerBox.Height <= g.ButtonRow.Y);
            QVERIFY(p.QuestionPane.Height > 0 && p.AnswerPane.Height > 0);
            if (!m.Portrait) {
                // The Item box's border lies inside the work area, below its last row.
                const Rect& box = g.ItemBox;
                QVERIFY(box.Y + box.Height <= height - MenuBarHeight - 3);
                QVERIFY(g.ItemValue[4].Y + g.ItemValue[4].Height <= box.Y + box.Height);
            }
            if (m.Portrait) {
                const double share =
                    double(p.QuestionBox.Height) / (p.QuestionBox.Height + p.AnswerBox.Height);
                const double wanted[] = {0, 0.75, 0.6, 0.5, 0.4, 0.25};
                QVERIFY2(std::abs(share - wanted[ratio]) < 0.03, qPrintable(QString::number(share)));
                // The panes take the whole statistics area between them.
                QVERIFY(g.ButtonRow.Y - (p.AnswerBox.Y + p.AnswerBox.Height) <= 4);
            }
        }
    }
};

QTEST_APPLESS_MAIN(LayoutTest)
#include "layout_test.moc"
