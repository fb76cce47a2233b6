/*
 * Lets the user choose face, size and boldness for the question and the answer pane, and puts the
 * chosen fonts on the panes. The dialog edits two copies of the global records in a FontsForm,
 * with one copy in the controls at a time: TakeShownValues moves the controls into the shown copy,
 * ShowCopy moves a copy into the controls. The take has to come before a switch and before the
 * copies go back to QuestionFont and AnswerFont on OK. FontsCommand then sends the change notice,
 * and ApplyFonts reads the global records.
 */
#include "shell/fonts_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <iterator>

#include "exchange/font_style.h"
#include "platform/screen_seam.h"
#include "shell/dialog_builder.h"
#include "shell/number_field.h"
#include "shell/qt_text.h"
#include "store/settings_file.h"

namespace remnexa::shell {

namespace {

inline constexpr int BoldWeight = 700;

// Cuts the fixed array at its first zero; with no zero in it, find gives npos and all FaceNameSize
// units are the name.
QString FaceOf(const FontRecord& font) {
    std::u16string_view face(font.Face, FaceNameSize);
    return ToQString(face.substr(0, face.find(u'\0')));
}

// Clears the whole array before copying, so nothing of a longer earlier name stays behind the new
// one. At most FaceNameSize - 1 units are copied, which leaves a closing zero for FaceOf to find.
void SetFace(FontRecord& font, const QString& face) {
    std::fill(std::begin(font.Face), std::end(font.Face), u'\0');
    const std::u16string text = ToUtf16(face.left(FaceNameSize - 1));
    std::copy(text.begin(), text.end(), font.Face);
}

// The dialog's controls and its two working copies (0 question, 1 answer).
struct FontsForm {
    QListWidget* list;
    QLineEdit* size;
    QCheckBox* bold;
    QRadioButton* question;
    QLabel* note;  // says when a missing face was replaced by the closest one
    FontRecord copies[2];
    // The index in copies that the controls now show; TakeShownValues writes there, and it changes
    // only in ShowCopy.
    int shown = 0;
};

void SelectRow(FontsForm& form, int row) {
    form.list->setCurrentRow(row);
    form.list->scrollToItem(form.list->item(row));
}

void SelectFace(FontsForm& form, const QString& face) {
    form.note->hide();
    const int count = form.list->count();
    for (int i = 0; i < count; ++i) {
        // The search starts at the third row and wraps: with 5 rows the order is 2, 3, 4, 0, 1. An
        // empty list never gets here, so the remainder is not taken by 0.
        const int row = (2 + i) % count;
        if (form.list->item(row)->text().startsWith(face, Qt::CaseInsensitive)) {
            SelectRow(form, row);
            return;
        }
    }
    // A face missing here: the font the system draws in its place, when the
    // list holds it, and a line that says so.
    const QString closest = QFontInfo(QFont(face)).family();
    for (int row = 0; row < count; ++row) {
        if (form.list->item(row)->text().compare(closest, Qt::CaseInsensitive) == 0) {
            SelectRow(form, row);
            form.note->setText(QStringLiteral("\u201C%1\u201D is not installed; the closest font, %2, is selected.")
                                   .arg(face, form.list->item(row)->text()));
            form.note->show();
            return;
        }
    }
}

void ShowCopy(FontsForm& form, int copy) {
    form.shown = copy;
    const FontRecord& font = form.copies[copy];
    // A negative size appears as its unsigned counterpart: -12 shows as 4294967284, and
    // TakeShownValues turns that back into -12.
    SetFieldNumber(form.size, static_cast<uint32_t>(font.Size));
    form.bold->setChecked(font.Weight == BoldWeight);
    SelectFace(form, FaceOf(font));
}

void TakeShownValues(FontsForm& form) {
    const QList<QListWidgetItem*> selected = form.list->selectedItems();
    if (selected.isEmpty()) return;
    FontRecord& font = form.copies[form.shown];
    SetFace(font, selected.front()->text());
    // Modular, so that every stored size, a negative one too, survives a round trip.
    font.Size = static_cast<int32_t>(FieldNumber(form.size));
    font.Weight = form.bold->isChecked() ? BoldWeight : 0;
}

// Each family once: "C059 [urw]" and "C059 [UKWN]" are both "C059".
QStringList UniqueFamilies(const QStringList& faces) {
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    QStringList families;
    QSet<QString> seen;
    for (QString face : faces) {
        face.remove(foundry);
        // Names are compared with their letter case, and the first of equal ones keeps its place.
        // A name that was nothing but a bracketed foundry is empty by now and is dropped.
        if (!face.isEmpty() && !seen.contains(face)) {
            seen.insert(face);
            families << face;
        }
    }
    return families;
}

// The list grows to show the longest family whole (within the screen); the
// controls right of it move along, and a line for the note is added below.
void FitToFaces(QDialog& dialog, QListWidget* list, QGroupBox* group, QLabel* note) {
    int widest = 0;
    for (int row = 0; row < list->count(); ++row)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->item(row)->text()));
    const int needed = widest + list->verticalScrollBar()->sizeHint().width() + 4 * list->frameWidth() + 8;
    // What the viewport lacks: a widest name of 300, a frame of 1 and a viewport of 200 give 112,
    // whatever the scroll bar's width.
    int extra = std::max(0, needed - list->viewport()->width() - list->verticalScrollBar()->sizeHint().width());
    // Growth stops at nine tenths of the screen: on 1000 pixels an 820 pixel dialog gains at most
    // 80, and one already past 900 gains nothing.
    if (const QScreen* screen = dialog.screen())
        extra = std::min(extra, std::max(0, screen->availableGeometry().width() * 9 / 10 - dialog.width()));
    // Read before the list is resized, since the loop tells what stands right of the list by its
    // old edge.
    const int right = list->geometry().right();
    if (extra > 0) {
        for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->x() > right) child->move(child->x() + extra, child->y());
        list->resize(list->width() + extra, list->height());
        group->resize(group->width() + extra, group->height());
    }
    const int line = dialog.fontMetrics().lineSpacing();
    note->setWordWrap(true);
    // dialog.height() is still the old height here, so the note starts just below the former
    // bottom edge; the dialog is enlarged last.
    note->setGeometry(group->x(), dialog.height(), dialog.width() + extra - 2 * group->x(), 2 * line);
    note->hide();
    dialog.setFixedSize(dialog.width() + extra, dialog.height() + 2 * line + group->x());
}

