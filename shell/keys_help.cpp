// The keys window: a scrolling text over a Close button, no larger than its
// owner so that it fits the smallest window.
#include "shell/keys_help.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "shell/mode_keys.h"

namespace remnexa::shell {

void RunKeysHelp(QWidget* owner) {
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("KeysHelp"));
    dialog.setWindowTitle(QStringLiteral("Keys"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    text->setObjectName(QStringLiteral("KeysText"));
    text->setAccessibleName(QStringLiteral("Keys"));
    text->setHtml(KeysHelpText());
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The text scrolls; the window takes the owner's size at most.
    QSize size(320, 420);
    if (owner) size = size.boundedTo(owner->size());
    dialog.resize(size);
    dialog.exec();
}

}  // namespace remnexa::shell
