#include "shell/export_range_dialog.h"

#include <QDialog>
#include <QPushButton>
#include <algorithm>

#include "shell/option_dialog.h"

namespace remnexa {

namespace {

// The dialog has no Cancel: Escape and closing are ignored, "Start" is the way out.
class StartOnlyDialog : public QDialog {
public:
    explicit StartOnlyDialog(QWidget* owner)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}
    void reject() override {}
};

uint16_t Field16(const QLineEdit* field) {
    return static_cast<uint16_t>(std::min<uint32_t>(FieldNumber(field), 0xFFFF));
}

}  // namespace

void ExportRangeDialog(QWidget* owner, uint16_t itemCount, uint16_t& from, uint16_t& to) {
    StartOnlyDialog dialog(owner);
    BuildOptionDialog(dialog, ExportQaDialogTemplate);
    auto* fromField = OptionControlOf<QLineEdit>(dialog, ExportFromId);
    auto* toField = OptionControlOf<QLineEdit>(dialog, ExportToId);
    OptionControlOf<UpDownControl>(dialog, ExportFromSpinId)->SetRange(1, itemCount);
    OptionControlOf<UpDownControl>(dialog, ExportToSpinId)->SetRange(1, itemCount);
    SetFieldNumber(fromField, 1);
    SetFieldNumber(toField, itemCount);
    fromField->setFocus();
    fromField->selectAll();

    QObject::connect(OptionControlOf<QPushButton>(dialog, 1), &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
    from = Field16(fromField);
    to = Field16(toField);
}

}  // namespace remnexa
