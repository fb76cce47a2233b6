/*
 * Lets the user pick a backup of the open database and restores it. RestoreBackupCommand runs the
 * window modally, takes the chosen name from it, lets it go, and passes the name to the function
 * of the same name in the outer namespace. Afterwards it opens the database again if it is closed,
 * and reports success last.
 */
#include "shell/restore_backup_dialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/backup_commands.h"
#include "app/backups.h"
#include "app/open_commands.h"
#include "learning/item_operations.h"
#include "learning/screen_modes.h"
#include "platform/screen_seam.h"
#include "store/database.h"

namespace remnexa::shell {

RestoreBackupWindow::RestoreBackupWindow(QWidget* owner, const std::string& basePath) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Restore backup"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Backups of %1:").arg(QString::fromStdString(DatabaseName)), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    list_ = new QTreeWidget(this);
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Items")});
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    // The whole date shows; the item count keeps to its own width.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const QFontMetrics metrics = list_->fontMetrics();
    // Sample texts measured in the list's own font set the minimum width, so it follows the font
    // size.
    list_->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("2026-12-22 00:00:00  ")) +
                           metrics.horizontalAdvance(QStringLiteral("  30000  ")) + 4 * list_->frameWidth() + 24);
    label->setBuddy(list_);
    const auto snapshots = ListBackups(basePath);
    // Rows are added from the end of what ListBackups returns, so its last entry comes first and
    // is the one selected at the start.
    for (auto it = snapshots.rbegin(); it != snapshots.rend(); ++it) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, QString::fromStdString(it->date));
        // A negative count means that the number is not known.
        row->setText(1, it->itemCount < 0 ? QStringLiteral("?") : QString::number(it->itemCount));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // The name travels hidden in the row, so chosenSnapshot needs neither the shown date nor
        // the row's position.
        row->setData(0, Qt::UserRole, QString::fromStdString(it->name));
        row->setToolTip(0, QString::fromStdString(it->name));
    }
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    layout->addWidget(list_, 1);
    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton(QStringLiteral("Restore"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // Set by hand because the first row became current before currentItemChanged was connected
    // below.
    restore_->setEnabled(list_->currentItem() != nullptr);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a row, for example with Enter, does the same as the Restore button.
    connect(list_, &QTreeWidget::itemActivated, this, &QDialog::accept);
    connect(list_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { restore_->setEnabled(current != nullptr); });
    list_->setFocus();
}

// Gives an empty string when no row is current. The rows live in the window, so call it before the
// window is destroyed.
std::string RestoreBackupWindow::chosenSnapshot() const {
    const QTreeWidgetItem* current = list_->currentItem();
    return current ? current->data(0, Qt::UserRole).toString().toStdString() : std::string();
}

void RestoreBackupCommand(QWidget* owner) {
    if (!Db.DatabaseOpen) return;
    // A copy, so that the restore and the reopening use the same path whatever happens to
    // DatabasePath in between.
    const std::string basePath = DatabasePath;
    if (ListBackups(basePath).empty()) {
        ShowMessage(MessageOwner::MainWindow, "There is no backup of this database yet.", MessageIcon::Information);
        return;
    }
    std::string snapshot;
    {
        // The inner block destroys the window before the restore starts; only the name outlives
        // it.
        RestoreBackupWindow window(owner, basePath);
        if (window.exec() != QDialog::Accepted) return;
        snapshot = window.chosenSnapshot();
    }
    if (snapshot.empty()) return;
    // The qualifier is needed: inside this namespace the plain name finds the function being
    // defined here. The result is kept until the database is open again, and a false one brings no
    // message from this function.
    const bool restored = remnexa::RestoreBackupCommand(basePath, snapshot);
    // The database was closed for the restore: it opens again, restored or not.
    if (!Db.DatabaseOpen) OpenRecent(basePath);
    if (restored)
        ShowMessage(MessageOwner::MainWindow, "The backup has been restored into:\r\n" + basePath + ".rdb",
                    MessageIcon::Information);
}

}  // namespace remnexa::shell
