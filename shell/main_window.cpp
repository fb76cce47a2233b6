// The main window: its children, created once, the recount timer and the
// close flow.
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>

#include "app/find_commands.h"
#include "learning/counters.h"
#include "learning/find_goto.h"
#include "learning/learning_cycle.h"
#include "learning/screen_modes.h"
#include "platform/screen_seam.h"
#include "resources/menu_resource.h"
#include "shell/after_paint.h"
#include "shell/display.h"
#include "shell/first_start.h"
#include "shell/html_view.h"
#include "shell/linked_files.h"
#include "shell/menus.h"
#include "shell/pane_context_menu.h"
#include "shell/program_icon.h"
#include "shell/qt_text.h"
#include "shell/seam_install.h"
#include "shell/window_geometry.h"
#include "shell/windows.h"
#include "store/database.h"
#include "store/element_file.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "store/settings_file.h"

namespace remnexa::shell {

QMainWindow* MainWindow = nullptr;
QWidget* ClientArea = nullptr;
QMenuBar* MenuBar = nullptr;
QPlainTextEdit* QuestionEdit = nullptr;
QPlainTextEdit* AnswerEdit = nullptr;
HtmlView* QuestionView = nullptr;
HtmlView* AnswerView = nullptr;
QLabel* SummaryLine[2] = {};
QLabel* StatisticsLabel[3] = {};
QLabel* StatisticsValue[3] = {};
QGroupBox* StatisticsBox = nullptr;
QLabel* ItemLabel[5] = {};
QLabel* ItemValue[5] = {};
QGroupBox* ItemBox = nullptr;
QGroupBox* QuestionBox = nullptr;
QGroupBox* AnswerBox = nullptr;

namespace {

constexpr int RecountInterval = 600000;  // ten minutes

// An edit pane: losing the focus hands its text to the current element.
class PaneEdit : public QPlainTextEdit {
public:
    explicit PaneEdit(QWidget* parent) : QPlainTextEdit(parent) {}

protected:
    void focusOutEvent(QFocusEvent* event) override {
        CommitPaneFocus(this);
        QPlainTextEdit::focusOutEvent(event);
    }
};

// The client area takes the keys while "the main window" has the focus, and
// lays the children out again after every resize.
class Client : public QWidget {
public:
    explicit Client(QWidget* parent) : QWidget(parent) {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
        // White between the children, as on the device; under a dark theme
        // the theme's own colour, so that its light texts stay readable.
        QPalette background = palette();
        if (background.color(QPalette::Window).lightness() >= 128) {
            background.setColor(QPalette::Window, Qt::white);
            setPalette(background);
        }
    }

protected:
    // Keys that a focused pane or button leaves unused also arrive here;
    // only the window's own focus takes them.
    void keyPressEvent(QKeyEvent* event) override {
        if (hasFocus())
            HandleKey(event->key());
        else
            QWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        QWidget::mousePressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        LayoutWindow();
    }
};

class Window : public QMainWindow {
public:
    Window() {
        auto* recount = new QTimer(this);
        recount->setObjectName(QStringLiteral("RecountTimer"));
        recount->setInterval(RecountInterval);
        // No recount while learning; none either inside a running command
        // (a question or dialog open, the busy box up): the next tick does it.
        connect(recount, &QTimer::timeout, this, [] {
            if (ScreenState & LearningBit) return;
            if (BusyBoxShown() || QApplication::activeModalWidget()) return;
            RecountItems();
        });
        recount->start();
    }

