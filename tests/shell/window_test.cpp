// The real main window on the offscreen platform, driven as a user drives it:
// a new database, items typed into the panes, a learning round with buttons
// and keys, the close, a new start and the Recent submenu. The files are
// checked through the store. Every test starts a new window in a new folder,
// so each one runs alone and in any order.
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "learning/screen_modes.h"
#include "platform/folders.h"
#include "platform/screen_seam.h"
#include "resources/menu_resource.h"
#include "shell/html_view.h"
#include "shell/menus.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/index_file.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "store/settings_file.h"
#include "window_driver.h"

using namespace remnexa;
using namespace remnexa::shell;
using namespace remnexa::shell::testing;

// Drives one main window per test through the helpers of window_driver.h, then compares button
// captions, pane texts and the globals Db, ScreenState and Script with what a user should see.
// These globals outlive a test, so init() resets what the next window reads before creating it,
// and cleanup() closes the database before its folder goes. NewDatabase() and TypeTwoItems() build
// the usual starting point and return a bool for the test to check. Tests of stored data first
// stop the window, then read the files through the store or open them in a second window.
class WindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // Owned by the test and null while no window is up, which tells cleanup() whether the test has
    // already called StopWindow().
    QMainWindow* window_ = nullptr;
    // Path of the database without its extension: <folder>/Documents/deck, stored as deck.rdb. The
    // last part has to match the name that NewDatabase() answers to the prompt.
    std::string base_;

    // Waiting for activation matters because Type() checks for keyboard focus, which a pane gets
    // only in an active window. A failed check leaves just this function, and the caller runs on.
    void StartWindow() {
        window_ = CreateMainWindow();
        window_->show();
        QVERIFY(QTest::qWaitForWindowActive(window_));
    }

    // The close comes first because deleting a QWidget sends no close event.
    // CloseStoresEverything() relies on that close to store the items and shut the database.
    void StopWindow() {
        window_->close();
        delete window_;
        window_ = nullptr;
    }

    // File > New "deck": the database is open, the window Idle.
    bool NewDatabase() {
        // The answer has to be queued before the trigger, since the command asks for the name
        // while trigger() is still running.
        Script.Prompts.push_back(u"deck");
        MenuAction(IdNew)->trigger();
        return Db.DatabaseOpen;
    }

    // Two items typed in Edit mode, back to Idle.
    bool TypeTwoItems() {
        // Edit on an empty database adds the first item by itself, so the one Add click below (74)
        // makes two items, the count checked at the end.
        Click(51);
        Type(QuestionEdit, QStringLiteral("What is 2+2?"));
        Type(AnswerEdit, QStringLiteral("4"));
        Click(74);
        Type(QuestionEdit, QStringLiteral("Capital of France?"));
        Type(AnswerEdit, QStringLiteral("Paris"));
        Click(75);
        // A failed check inside Click() or Type() returns only from that helper, so
        // currentTestFailed() is asked here to pass the failure on to the caller.
        return !QTest::currentTestFailed() && Db.Index.ItemCount == 2 && ScreenState == Idle;
    }

