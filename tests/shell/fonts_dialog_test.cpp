/*
 * Checks the fonts dialog and what follows from accepting it: the global QuestionFont and
 * AnswerFont records, the change notification, SettingsDirty, and the fonts and style texts
 * ApplyFonts makes from the records. Most tests fill the records, hand WhenModal a function that
 * works the controls through Form, and then make the blocking call. FontsDialog is called directly
 * where a chosen face list or its result matters, FontsCommand where the effects after OK or
 * Cancel matter. The records and flags are shared by all tests, so init resets them before each
 * one.
 */
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <iterator>

#include "exchange/font_style.h"
#include "platform/screen_seam.h"
#include "shell/dialog_builder.h"
#include "shell/fonts_dialog.h"
#include "shell/number_field.h"
#include "shell/qt_text.h"
#include "store/settings_file.h"
#include "tests/shell/modal_helpers.h"
#include "tests/support/font_record.h"

using namespace remnexa;
using namespace remnexa::shell;
using remnexa::testing::Font;
using remnexa::testing::WhenModal;

namespace {

// Puts a record into one comparable text, such as Courier/12/700. The face is a fixed array, so
// the view is cut at the first null; with no null in it, find gives npos and the whole array is
// taken.
QString Describe(const FontRecord& font) {
    std::u16string_view face(font.Face, FaceNameSize);
    return QStringLiteral("%1/%2/%3")
        .arg(ToQString(face.substr(0, face.find(u'\0'))))
        .arg(font.Size)
        .arg(font.Weight);
}

// Entries sorted: Arial, Arial Baltic, Arial Black, Courier, DejaVu Sans.
const QStringList Faces = {"DejaVu Sans", "Courier", "Arial Black", "arial Baltic", "Arial"};

// The controls of an open dialog, looked up once. The pointers are borrowed, so a Form is made
// inside the modal function, after the dialog pointer has been checked, and is not kept beyond it.
struct Form {
    QDialog* dialog;
    QListWidget* list;
    QLineEdit* size;
    QCheckBox* bold;
    QRadioButton* question;
    QRadioButton* answer;

    explicit Form(QDialog* d)
        : dialog(d),
          list(shell::DialogControlOf<QListWidget>(*d, FontListId)),
          size(shell::DialogControlOf<QLineEdit>(*d, FontSizeId)),
          bold(shell::DialogControlOf<QCheckBox>(*d, FontBoldId)),
          question(shell::DialogControlOf<QRadioButton>(*d, FontQuestionId)),
          answer(shell::DialogControlOf<QRadioButton>(*d, FontAnswerId)) {}
    // An empty text stands for no selection, so a wrong or missing selection shows up as a plain
    // text difference.
    QString Selected() const {
        const auto items = list->selectedItems();
        return items.isEmpty() ? QString() : items.front()->text();
    }
    void Ok() { QTest::mouseClick(shell::DialogControlOf<QPushButton>(*dialog, IdOk), Qt::LeftButton); }
    void Cancel() { QTest::mouseClick(shell::DialogControlOf<QPushButton>(*dialog, IdCancel), Qt::LeftButton); }
    // Goes through key presses, so the field's own input checks apply; an empty text leaves the
    // field blank.
    void TypeSize(const QString& text) {
        size->selectAll();
        QTest::keyClick(size, Qt::Key_Backspace);
        QTest::keyClicks(size, text);
    }
};

// One entry for each notification, so a comparison with a list checks both how many came and what
// they carried. It lives at file level because RecordChanges is a free function and has nowhere
// else to put them.
QStringList Calls;
// Joins the known bits of one notification, giving "Fonts|Panes" when both are set. Any further
// bit adds "other", so an unexpected change makes the comparison fail.
void RecordChanges(ChangeMask changes) {
    QStringList bits;
    if (changes & FontsChanged) bits << "Fonts";
    if (changes & PanesChanged) bits << "Panes";
    if (changes & ~(FontsChanged | PanesChanged)) bits << "other";
    Calls << bits.join('|');
}

}  // namespace

class FontsDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Blank records, a cleared dirty flag and plain text mode are the starting point; a test sets
    // only what it needs to differ.
    void init() {
        QuestionFont = FontRecord{};
        AnswerFont = FontRecord{};
        SettingsDirty = false;
        HTML = 0;
        Calls.clear();
    }

    void untouchedOkStoresTheSelectedEntryForTheQuestionOnly() {
        // The capitals show that the face is looked up without regard to case. Weight 555 on the
        // answer is a value the dialog would not write itself, so it reveals any rewriting of that
        // record.
        QuestionFont = Font(u"ARIAL", 15, 400);
        AnswerFont = Font(u"Courier", 9, 555);
        QStringList entries;
        QString selected, size;
        // Each flag starts as the opposite of what is expected, so the checks fail if the modal
        // function never gets to set them.
        bool questionTicked = false, boldTicked = true;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Question & Answer Fonts"));
            Form form(dialog);
            for (int i = 0; i < form.list->count(); ++i) entries << form.list->item(i)->text();
            selected = form.Selected();
            size = form.size->text();
            questionTicked = form.question->isChecked();
            boldTicked = form.bold->isChecked();
            form.Ok();
        });
        QCOMPARE(FontsDialog(nullptr, Faces), 1);
        // The order ignores case: by character codes "arial Baltic" would come after "DejaVu
        // Sans".
        QCOMPARE(entries, (QStringList{"Arial", "arial Baltic", "Arial Black", "Courier", "DejaVu Sans"}));
        QVERIFY(questionTicked);
        // The search starts at the third entry, so a face that begins a longer name takes it.
        QCOMPARE(selected, QStringLiteral("Arial Black"));
        QCOMPARE(size, QStringLiteral("15"));
        QVERIFY(!boldTicked);  // only 700 ticks "Bold"
        // Weight 400 does not tick the box, and OK writes 0 for an unticked box. The answer keeps
        // 555 because its form was never shown.
        QCOMPARE(Describe(QuestionFont), QStringLiteral("Arial Black/15/0"));
        QCOMPARE(Describe(AnswerFont), QStringLiteral("Courier/9/555"));
    }

    void boldTickedOnTheAnswerIsKeptWhenSwitchingBack() {
        QuestionFont = Font(u"Courier", 12, 700);
        AnswerFont = Font(u"DejaVu Sans", 10, 0);
        QString answerSelected;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Form form(dialog);
            // Switching loads the answer's own record into the same controls: its face, and size
            // 10.
            QTest::mouseClick(form.answer, Qt::LeftButton);
            answerSelected = form.Selected();
            QCOMPARE(form.size->text(), QStringLiteral("10"));
            QTest::mouseClick(form.bold, Qt::LeftButton);
            // The switch back has to keep the answer's form before loading the question's.
            // Otherwise the tick would be lost and the answer would end with weight 0 instead of
            // 700.
            QTest::mouseClick(form.question, Qt::LeftButton);
            QCOMPARE(form.Selected(), QStringLiteral("Courier"));
            QVERIFY(form.bold->isChecked());
            form.Ok();
        });
        QCOMPARE(FontsDialog(nullptr, Faces), 1);
        QCOMPARE(answerSelected, QStringLiteral("DejaVu Sans"));
        QCOMPARE(Describe(QuestionFont), QStringLiteral("Courier/12/700"));
        QCOMPARE(Describe(AnswerFont), QStringLiteral("DejaVu Sans/10/700"));
    }

    // A face missing here selects the font the system draws in its place and says so.
    void unknownFaceOnOpeningSelectsTheClosestAndSaysSo() {
        QuestionFont = Font(u"Tahoma", 13, 700);
        // Asked of Qt at run time, since the font drawn in place of a missing one depends on what
        // the machine has installed.
        const QString closest = QFontInfo(QFont(QStringLiteral("Tahoma"))).family();
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Form form(dialog);
            QCOMPARE(form.Selected(), closest);
            auto* note = dialog->findChild<QLabel*>(QStringLiteral("FontNote"));
            QVERIFY(note && note->isVisible());
            QVERIFY(note->text().contains(QStringLiteral("Tahoma")));
            // The note needs room of its own below the other controls; this fails if the dialog
            // did not leave enough height for it.
            QVERIFY(note->geometry().bottom() < dialog->height());
            form.TypeSize("20");
            // Weight 700 opened with the box ticked, so this click clears it and the stored weight
            // becomes 0.
            QTest::mouseClick(form.bold, Qt::LeftButton);
            form.Ok();
        });
        // The substitute is added to the list, so that there is an entry to select whatever font
        // it turns out to be.
        QCOMPARE(FontsDialog(nullptr, Faces + QStringList{closest}), 1);
        QCOMPARE(Describe(QuestionFont), closest + QStringLiteral("/20/0"));
    }

    // Without even the closest font in the list, nothing is selected and OK keeps the record.
    void unknownFaceWithoutAClosestEntryKeepsTheRecordWhateverIsChanged() {
        QuestionFont = Font(u"Tahoma", 13, 700);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Form form(dialog);
            // OK stores a form only when an entry is selected, so neither the size 20 nor the
            // cleared box below reaches the record, although the dialog still returns 1.
            QVERIFY(form.list->selectedItems().isEmpty());
            QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("FontNote"))->isVisible());
            form.TypeSize("20");
            QTest::mouseClick(form.bold, Qt::LeftButton);
            form.Ok();
        });
        QCOMPARE(FontsDialog(nullptr, {"Zz One", "Zz Two", "Zz Three"}), 1);
        QCOMPARE(Describe(QuestionFont), QStringLiteral("Tahoma/13/700"));
    }

    void unknownFaceAfterSwitchingTakesTheOtherRecordsEntry() {
        QuestionFont = Font(u"Courier", 12, 700);
        AnswerFont = Font(u"Missing Face", 11, 0);
        QStringList faces = Faces;
        // With the system's substitute taken out of the list, the answer's face has no entry of
        // its own and no closest one either.
        faces.removeAll(QFontInfo(QFont(QStringLiteral("Missing Face"))).family());
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Form form(dialog);
            QTest::mouseClick(form.answer, Qt::LeftButton);
            // The selection is left where the question's record had put it, while size and weight
            // come from the answer's own record. OK therefore stores Courier with size 11 and
            // weight 0.
            QCOMPARE(form.Selected(), QStringLiteral("Courier"));
            form.Ok();
        });
        QCOMPARE(FontsDialog(nullptr, faces), 1);
        QCOMPARE(Describe(AnswerFont), QStringLiteral("Courier/11/0"));
    }

    // Each family once, without its foundry, and every name shown whole.
    void listHoldsEachFamilyOnceAndWhole() {
        const QString longest = QStringLiteral("Noto Sans Canadian Aboriginal Syllabics Condensed");
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Form form(dialog);
            QStringList entries;
            for (int row = 0; row < form.list->count(); ++row) entries << form.list->item(row)->text();
            // The two C059 names differ only in the foundry in brackets, so they fold into one
            // entry.
            QCOMPARE(entries, (QStringList{"C059", "Courier", longest}));
            // The viewport is the part of the list that draws the entries, without frame or scroll
            // bar, so its width is what the longest name must fit.
            QVERIFY(form.list->viewport()->width() >= form.list->fontMetrics().horizontalAdvance(longest));
            // The controls right of the list moved along and stay inside the dialog.
            QVERIFY(form.size->x() > form.list->geometry().right());
            QVERIFY(form.bold->geometry().right() < dialog->width());
            form.Cancel();
        });
        QCOMPARE(FontsDialog(nullptr, {"C059 [urw]", "Courier", "C059 [UKWN]", longest}), 0);
    }

    // A typed number is stored as it stands, even outside 6 to 120; only an arrow applies the
    // range.
    void sizeFieldTakesTypedNumbersAndArrowsKeepSixToHundredTwenty_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("arrow");  // 0 none, 1 up, -1 down
        QTest::addColumn<int>("stored");
        QTest::newRow("typed beyond the range") << "300" << 0 << 300;
        QTest::newRow("typed below the range") << "2" << 0 << 2;
        QTest::newRow("empty field") << "" << 0 << 0;
        QTest::newRow("up at the top") << "120" << 1 << 120;
        QTest::newRow("down at the bottom") << "6" << -1 << 6;
        // Stepping up from 300 lowers the number, because the result is held to the upper bound
        // 120.
        QTest::newRow("up from beyond") << "300" << 1 << 120;
        QTest::newRow("down in the range") << "50" << -1 << 49;
    }

    void sizeFieldTakesTypedNumbersAndArrowsKeepSixToHundredTwenty() {
        QFETCH(QString, typed);
        QFETCH(int, arrow);
        QFETCH(int, stored);
        QuestionFont = Font(u"Courier", 12, 700);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Form form(dialog);
            form.TypeSize(typed);
            // Rows with 0 leave the arrows alone, since they check that typed text is stored with
            // no arrow having touched it.
            if (arrow != 0) shell::DialogControlOf<UpDownControl>(*dialog, FontSizeSpinId)->Step(arrow);
            form.Ok();
        });
        QCOMPARE(FontsDialog(nullptr, Faces), 1);
        QCOMPARE(QuestionFont.Size, stored);
    }

    void cancelChangesNothing() {
        QuestionFont = Font(u"Courier", 12, 700);
        AnswerFont = Font(u"Arial", 10, 0);
        ScreenSeam seam;
        seam.Changed = RecordChanges;
        // InstallScreen hands back the seam it replaced. That one is put back right after the
        // command and before the comparisons, because a failing comparison leaves the test at once
        // and the recorder would stay installed for the next one.
        const ScreenSeam previous = InstallScreen(seam);
        HTML = 1;
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            Form form(dialog);
            form.TypeSize("40");
            // Switching keeps the question's form with size 40 inside the dialog, so Cancel has to
            // drop that as well as the form being shown.
            QTest::mouseClick(form.answer, Qt::LeftButton);
            QTest::mouseClick(form.bold, Qt::LeftButton);
            form.Cancel();
        });
        FontsCommand(nullptr);
        InstallScreen(previous);
        QCOMPARE(Describe(QuestionFont), QStringLiteral("Courier/12/700"));
        QCOMPARE(Describe(AnswerFont), QStringLiteral("Arial/10/0"));
        QVERIFY(Calls.isEmpty());
        QVERIFY(!SettingsDirty);
    }

    void acceptedCommandAppliesRefreshesInHtmlAndMarksTheSettings_data() {
        QTest::addColumn<int>("html");
        QTest::addColumn<QStringList>("calls");
        // In HTML mode both bits arrive in a single notification: the expected list has one entry,
        // not two.
        QTest::newRow("plain") << 0 << QStringList{"Fonts"};
        QTest::newRow("HTML") << 1 << QStringList{"Fonts|Panes"};
    }

    void acceptedCommandAppliesRefreshesInHtmlAndMarksTheSettings() {
        QFETCH(int, html);
        QFETCH(QStringList, calls);
        ScreenSeam seam;
        seam.Changed = RecordChanges;
        const ScreenSeam previous = InstallScreen(seam);
        HTML = static_cast<uint8_t>(html);
        WhenModal([&](QDialog* dialog) {
            QVERIFY(dialog);
            // OK on an untouched form counts as accepted: the notification is sent and the
            // settings are marked even though nothing was edited.
            Form(dialog).Ok();
        });
        FontsCommand(nullptr);
        InstallScreen(previous);
        QCOMPARE(Calls, calls);
        QVERIFY(SettingsDirty);
    }

    void applyFontsSetsThePanesAndTheStyles() {
        QuestionFont = Font(u"DejaVu Serif", 20, 700);
        AnswerFont = Font(u"DejaVu Sans", 0, 400);
        QPlainTextEdit question, answer;
        // Read before ApplyFonts, because the default depends on the platform. A font sized in
        // points reports -1 here, which serves just as well for the comparison.
        const int defaultPixelSize = answer.font().pixelSize();
        ApplyFonts(&question, &answer);
        QCOMPARE(question.font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(question.font().pixelSize(), 20);
        QCOMPARE(question.font().weight(), QFont::Bold);
        QCOMPARE(answer.font().weight(), QFont::Normal);
        // Size 0 leaves the pane's own size alone, while the style text below carries the 0 as it
        // is.
        QCOMPARE(answer.font().pixelSize(), defaultPixelSize);
        QCOMPARE(ToQString(QuestionStyle),
                 QStringLiteral("BODY { font-family: DejaVu Serif; font-size: 20; font-weight: bold}"));
        QCOMPARE(ToQString(AnswerStyle),
                 QStringLiteral("BODY { font-family: DejaVu Sans; font-size: 0; font-weight: bold}"));
    }
};

QTEST_MAIN(FontsDialogTest)
#include "fonts_dialog_test.moc"
