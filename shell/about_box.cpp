// The About box: the program icon and a few lines about the program.
#include "shell/about_box.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "shell/dialog_builder.h"
#include "shell/windows.h"

namespace remnexa::shell {

void RunAboutBox() {
    std::unique_ptr<QDialog> dialog(BuildDialog(AboutDialog, MainWindow));
    dialog->setObjectName(QStringLiteral("AboutBox"));
    if (auto* text = qobject_cast<QLabel*>(DialogItem(dialog.get(), AboutTextId)))
        text->setText(QStringLiteral("Remnexa CE 1.0\nFlash cards with spaced repetition.\n"
                                     "Learn, grade, repeat."));
    if (auto* ok = qobject_cast<QPushButton*>(DialogItem(dialog.get(), IdOk)))
        QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    dialog->exec();
}

}  // namespace remnexa::shell
