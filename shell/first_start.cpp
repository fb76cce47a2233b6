// The line and the sample database of the first start.
#include "shell/first_start.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryFile>

#include "app/sample_database.h"
#include "platform/screen_seam.h"
#include "resources/sample_database.h"
#include "shell/qt_text.h"
#include "store/database.h"
#include "store/recent_files.h"

namespace remnexa::shell {

namespace {

QLabel* FirstStartHint = nullptr;

}  // namespace

bool IsFirstStart() { return !Db.DatabaseOpen && RecentFiles[0].empty(); }

void CreateFirstStartHint(QWidget* parent) {
    FirstStartHint = new QLabel(QString::fromUtf8(FirstStartText), parent);
    FirstStartHint->setObjectName(QStringLiteral("FirstStartHint"));
    FirstStartHint->setAlignment(Qt::AlignCenter);
    FirstStartHint->setWordWrap(true);
    FirstStartHint->hide();
    // Forgotten when the window that holds it goes.
    QObject::connect(FirstStartHint, &QObject::destroyed, [] { FirstStartHint = nullptr; });
}

void PlaceFirstStartHint(const Rect& pane) {
    if (!FirstStartHint) return;
    constexpr int Margin = 4;
    const QRect room(pane.X + Margin, pane.Y + Margin, std::max(pane.Width - 2 * Margin, 0),
                     std::max(pane.Height - 2 * Margin, 0));
    FirstStartHint->setGeometry(room);
    // A small pane takes a smaller font, down to 6 points, rather than cut the line.
    QFont font = QApplication::font(FirstStartHint);
    FirstStartHint->setFont(font);
    while (FirstStartHint->heightForWidth(room.width()) > room.height() && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        FirstStartHint->setFont(font);
    }
}

void ShowFirstStartHint() {
    if (FirstStartHint) FirstStartHint->setVisible(IsFirstStart());
}

void TrySampleDatabase() {
    // The import reads a file: the built-in text goes to a private temporary one.
    QTemporaryFile text(QDir::temp().filePath(QStringLiteral("remnexa-sample-XXXXXX.txt")));
    if (!text.open() || text.write(SampleDatabaseText) < 0 || !text.flush()) {
        ShowMessage(MessageOwner::MainWindow, "The sample database could not be created:",
                    ToUtf8(text.fileName() + QStringLiteral(": ") + text.errorString()), MessageIcon::Error);
        return;
    }
    text.close();
    OpenSampleDatabase(SampleDatabaseName, ToUtf8(text.fileName()));
}

}  // namespace remnexa::shell