private slots:
    // A new folder with no database and no recent list, the start settings,
    // an empty script and a new window.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        const std::string documents = folder_->filePath(QStringLiteral("Documents")).toStdString();
        std::filesystem::create_directories(documents);
        platform::SetDocumentsFolder(documents);
        platform::SetConfigFolder(folder_->filePath(QStringLiteral("config")).toStdString());
        base_ = documents + "/deck";
        // The list is a global and would otherwise carry the previous test's database into this
        // one, replacing the first-start hint and the sample button.
        for (std::string& entry : RecentFiles) entry.clear();
        ResetSettingsToStart();
        // A fresh script drops answers left unused and messages gathered by the previous test.
        // Enabled makes the questions take their answers from the script instead of opening modal
        // boxes that nobody would close.
        Script = ShellScript();
        Script.Enabled = true;
        StartWindow();
    }

    void cleanup() {
        if (window_) StopWindow();
        // Needed even after StopWindow(), because some tests then reopen the database directly
        // through the store and leave it open.
        CloseDatabase();
        platform::SetDocumentsFolder("");
        platform::SetConfigFolder("");
        // Deletes the folder from the disk, so it comes last, once the database is closed and the
        // platform folders no longer point into it.
        folder_.reset();
    }

    void StartsIdleWithoutDatabase() {
        QCOMPARE(window_->windowTitle(), QStringLiteral("Remnexa"));
        QVERIFY(!window_->windowIcon().isNull());
        QCOMPARE(int(ScreenState), int(Idle));
        QCOMPARE(ButtonCaptions(), (QStringList{"Try the sample"}));  // no recent file yet
        for (int id : {IdNew, IdOpen, IdExit, IdUnicode, IdHtml, IdStatistics, IdAbout, IdImportXml})
            QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
        for (int id : {IdClose, IdReset, IdLearn, IdEdit, IdCalendar, IdSwapAll, IdAddNew, IdDelete, IdForget})
            QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));
        QVERIFY(MenuAction(IdRecent1));
        QCOMPARE(MenuAction(IdRecent1)->text(), QStringLiteral("Recent file list"));
        QVERIFY(!Enabled(IdRecent1));
        // A key with no database open is swallowed.
        Key(Qt::Key_Home);
        QCOMPARE(int(ScreenState), int(Idle));
    }

    // The first start explains itself and offers the sample, which lands in
    // the documents folder and opens; afterwards the recent row takes its place.
    void FirstStartOffersTheSampleDatabase() {
        QLabel* hint = ClientArea->findChild<QLabel*>(QStringLiteral("FirstStartHint"));
        QVERIFY(hint && hint->isVisible());
        QCOMPARE(hint->text(), QStringLiteral("Create a database with File > New, or try the sample."));
        QVERIFY(QuestionEdit->geometry().contains(hint->geometry()));
        Click(103);
        // The conditional keeps Messages[0] from being read on an empty list, should the macro
        // evaluate its description on success too.
        QVERIFY2(Script.Messages.empty(), Script.Messages.empty() ? "" : Script.Messages[0].c_str());
        QVERIFY(Db.DatabaseOpen);
        const std::string documents = platform::DocumentsFolder();
        QCOMPARE(DatabasePath, documents + "/Capitals of Europe");
        QVERIFY(std::filesystem::is_regular_file(documents + "/Capitals of Europe.rdb"));
        QCOMPARE(int(Db.Index.ItemCount), 30);
        QCOMPARE(int(ScreenState), int(Idle));
        QCOMPARE(ButtonCaptions(), (QStringList{"Learn", "Edit"}));
        QVERIFY(!hint->isVisible());
        // Countries ask, capitals answer, in every script the import reads.
        QVERIFY(LoadElement(0));
        QCOMPARE(Stored(QuestionText()), QStringLiteral("France"));
        QCOMPARE(Stored(AnswerText()), QStringLiteral("Paris"));
        // Stays false both when no item asks for Iceland and when its answer has lost the accent,
        // so the one check after the loop catches either.
        bool iceland = false;
        for (uint16_t i = 0; i < Db.Index.ItemCount; ++i) {
            QVERIFY(LoadElement(i));
            QVERIFY(!Stored(QuestionText()).isEmpty() && !Stored(AnswerText()).isEmpty());
            if (Stored(QuestionText()) == QStringLiteral("Iceland"))
                iceland = Stored(AnswerText()) == QStringLiteral("Reykjav\u00EDk");
        }
        QVERIFY(iceland);
        MenuAction(IdClose)->trigger();
        QCOMPARE(ButtonCaptions(), (QStringList{"Capitals of Europe"}));
        QVERIFY(!hint->isVisible());
    }

    // In the smallest window the line and the button keep their whole text.
    void FirstStartFitsTheSmallestWindow() {
        window_->resize(window_->minimumSize());
        QCOMPARE(window_->size(), QSize(240, 320));
        // Lets the pending resize and layout events run, so that the geometries below are those of
        // the small window.
        QApplication::processEvents();
        QLabel* hint = ClientArea->findChild<QLabel*>(QStringLiteral("FirstStartHint"));
        QVERIFY(hint && hint->isVisible());
        QVERIFY(QuestionEdit->geometry().contains(hint->geometry()));
        // The left side is the height the wrapped text needs at the label's present width. A
        // larger value would mean that lines are cut off.
        QVERIFY(hint->heightForWidth(hint->width()) <= hint->height());
        QPushButton* button = VisibleButton(103);
        QVERIFY(button);
        // QRect::bottom() is the last pixel row inside the rectangle, hence the strict comparison.
        // In a client area 300 high, a button 40 high at top 260 ends at row 299 and fits; at 261
        // it does not.
        QVERIFY(button->geometry().bottom() < ClientArea->height());
        // Asks for 8 pixels beyond the text for the button's border: a caption 100 pixels wide
        // needs a button of at least 108.
        QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width());
    }

    void MenuBarHasTheSevenPopups() {
        QStringList titles;
        for (QAction* action : MenuBar->actions()) titles << action->text().remove('&');
        QCOMPARE(titles, (QStringList{"File", "Mode", "View", "Edit", "Item", "Msc", "Help"}));
        QCOMPARE(MenuAction(IdImportQa)->text().remove('&'), QStringLiteral("Import QA..."));
        // In a Qt menu text a doubled ampersand shows as one real ampersand. The comparison above
        // strips them all and could not notice its loss.
        QVERIFY(MenuAction(IdImportQa)->text().contains(QStringLiteral("&&")));
    }

    // Every text of a popup has its own keyboard letter.
    void MenusHaveDistinctMnemonics() {
        QList<QMenu*> menus = MenuBar->findChildren<QMenu*>();
        // The Recent popup is left out because its placeholder text, "Recent file list", has no
        // mnemonic and would fail the check below.
        menus.removeIf([](QMenu* menu) { return menu->title().remove('&') == QStringLiteral("Recent"); });
        // Guards against a search that finds too few menus, with which the loop would pass without
        // having checked much.
        QVERIFY(menus.size() >= 9);
        for (QMenu* menu : menus) {
            QString letters;
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                // Doubled ampersands are removed first, so that the first one left marks the
                // mnemonic. "A&&B &C" becomes "AB &C", the mark is at 3 and the letter is "c".
                const QString text = action->text().replace(QStringLiteral("&&"), QString());
                const int at = text.indexOf('&');
                QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(action->text()));
                const QChar letter = text[at + 1].toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(action->text()));
                letters += letter;
            }
        }
    }

    void NewCreatesTheDatabaseInTheDocumentsFolder() {
        QVERIFY(NewDatabase());
        QVERIFY(std::filesystem::exists(base_ + ".rdb"));
        QCOMPARE(ButtonCaptions(), (QStringList{"Learn", "Edit"}));
        QVERIFY(Enabled(IdClose));
        QCOMPARE(MenuAction(IdRecent1)->text(), QStringLiteral("&1 deck"));
    }

    void ItemsAreTypedInEditMode() {
        QVERIFY(NewDatabase());
        Click(51);
        QCOMPARE(int(ScreenState), int(Editing));
        QCOMPARE(ButtonCaptions(), (QStringList{"Home", "Prev.", "Next", "End", "Add", "Cancel"}));
        QCOMPARE(int(Db.Index.ItemCount), 1);  // an empty database gets its first item
        // Typing goes into the first item's question pane at once.
        QVERIFY(QuestionEdit->hasFocus());
        QTest::keyClicks(QuestionEdit, QStringLiteral("What is 2+2?"));
        Type(AnswerEdit, QStringLiteral("4"));
        Click(74);
        QCOMPARE(int(Db.Index.ItemCount), 2);
        QVERIFY(QuestionEdit->toPlainText().isEmpty());
        // After Add, typing goes into the new item's question pane.
        QVERIFY(QuestionEdit->hasFocus());
        Type(QuestionEdit, QStringLiteral("Capital of France?"));
        Type(AnswerEdit, QStringLiteral("Paris"));
        Click(70);  // Home: the typed answer is committed before the move
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("What is 2+2?"));
        // Going to the first item and back makes the panes load the second one again, so its texts
        // must have been stored and not merely left on the screen.
        Click(72);
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("Capital of France?"));
        QCOMPARE(AnswerEdit->toPlainText(), QStringLiteral("Paris"));
        Click(75);
        QCOMPARE(int(ScreenState), int(Idle));
        QVERIFY(QuestionEdit->toPlainText().isEmpty());
        QVERIFY(!QuestionEdit->isEnabled());
    }

    void EditMenuGreysWithoutAFocusedPane() {
        QVERIFY(NewDatabase());
        ClientArea->setFocus();
        UpdateEditMenu();
        for (int id : {IdUndo, IdCut, IdCopy, IdPaste}) QVERIFY(!Enabled(id));
    }

    void LearningWithButtonsAndKeys() {
        QVERIFY(NewDatabase());
        QVERIFY(TypeTwoItems());
        Click(50);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QCOMPARE(ButtonCaptions(), (QStringList{"Show answer", "Cancel", "Last"}));
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("What is 2+2?"));
        QVERIFY(AnswerEdit->toPlainText().isEmpty());
        // In Learn mode the item commands follow the menu rules.
        QVERIFY(!Enabled(IdDelete) && !Enabled(IdFind) && !Enabled(IdSwapAll));
        QVERIFY(Enabled(IdAddNew) && Enabled(IdFonts));
        Key(Qt::Key_Down);  // "Last" before any grade does nothing
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        Key(Qt::Key_Return);
        QCOMPARE(int(ScreenState), int(LearnGrade));
        QCOMPARE(ButtonCaptions(), (QStringList{"Bright", "Good", "Pass", "Fail", "Bad", "Null"}));
        QCOMPARE(AnswerEdit->toPlainText(), QStringLiteral("4"));
        // The digit keys count the other way from the button ids: 62 is Pass, while key 2 below is
        // Fail, whose button is 63.
        Click(62);  // Pass
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("Capital of France?"));
        Key(Qt::Key_Down);  // review the item graded last
        QCOMPARE(int(ScreenState), int(LearnReview));
        QCOMPARE(ButtonCaptions(), (QStringList{"Next repetition", "Cancel learning"}));
        QCOMPARE(AnswerEdit->toPlainText(), QStringLiteral("4"));
        Key(Qt::Key_Return);
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QCOMPARE(QuestionEdit->toPlainText(), QStringLiteral("Capital of France?"));
        Click(80);
        QCOMPARE(AnswerEdit->toPlainText(), QStringLiteral("Paris"));
        // Queued before the key because the question comes up while the key is being handled. The
        // first item passed, so the second is the only one in the drill and is asked again at
        // once.
        Script.Answers.push_back(true);  // "Final drill?"
        Key(Qt::Key_2);                  // Fail: the item goes to the drill
        QCOMPARE(Script.Messages.back(), std::string("Final drill?"));
        QCOMPARE(int(ScreenState), int(LearnQuestion));
        QCOMPARE(int(Db.ItemTable[Db.CurrentItem].State), int(Drill));
        Click(81);  // cancel on a drill item: straight to Idle, no question
        QCOMPARE(int(ScreenState), int(Idle));
        QCOMPARE(Script.Unanswered, 0);
        QCOMPARE(int(Db.ItemTable[0].State), int(Memorized));
    }

    void TextTypedBeforeLearnFromTheMenuIsKept() {
        QVERIFY(NewDatabase());
        QVERIFY(TypeTwoItems());
        Click(51);
        // Home makes sure the text goes into item 0, the one read back at the end.
        Click(70);
        Type(QuestionEdit, QStringLiteral(" (sum)"));
        MenuAction(IdLearn)->trigger();
        // Tests the shared bit instead of one mode, so it does not matter which learning screen
        // comes up.
        QVERIFY(ScreenState & LearningBit);
        Click(81);
        QCOMPARE(int(ScreenState), int(Idle));
        QCOMPARE(Script.Unanswered, 0);
        StopWindow();
        QVERIFY(OpenDatabase(base_, DatabaseOpenMode::ReadWrite));
        QVERIFY(LoadIndex());
        QVERIFY(LoadElement(0));
        QCOMPARE(Stored(QuestionText()), QStringLiteral("What is 2+2? (sum)"));
    }

    void QaSizesHideTheStatistics() {
        QVERIFY(NewDatabase());
        // The height with the statistics shown, kept to prove that the pane grows without them and
        // returns to exactly this size.
        const int statisticsHeight = QuestionBox->height();
        MenuAction(IdStatistics + 1)->trigger();
        QVERIFY(MenuAction(IdStatistics + 1)->isChecked());
        QVERIFY(!MenuAction(IdStatistics)->isChecked());
        QVERIFY(!StatisticsBox->isVisible());
        QVERIFY(QuestionBox->height() > AnswerBox->height());
        QVERIFY(QuestionBox->height() > statisticsHeight);
        QVERIFY(QuestionBox->geometry().bottom() < AnswerBox->geometry().top());
        QVERIFY(AnswerBox->geometry().bottom() < VisibleButton(50)->geometry().top());
        MenuAction(IdStatistics)->trigger();
        QVERIFY(StatisticsBox->isVisible());
        QCOMPARE(QuestionBox->height(), statisticsHeight);
        QCOMPARE(ButtonCaptions(), (QStringList{"Learn", "Edit"}));
    }

    void HtmlModeRendersAndLoadsNothingRemote() {
        QVERIFY(NewDatabase());
        QVERIFY(TypeTwoItems());
        MenuAction(IdHtml)->trigger();
        QVERIFY(MenuAction(IdHtml)->isChecked());
        QVERIFY(QuestionView->isVisible() && !QuestionEdit->isVisible());
        Click(51);
        Click(70);
        QVERIFY(QuestionView->toPlainText().startsWith(QStringLiteral("What is 2+2?")));
        // A remote picture is the small missing-picture sign, never fetched.
        for (const char* remote : {"http://127.0.0.1/x.png", "//127.0.0.1/x.png"}) {
            // The second address has no scheme, so a test for "http" alone would miss it. An empty
            // result would give a null image of size 0 by 0 and fail as well.
            const QVariant picture = QuestionView->document()->resource(QTextDocument::ImageResource, QUrl(remote));
            QCOMPARE(qvariant_cast<QImage>(picture).size(), QSize(16, 16));
        }
        // Only the bare number gains a unit, 13 becoming 13px, and the tag name turns to lower
        // case; the other declarations stay as they are.
        QCOMPARE(PixelFontSizes("BODY { font-family: Tahoma; font-size: 13; font-weight: bold}"),
                 QStringLiteral("body { font-family: Tahoma; font-size: 13px; font-weight: bold}"));
        // A clicked link reports the target as the item writes it.
        static QString clicked;
        auto* const shellHandler = HtmlView::LinkHandler;
        // The handler is a plain function pointer, which a capturing lambda cannot become, so the
        // target goes into a static variable.
        HtmlView::LinkHandler = [](const QString& target) { clicked = target; };
        QuestionView->ShowHtml(QString(), QStringLiteral("<a href=\"file:///My Documents/pic%20a.JPG\">picture</a>"));
        // The caret at the start of the document stands on the left edge of the link; 4 pixels to
        // the right falls inside its first letter. cursorRect() is in viewport coordinates, hence
        // the click on the viewport.
        const QPoint onLink = QuestionView->cursorRect(QTextCursor(QuestionView->document())).center() + QPoint(4, 0);
        QTest::mouseClick(QuestionView->viewport(), Qt::LeftButton, {}, onLink);
        // Put back before the comparison, because a failed QCOMPARE returns at once and would
        // leave the test's handler to later tests.
        HtmlView::LinkHandler = shellHandler;
        QCOMPARE(clicked, QStringLiteral("file:///My Documents/pic%20a.JPG"));
        MenuAction(IdHtml)->trigger();
        QVERIFY(QuestionEdit->isVisible() && !QuestionView->isVisible());
        Click(75);
    }

    void CloseStoresEverything() {
        QVERIFY(NewDatabase());
        QVERIFY(TypeTwoItems());
        StopWindow();
        QVERIFY(!Db.DatabaseOpen);
        QCOMPARE(RecentFiles[0], base_);
        // Reading back goes in steps: open the files, load the index with the item table, then
        // load one element. QuestionText() and AnswerText() show the element loaded last.
        QVERIFY(OpenDatabase(base_, DatabaseOpenMode::ReadWrite));
        QVERIFY(LoadIndex());
        QCOMPARE(int(Db.Index.ItemCount), 2);
        QVERIFY(LoadElement(0));
        QCOMPARE(Stored(QuestionText()), QStringLiteral("What is 2+2?"));
        QCOMPARE(Stored(AnswerText()), QStringLiteral("4"));
        QVERIFY(LoadElement(1));
        QCOMPARE(Stored(QuestionText()), QStringLiteral("Capital of France?"));
        QCOMPARE(Stored(AnswerText()), QStringLiteral("Paris"));
    }

    void StartAgainAndOpenFromTheRecentMenu() {
        QVERIFY(NewDatabase());
        QVERIFY(TypeTwoItems());
        StopWindow();
        RecentFiles[0].clear();  // the new window reads the stored list
        StartWindow();
        QCOMPARE(ButtonCaptions(), (QStringList{"deck"}));
        QCOMPARE(MenuAction(IdRecent1)->text(), QStringLiteral("&1 deck"));
        MenuAction(IdRecent1)->trigger();
        QVERIFY(Db.DatabaseOpen);
        QCOMPARE(int(Db.Index.ItemCount), 2);
        QCOMPARE(int(ScreenState), int(Idle));
        QCOMPARE(ButtonCaptions(), (QStringList{"Learn", "Edit"}));
    }
};

// Creates the application object and runs each test slot between init() and cleanup(). The moc
// output is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
