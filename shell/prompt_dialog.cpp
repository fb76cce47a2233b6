// The string prompt dialog built from its template.
#include "shell/prompt_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "shell/caption_width.h"
#include "shell/dialog_builder.h"
#include "shell/qt_text.h"
#include "shell/seam_install.h"
#include "shell/windows.h"

namespace remnexa::shell {

// The answer leaves through the local result, not through the return value of exec. It starts at 0
// and only the OK handler changes it, so Cancel and closing the window both give 0, with text not
// written.
int RunPromptDialog(const std::string& caption, std::u16string& text) {
    auto dialog = std::make_unique<QDialog>(MainWindow);
    BuildDialog(*dialog, GetStringDialog);
    dialog->setObjectName(QStringLiteral("PromptDialog"));
    dialog->setWindowTitle(ToQString(caption));
    // The lookups need the controls that BuildDialog has just made, and their results are used
    // unchecked: GetStringDialog must contain the field, OK and Cancel.
    auto* field = DialogControlOf<QLineEdit>(*dialog, PromptFieldId);
    field->setAccessibleName(ToQString(caption));
    auto* ok = DialogControlOf<QPushButton>(*dialog, IdOk);
    auto* cancel = DialogControlOf<QPushButton>(*dialog, IdCancel);
    // The template is narrow; the title bar must show the caption whole.
    WidenForCaption(*dialog);
    field->setText(ToQString(std::u16string_view(text)));
    field->selectAll();
    int result = 0;
    // Capturing locals by reference works because exec does not return before the dialog has
    // closed.
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), [&] {
        result = FinishPrompt(field->text(), text);
        dialog->done(result);
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    QObject::connect(field, &QLineEdit::returnPressed, ok, &QPushButton::click);
    dialog->exec();
    return result;
}

}  // namespace remnexa::shell
