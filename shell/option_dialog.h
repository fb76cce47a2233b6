// Widgets for the option dialogs (resources/option_dialogs.h): a builder that
// turns a template into child widgets, the digits-only fields and their
// up-down arrows.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "resources/option_dialogs.h"

class QToolButton;

namespace remnexa {

// The number in a digits-only field read as unsigned: 0 when it holds no
// number; a number beyond 32 bits reads as the largest 32-bit value.
uint32_t FieldNumber(const QLineEdit* field);
void SetFieldNumber(QLineEdit* field, uint32_t value);

// Up and down arrows bound to a field. The range holds only for the arrows
// (and the Up and Down keys in the field): a number typed into the field is
// left as it is. A field without a number goes to the lower bound.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(QLineEdit* buddy, QWidget* parent);
    void SetRange(uint32_t lower, uint32_t upper);
    // One click on the up (delta 1) or down (delta -1) arrow.
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* buddy_;
    QToolButton* up_;
    QToolButton* down_;
    uint32_t lower_ = 0;
    uint32_t upper_ = 100;
};

// Gives `dialog` the template's caption, its size and its controls, placed in
// dialog units of the dialog's font. Every control with an id is found again
// with OptionControlOf. Buttons are not connected; the dialog does that.
void BuildOptionDialog(QDialog& dialog, const OptionDialogTemplate& dialogTemplate);

QString OptionControlName(uint16_t id);

template <class Widget>
Widget* OptionControlOf(const QWidget& dialog, uint16_t id) {
    return dialog.findChild<Widget*>(OptionControlName(id));
}

}  // namespace remnexa
