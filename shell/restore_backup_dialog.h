// "File > Restore backup...": the snapshots of the open database in a list,
// newest first, with their dates and item counts; "Restore" restores the one
// chosen after a Yes/No question and opens the restored database.
#pragma once

#include <QDialog>

class QTreeWidget;
class QPushButton;

namespace remnexa::shell {

// The command: runs the dialog over `owner` for the open database (a message
// when it has no backup yet), then the restore and the open.
void RestoreBackupCommand(QWidget* owner);

// The dialog itself. chosenSnapshot() is the snapshot's name after "Restore".
class RestoreBackupWindow : public QDialog {
public:
    explicit RestoreBackupWindow(QWidget* owner, const std::string& basePath);
    std::string chosenSnapshot() const;
    QTreeWidget* list() const { return list_; }
    QPushButton* restoreButton() const { return restore_; }

private:
    QTreeWidget* list_;
    QPushButton* restore_;
};

}  // namespace remnexa::shell
