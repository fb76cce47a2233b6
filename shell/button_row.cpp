// The row of mode buttons: destroyed and created anew for every ScreenState.
#include <QPushButton>

#include "learning/screen_modes.h"
#include "resources/menu_resource.h"
#include "resources/sample_database.h"
#include "shell/display.h"
#include "shell/first_start.h"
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

QPushButton* ButtonTable[6] = {};
std::vector<int> ButtonCaptionLengths;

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
    for (int j = 0; j < captions.size(); ++j) {
        auto* button = new QPushButton(EscapeAmpersands(captions[j]), ClientArea);
        const int id = firstId + j;
        button->setObjectName(QStringLiteral("Button%1").arg(id));
        button->setProperty("remnexaCommand", id);
        if (j < tips.size()) {
            button->setToolTip(tips[j]);
        } else if (const QString keys = ButtonKeys(id); !keys.isEmpty()) {
            button->setToolTip((keys.contains(',') ? QStringLiteral("Keys: ") : QStringLiteral("Key: ")) + keys);
        }
        button->setAutoDefault(false);
        button->setDefault(j == defaultIndex);
        const Rect& r = places[static_cast<size_t>(j)];
        button->setGeometry(r.X, r.Y, r.Width, r.Height);
        QObject::connect(button, &QPushButton::clicked, button, [id] { RunCommand(id); });
        button->show();
        ButtonTable[j] = button;
    }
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
}

void PlaceButtons() {
    const std::vector<Rect> places = ButtonRowGeometry(ButtonRow, ButtonCaptionLengths);
    for (size_t j = 0; j < places.size() && j < 6; ++j)
        if (ButtonTable[j]) ButtonTable[j]->setGeometry(places[j].X, places[j].Y, places[j].Width, places[j].Height);
}

}  // namespace remnexa::shell