QStringList SortedFaces(QStringList faces) {
    std::stable_sort(faces.begin(), faces.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return faces;
}

void ApplyFont(QPlainTextEdit* pane, const FontRecord& record) {
    if (!pane) return;
    QFont font(FaceOf(record));
    if (record.Size > 0) font.setPixelSize(record.Size);
    // 0 asks for the normal weight; Qt takes weights from 1 to 1000.
    font.setWeight(record.Weight <= 0 ? QFont::Normal
                                      : static_cast<QFont::Weight>(std::min(record.Weight, 1000)));
    pane->setFont(font);
}

}  // namespace

int FontsDialog(QWidget* owner, const QStringList& faces) {
    QDialog dialog(owner);
    BuildDialog(dialog, FontsDialogTemplate);
    auto* note = new QLabel(&dialog);
    note->setObjectName(QStringLiteral("FontNote"));
    FontsForm form{DialogControlOf<QListWidget>(dialog, FontListId),
                   DialogControlOf<QLineEdit>(dialog, FontSizeId),
                   DialogControlOf<QCheckBox>(dialog, FontBoldId),
                   DialogControlOf<QRadioButton>(dialog, FontQuestionId),
                   note,
                   {QuestionFont, AnswerFont}};
    auto* answer = DialogControlOf<QRadioButton>(dialog, FontAnswerId);

    form.question->setChecked(true);
    DialogControlOf<UpDownControl>(dialog, FontSizeSpinId)->SetRange(6, 120);
    form.list->addItems(SortedFaces(UniqueFamilies(faces)));
    FitToFaces(dialog, form.list, dialog.findChild<QGroupBox*>(), note);
    ShowCopy(form, 0);
    form.list->setFocus();

    for (QRadioButton* radio : {form.question, answer}) {
        // form.shown still names the copy being left, so its values are stored before the other
        // one overwrites the controls. A click on the button already chosen stores and shows the
        // same copy.
        QObject::connect(radio, &QRadioButton::clicked, &dialog, [&form] {
            TakeShownValues(form);
            ShowCopy(form, form.question->isChecked() ? 0 : 1);
        });
    }
    QObject::connect(DialogControlOf<QPushButton>(dialog, IdOk), &QPushButton::clicked, &dialog,
                     &QDialog::accept);
    QObject::connect(DialogControlOf<QPushButton>(dialog, IdCancel), &QPushButton::clicked, &dialog,
                     &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted) return 0;

    // The copy on screen has its latest edits only in the controls until now.
    TakeShownValues(form);
    QuestionFont = form.copies[0];
    AnswerFont = form.copies[1];
    return 1;
}

int FontsDialog(QWidget* owner) {
    return FontsDialog(owner, QFontDatabase::families());
}

void FontsCommand(QWidget* owner) {
    if (FontsDialog(owner) != 1) return;
    NotifyChanged(HTML ? FontsChanged | PanesChanged : FontsChanged);
    SettingsDirty = true;
}

void ApplyFonts(QPlainTextEdit* questionEdit, QPlainTextEdit* answerEdit) {
    ApplyFont(questionEdit, QuestionFont);
    ApplyFont(answerEdit, AnswerFont);
    BuildFontStyles();
}

}  // namespace remnexa::shell
