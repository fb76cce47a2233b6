// Dialogs built from the templates in resources/: dialog units become pixels
// through the dialog font's metrics.
#pragma once

#include <QDialog>

#include "resources/dialog_templates.h"

namespace remnexa::shell {

// Creates the dialog of a template with its controls, owned by `owner`.
// Buttons with id 1 (OK) and 2 (Cancel) are not connected: the caller decides
// what they do. Controls are found again with DialogItem.
QDialog* BuildDialog(const DialogTemplate& dialogTemplate, QWidget* owner);
// The control with that id, or nullptr.
QWidget* DialogItem(QDialog* dialog, int id);
// Dialog units to pixels with the dialog's font.
QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height);

}  // namespace remnexa::shell
