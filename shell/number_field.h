// Digits-only fields of the dialogs (ControlKind::NumberEdit) and the up-down
// arrows bound to them.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <cstdint>

class QToolButton;

namespace remnexa::shell {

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

}  // namespace remnexa::shell