    // The seam and the window roles must not outlive the widgets.
    ~Window() override {
        InstallScreen(ScreenSeam());
        ForgetButtonRow();
        MainWindow = nullptr;
        ClientArea = nullptr;
        MenuBar = nullptr;
        QuestionEdit = AnswerEdit = nullptr;
        QuestionView = AnswerView = nullptr;
        for (QLabel*& label : SummaryLine) label = nullptr;
        for (QLabel*& label : StatisticsLabel) label = nullptr;
        for (QLabel*& label : StatisticsValue) label = nullptr;
        for (QLabel*& label : ItemLabel) label = nullptr;
        for (QLabel*& label : ItemValue) label = nullptr;
        StatisticsBox = ItemBox = QuestionBox = AnswerBox = nullptr;
    }

protected:
    bool event(QEvent* event) override {
        const bool handled = QMainWindow::event(event);
        if (event->type() == QEvent::UpdateRequest) WindowRepainted();
        return handled;
    }
    void closeEvent(QCloseEvent* event) override {
        SaveWindowPlacement(this);
        CloseMainWindow();
        if (auto* recount = findChild<QTimer*>(QStringLiteral("RecountTimer"))) recount->stop();
        event->accept();
    }
};

QLabel* NewLabel(const char* text, QWidget* parent, bool right) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    if (right) label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QGroupBox* NewBox(const char* text, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromUtf8(text), parent);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void CreateChildren(QWidget* parent) {
    for (QLabel*& line : SummaryLine) line = NewLabel("", parent, false);
    for (int i = 0; i < 3; ++i) {
        StatisticsLabel[i] = NewLabel(StatisticsLabels[i + 1], parent, false);
        StatisticsValue[i] = NewLabel(" ", parent, true);
    }
    StatisticsBox = NewBox(StatisticsLabels[0], parent);
    for (int j = 0; j < 5; ++j) {
        ItemLabel[j] = NewLabel(ItemLabels[j + 1], parent, false);
        ItemValue[j] = NewLabel(" ", parent, true);
    }
    ItemBox = NewBox(ItemLabels[0], parent);
    QuestionEdit = new PaneEdit(parent);
    QuestionView = new HtmlView(parent);
    QuestionBox = NewBox("Question", parent);
    AnswerEdit = new PaneEdit(parent);
    AnswerView = new HtmlView(parent);
    AnswerBox = NewBox("Answer", parent);
    QuestionEdit->setObjectName(QStringLiteral("QuestionEdit"));
    AnswerEdit->setObjectName(QStringLiteral("AnswerEdit"));
    for (QWidget* pane : {static_cast<QWidget*>(QuestionEdit), static_cast<QWidget*>(QuestionView)})
        pane->setAccessibleName(QStringLiteral("Question"));
    for (QWidget* pane : {static_cast<QWidget*>(AnswerEdit), static_cast<QWidget*>(AnswerView)})
        pane->setAccessibleName(QStringLiteral("Answer"));
    QuestionView->setObjectName(QStringLiteral("QuestionView"));
    AnswerView->setObjectName(QStringLiteral("AnswerView"));
    for (QPlainTextEdit* pane : {QuestionEdit, AnswerEdit}) pane->setTabChangesFocus(true);
    InstallPaneEditBehaviour(QuestionEdit, AnswerEdit, &RunCommand);
    HtmlView::LinkHandler = [](const QString& target) { OpenLinkedFile(target); };
    QuestionView->hide();
    AnswerView->hide();
    CreateFirstStartHint(parent);
    // The group boxes are frames behind their contents.
    for (QGroupBox* box : {StatisticsBox, ItemBox, QuestionBox, AnswerBox}) box->lower();
}

}  // namespace

QMainWindow* CreateMainWindow() {
    auto* window = new Window;
    MainWindow = window;
    window->setObjectName(QStringLiteral("MainWindow"));
    window->setWindowIcon(ProgramIcon());
    MenuBar = BuildMenuBar(window);
    window->setMenuBar(MenuBar);
    ClientArea = new Client(window);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    // It holds the focus as "the main window", where the mode keys act.
    ClientArea->setAccessibleName(QStringLiteral("Remnexa"));
    ClientArea->setAccessibleDescription(QStringLiteral("The keys of the current mode act here."));
    window->setCentralWidget(ClientArea);
    CreateChildren(ClientArea);
    InstallShellScreen();
    // A grade shows the next question while its sync runs; the next store
    // and the close wait for it.
    DeferStoreSyncs(true);

    LoadRecentFiles();
    UTF8 = 1;
    Ratio = 0;
    SettingsDirty = false;
    HTML = 0;
    LastGradedItem = NoItem;
    Db.DatabaseOpen = false;
    PromptText.clear();

    window->setMinimumSize(240, 320);
    if (!RestoreWindowPlacement(window)) window->resize(PreferredWindowSize());
    LayoutWindow();
    ApplyRatio(false);
    ApplyHtmlMode();
    ShowEncodingChecks();
    UpdateMenus();
    ShowWindowTitle();
    EnterIdle();
    ClientArea->setFocus(Qt::OtherFocusReason);
    return window;
}

void ShowWindowTitle() {
    if (!MainWindow) return;
    const QString title = QStringLiteral("Remnexa");
    MainWindow->setWindowTitle(Db.DatabaseOpen ? ToQString(DatabaseName) + QStringLiteral(" \u2014 ") + title : title);
}

void CloseMainWindow() {
    CommitEditedPanes();
    FocusMainWindow();
    CloseDatabase();
    SaveRecentFiles();
}

}  // namespace remnexa::shell
