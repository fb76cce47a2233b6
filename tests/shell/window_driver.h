// Driving the main window in tests as a user does: its buttons by command
// id, typing into a pane, keys while the window itself has the focus; and the
// new window in a new folder that each window test starts from.
#pragma once

#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/folders.h"
#include "shell/menus.h"
#include "shell/test_script.h"
#include "shell/windows.h"
#include "store/lifecycle.h"
#include "store/recent_files.h"
#include "store/settings_file.h"

namespace remnexa::shell::testing {

inline QPushButton* VisibleButton(int id) {
    auto* button = ClientArea->findChild<QPushButton*>(QStringLiteral("Button%1").arg(id));
    return button && button->isVisible() ? button : nullptr;
}

inline QStringList ButtonCaptions() {
    QStringList captions;
    for (int id : {50, 51, 60, 61, 62, 63, 64, 65, 70, 71, 72, 73, 74, 75, 80, 81, 82, 90, 91, 100, 101, 102, 103})
        if (QPushButton* button = VisibleButton(id)) captions << button->text();
    return captions;
}

inline void Click(int id) {
    QPushButton* button = VisibleButton(id);
    QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(id)));
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void Type(QPlainTextEdit* pane, const QString& text) {
    QTest::mouseClick(pane->viewport(), Qt::LeftButton);
    QVERIFY(pane->hasFocus());
    QTest::keyClicks(pane, text);
}

inline void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ClientArea->setFocus();
    QTest::keyClick(ClientArea, static_cast<Qt::Key>(key), modifiers);
}

inline bool Enabled(int id) { return MenuAction(id) && MenuAction(id)->isEnabled(); }

inline QString Stored(const char16_t* text) { return QString::fromStdU16String(std::u16string(text)); }

// A new folder holding an empty "Documents" folder and the configuration and
// data folders, no recent databases, the start settings, an enabled empty
// script, and a new main window, shown and active.
struct FreshWindow {
    std::unique_ptr<QTemporaryDir> folder;
    std::string documents;
    QMainWindow* window = nullptr;

    // False when the folder or the window could not be had.
    bool Start() {
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid()) return false;
        documents = folder->filePath(QStringLiteral("Documents")).toStdString();
        std::filesystem::create_directories(documents);
        platform::SetDocumentsFolder(documents);
        platform::SetConfigFolder(folder->filePath(QStringLiteral("config")).toStdString());
        platform::SetDataFolder(folder->filePath(QStringLiteral("data")).toStdString());
        for (std::string& entry : RecentFiles) entry.clear();
        ResetSettingsToStart();
        Script = ShellScript();
        Script.Enabled = true;
        window = CreateMainWindow();
        window->show();
        return QTest::qWaitForWindowActive(window);
    }

    // Closes the window and the database and gives the folders back.
    void Stop() {
        if (window) {
            window->close();
            delete window;
            window = nullptr;
        }
        CloseDatabase();
        platform::SetDocumentsFolder("");
        platform::SetConfigFolder("");
        platform::SetDataFolder("");
        folder.reset();
    }
};

}  // namespace remnexa::shell::testing
