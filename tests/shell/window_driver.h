// Driving the main window in tests as a user does: its buttons by command
// id, typing into a pane, keys while the window itself has the focus.
#pragma once

#include <QPushButton>
#include <QtTest>

#include "shell/menus.h"
#include "shell/windows.h"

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

}  // namespace remnexa::shell::testing
