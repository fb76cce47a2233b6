// Dialogs built from the templates in resources/: dialog units become pixels
// through the dialog font's metrics.
#pragma once

#include <QDialog>
#include <QString>

#include "resources/dialog_templates.h"

namespace remnexa::shell {

// Gives `dialog` the template's caption, font, fixed size and controls. Every
// control with an id is found again with DialogControlOf. Buttons are not
// connected: the dialog decides what they do.
void BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate);

// The object name of the control with that id.
QString DialogControlName(uint16_t id);

// The control with that id, or nullptr when there is none of that class.
template <class Widget>
Widget* DialogControlOf(const QWidget& dialog, uint16_t id) {
    return dialog.findChild<Widget*>(DialogControlName(id));
}

// Dialog units to pixels with the dialog's font.
QRect DialogUnitsToPixels(const QFont& font, int x, int y, int width, int height);

}  // namespace remnexa::shell
