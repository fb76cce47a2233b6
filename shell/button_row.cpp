// The row of mode buttons: destroyed and created anew for every ScreenState.
#include <QPushButton>

#include "learning/scheduler.h"
#include "learning/screen_modes.h"
#include "resources/menu_resource.h"
#include "resources/sample_database.h"
#include "shell/display.h"
#include "shell/first_start.h"
#include "shell/grade_buttons.h"
#include "shell/menus.h"
#include "shell/mode_keys.h"
#include "shell/qt_text.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/recent_files.h"

namespace remnexa::shell {

namespace {

constexpr int RecentRow = 255;
// The recent-file row of the first start, while the recent list is empty.
constexpr int FirstStartRow = 254;
// The row of the grade buttons, "Bright" (grade 5, id 60) to "Null" (grade 0, id 65).
constexpr int GradeRow = 2;
constexpr int FirstGradeId = 60;

QPushButton* ButtonTable[6] = {};
std::vector<int> ButtonCaptionLengths;
// The grade buttons of the row shown, when it is the grade row.
std::vector<GradeButton*> GradeButtons;

void CreateButtonRow(int row, int defaultIndex, int firstId) {
    QStringList captions;
    QStringList tips;
    if (row == RecentRow) {
        for (const std::string& entry : RecentFiles) {
            if (entry.empty()) break;
            // A long database name is cut as in the Recent menu; the button's tool tip has it whole.
            captions << ToQString(RecentMenuText(entry));
            tips << ToQString(entry);
        }
    } else if (row == FirstStartRow) {
        captions << QString::fromUtf8(TrySampleCaption);
        tips << QStringLiteral("Copies the sample database \"%1\" into your documents folder and opens it")
                    .arg(QString::fromUtf8(SampleDatabaseName));
    } else {
        for (const char* label : ButtonLabels[row]) {
            if (!*label) break;
            captions << QString::fromUtf8(label);
        }
    }
    ButtonCaptionLengths.clear();
    for (const QString& caption : captions) ButtonCaptionLengths.push_back(static_cast<int>(caption.size()));
    const std::vector<Rect> places = ButtonRowGeometry(ButtonRow, ButtonCaptionLengths);
    GradeButtons.clear();
    for (int j = 0; j < captions.size(); ++j) {
        const int id = firstId + j;
        QString tip;
        if (j < tips.size()) {
            tip = tips[j];
        } else if (const QString keys = ButtonKeys(id); !keys.isEmpty()) {
            tip = (keys.contains(',') ? QStringLiteral("Keys: ") : QStringLiteral("Key: ")) + keys;
        }
        QPushButton* button = nullptr;
        if (row == GradeRow) {
            auto* grade = new GradeButton(static_cast<uint8_t>(FirstGradeId + HighestGrade - id),
                                          EscapeAmpersands(captions[j]), tip, ClientArea);
            GradeButtons.push_back(grade);
            button = grade;
        } else {
            button = new QPushButton(EscapeAmpersands(captions[j]), ClientArea);
            button->setToolTip(tip);
        }
        button->setObjectName(QStringLiteral("Button%1").arg(id));
        button->setProperty("remnexaCommand", id);
        button->setAutoDefault(false);
        button->setDefault(j == defaultIndex);
        const Rect& r = places[static_cast<size_t>(j)];
        button->setGeometry(r.X, r.Y, r.Width, r.Height);
        QObject::connect(button, &QPushButton::clicked, button, [id] { RunCommand(id); });
        button->show();
        ButtonTable[j] = button;
    }
    if (!GradeButtons.empty()) PlaceGradeButtons(ButtonRow, GradeButtons);
}

}  // namespace

void RebuildButtonRow(bool refresh) {
    if (refresh) RefreshDisplay(false);
    bool hadFocus = false;
    for (QPushButton*& button : ButtonTable) {
        if (!button) continue;
        hadFocus = hadFocus || button->hasFocus();
        // The button may be the one whose click runs this: delete it later.
        button->hide();
        button->setObjectName(QString());
        button->deleteLater();
        button = nullptr;
    }
    ButtonCaptionLengths.clear();
    GradeButtons.clear();
    // The keys of the window keep working after a click on a mode button.
    if (hadFocus && ClientArea) ClientArea->setFocus(Qt::OtherFocusReason);
    if (!ClientArea) return;
    ShowFirstStartHint();
    if (IsFirstStart())
        CreateButtonRow(FirstStartRow, -1, IdTrySample);
    else if (!Db.DatabaseOpen)
        CreateButtonRow(RecentRow, -1, 100);
    else if (ScreenState == Idle)
        CreateButtonRow(0, 0, 50);
    else if (ScreenState == Editing)
        CreateButtonRow(1, 2, 70);
    else if (!(ScreenState & LearningBit))
        return;
    else if (ScreenState & LearnGradeBit)
        CreateButtonRow(2, 2, 60);
    else if (ScreenState & LearnQuestionBit)
        CreateButtonRow(3, 0, 80);
    else if (ScreenState & LearnReviewBit)
        CreateButtonRow(4, 0, 90);
}

void PressDefaultButton() {
    for (QPushButton* button : ButtonTable)
        if (button && button->isDefault() && button->isVisible() && button->isEnabled()) {
            button->click();
            return;
        }
}

void ForgetButtonRow() {
    for (QPushButton*& button : ButtonTable) button = nullptr;
    ButtonCaptionLengths.clear();
    GradeButtons.clear();
}

void PlaceButtons() {
    if (!GradeButtons.empty()) {
        PlaceGradeButtons(ButtonRow, GradeButtons);
        return;
    }
    const std::vector<Rect> places = ButtonRowGeometry(ButtonRow, ButtonCaptionLengths);
    for (size_t j = 0; j < places.size() && j < 6; ++j)
        if (ButtonTable[j]) ButtonTable[j]->setGeometry(places[j].X, places[j].Y, places[j].Width, places[j].Height);
}

}  // namespace remnexa::shell
