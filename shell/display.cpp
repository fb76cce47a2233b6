// Filling the panes from the current element, the HTML switch, the pane
// fonts, the statistics texts and the commit of an edited pane.
#include "shell/display.h"

#include <QGroupBox>
#include <QLabel>

#include "exchange/font_style.h"
#include "learning/item_operations.h"
#include "learning/screen_modes.h"
#include "learning/statistics.h"
#include "resources/menu_resource.h"
#include "shell/fonts_dialog.h"
#include "shell/html_view.h"
#include "shell/menus.h"
#include "shell/qt_text.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/settings_file.h"

namespace remnexa::shell {

namespace {

// The item whose texts the edit panes were last filled with. A pane commits
// only into that item, so text shown for one item never reaches another.
uint16_t DisplayedItem = NoItem;

// The pane to take the focus once the panes are enabled.
QPlainTextEdit* PendingFocus = nullptr;

// Stored texts break lines with CR LF, as the files hold them; the panes
// hold a plain line feed.
QString ForPane(const char16_t* text) {
    QString shown = ToQString(std::u16string_view(text));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

void FillEdit(QPlainTextEdit* pane, const char16_t* text) {
    pane->setPlainText(ForPane(text));
    pane->document()->setModified(false);
    DisplayedItem = Db.CurrentItem;
}

void EmptyEdit(QPlainTextEdit* pane) {
    pane->setPlainText(QString());
    pane->document()->setModified(false);
}

void FillPane(Pane pane) {
    const bool question = pane == Pane::Question;
    const char16_t* text = question ? QuestionText() : AnswerText();
    if (HTML) {
        (question ? QuestionView : AnswerView)->ShowHtml(ToQString(question ? QuestionStyle : AnswerStyle),
                                                         ToQString(std::u16string_view(text)));
    } else {
        FillEdit(question ? QuestionEdit : AnswerEdit, text);
    }
}

void EmptyPane(Pane pane) {
    const bool question = pane == Pane::Question;
    if (HTML)
        (question ? QuestionView : AnswerView)->Clear();
    else
        EmptyEdit(question ? QuestionEdit : AnswerEdit);
}

QPlainTextEdit* EditOf(Pane pane) { return pane == Pane::Question ? QuestionEdit : AnswerEdit; }

// The raw text keeps non-breaking spaces (toPlainText would turn them into
// plain ones); paragraph and line separators are the pane's line breaks.
std::u16string PaneText(QPlainTextEdit* edit) {
    QString text = edit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return ToUtf16(text);
}

// Focuses a pane and selects characters [start, end) in it.
void SelectInPane(Pane pane, int start, int end) {
    // The positions count the stored text, whose line breaks are two units.
    const char16_t* text = pane == Pane::Question ? QuestionText() : AnswerText();
    auto toPane = [text](int position) {
        int breaks = 0;
        for (int i = 0; i + 1 < position && text[i]; ++i)
            if (text[i] == u'\r' && text[i + 1] == u'\n') ++breaks;
        return position - breaks;
    };
    QPlainTextEdit* edit = EditOf(pane);
    if (edit->isEnabled()) edit->setFocus(Qt::OtherFocusReason);
    else PendingFocus = edit;
    QTextCursor cursor = edit->textCursor();
    const int length = static_cast<int>(edit->document()->characterCount()) - 1;
    cursor.setPosition(std::clamp(toPane(start), 0, length));
    cursor.setPosition(std::clamp(toPane(end), 0, length), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

}  // namespace

void RefreshDisplay(bool force) {
    if (!QuestionEdit) return;
    if (ScreenState == Idle)
        EmptyPane(Pane::Question);
    else if (force || !(ScreenState & LearnGradeBit))
        FillPane(Pane::Question);
    if (ScreenState == Idle || (ScreenState & LearnQuestionBit))
        EmptyPane(Pane::Answer);
    else
        FillPane(Pane::Answer);
    RefreshStatistics();
    UpdateItemMenu();
}

void RefreshPanes() {
    RefreshDisplay(false);
    if (!PendingSelection) return;
    const PaneSelection selection = *PendingSelection;
    PendingSelection.reset();
    if (QuestionEdit) SelectInPane(selection.pane, selection.start, selection.end);
}

void ApplyHtmlMode() {
    SetMenuCheck(IdHtml, HTML == 1);
    const bool html = HTML == 1;
    QuestionView->setVisible(html);
    AnswerView->setVisible(html);
    QuestionEdit->setVisible(!html);
    AnswerEdit->setVisible(!html);
    RefreshDisplay(true);
}

void ShowStatistics(const StatisticsTexts& texts) {
    if (!SummaryLine[0]) return;
    for (QLabel* line : SummaryLine) line->setProperty("fullText", QVariant());
    SummaryLine[0]->setText(ToQString(texts.SummaryLine1));
    SummaryLine[1]->setText(ToQString(texts.SummaryLine2));
    StatisticsValue[0]->setText(ToQString(texts.Memorized));
    StatisticsValue[1]->setText(ToQString(texts.Pending));
    StatisticsValue[2]->setText(ToQString(texts.ToRepeat));
    if (!texts.ItemLabel0.empty()) ItemLabel[0]->setText(ToQString(texts.ItemLabel0));
    for (int j = 0; j < 5; ++j) ItemValue[j]->setText(ToQString(texts.ItemValues[j]));
    // A leech says so in the item box's title, and in full in its tool tip.
    const QString leech = ToQString(texts.ItemLeech);
    ItemBox->setTitle(QString::fromUtf8(ItemLabels[0]) + (leech.isEmpty() ? QString() : QStringLiteral(" (leech)")));
    ItemBox->setToolTip(leech);
    ItemBox->setAccessibleDescription(leech);
    FitStatisticsText();
}

void ApplyFonts() { ApplyFonts(QuestionEdit, AnswerEdit); }

void EnablePanes(bool enabled) {
    if (!enabled) FocusMainWindow();
    QuestionEdit->setEnabled(enabled);
    AnswerEdit->setEnabled(enabled);
    // A pane given the focus while it was still disabled (the first item of
    // an empty database is added before Edit mode enables the panes) takes
    // it now, so that the first keystrokes are not lost.
    QPlainTextEdit* pending = PendingFocus;
    PendingFocus = nullptr;
    if (enabled && pending && pending->isVisible()) pending->setFocus(Qt::OtherFocusReason);
}

void FocusMainWindow() {
    if (!MainWindow || !ClientArea) return;
    auto* pane = qobject_cast<QPlainTextEdit*>(MainWindow->focusWidget());
    if (pane == QuestionEdit || pane == AnswerEdit) CommitPaneFocus(pane);
    ClientArea->setFocus(Qt::OtherFocusReason);
}

void CommitPaneFocus(QPlainTextEdit* pane) {
    if (!Db.DatabaseOpen || HTML != 0 || !pane->document()->isModified()) return;
    if (DisplayedItem != Db.CurrentItem) return;
    if (pane == QuestionEdit && (ScreenState == Editing || (ScreenState & LearningBit)))
        CommitPaneText(Pane::Question, PaneText(pane));
    else if (pane == AnswerEdit && (ScreenState == Editing || (ScreenState & LearnGradeBit)))
        CommitPaneText(Pane::Answer, PaneText(pane));
    else
        return;
    pane->document()->setModified(false);
}

void CommitEditedPanes() {
    if (!QuestionEdit) return;
    CommitPaneFocus(QuestionEdit);
    CommitPaneFocus(AnswerEdit);
}

}  // namespace remnexa::shell
