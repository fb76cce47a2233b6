// The About box: the program icon and a few lines about the program.
#include "shell/about_box.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <memory>

#include "shell/dialog_builder.h"
#include "shell/windows.h"

namespace remnexa::shell {

// Blocks in exec() until the box is closed. The unique_ptr then deletes the dialog, which would
// otherwise live on as a child of MainWindow.
void RunAboutBox() {
    auto dialog = std::make_unique<QDialog>(MainWindow);
    BuildDialog(*dialog, AboutDialog);
    dialog->setObjectName(QStringLiteral("AboutBox"));
    // Both lookups are tested, so a control that is not found is skipped instead of dereferenced.
    if (auto* text = DialogControlOf<QLabel>(*dialog, AboutTextId))
        text->setText(QStringLiteral("Remnexa CE 1.0\nFlash cards with spaced repetition.\n"
                                     "Learn, grade, repeat."));
    if (auto* ok = DialogControlOf<QPushButton>(*dialog, IdOk))
        QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    dialog->exec();
}

}  // namespace remnexa::shell
