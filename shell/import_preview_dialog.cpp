/*
 * Lets the user see what an import will bring in before accepting it. The constructor builds the
 * widgets and fills them through Show; when delimited text controls are passed, a changed
 * separator or column runs ReadAgain, which stores the choice in those controls, recomputes the
 * preview and calls Show again. The dialog keeps a bare pointer to the controls, so they must
 * outlive it. ShowTextImportPreview supplies them from a copy of the options and copies the result
 * back on Import alone, while PreviewTextImport takes a scripted answer when scripting is enabled.
 */
#include "shell/import_preview_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTextDocument>
#include <QTableWidget>
#include <QVBoxLayout>

#include "exchange/delimited_text_import.h"
#include "shell/qt_text.h"
#include "shell/test_script.h"
#include "shell/windows.h"

namespace remnexa::shell {

namespace {

// The separators offered, as the header lines of text exports name them.
constexpr char16_t Separators[] = {u'\t', u',', u';', u' ', u'|', u':'};
// The columns the dialog offers (the command line takes up to 1000).
constexpr int MaxColumn = 99;
constexpr const char* TextImportCaption = "Import Text (TSV/CSV)";

// A text of an item in one table cell: its line breaks shown as a return sign.
QString CellText(const std::u16string& text) {
    QString cell = ToQString(text);
    // The pair has to go first: "a\r\nb" then gets one sign between a and b, while replacing the
    // single characters first would give two.
    cell.replace(QStringLiteral("\r\n"), QStringLiteral(" \u21B5 "));
    cell.replace(QChar(u'\r'), QStringLiteral(" \u21B5 "));
    cell.replace(QChar(u'\n'), QStringLiteral(" \u21B5 "));
    return cell;
}

QString SummaryText(const ImportPreview& preview) {
    if (!preview.Readable) return ToQString(preview.FailureText);
    QString text = ToQString(preview.Encoding);
    if (!preview.Separator.empty())
        text +=
            QStringLiteral(", separator %1 (%2)").arg(ToQString(preview.Separator), ToQString(preview.SeparatorSource));
    text += QStringLiteral(".\n%1 item(s) will be imported").arg(preview.ItemCount);
    if (preview.SkippedLines > 0)
        text += QStringLiteral("; %1 line(s) will be skipped (the first is line %2)")
                    .arg(preview.SkippedLines)
                    .arg(preview.FirstSkippedLine);
    return text + '.';
}

}  // namespace

ImportPreviewDialog::ImportPreviewDialog(QWidget* owner, const QString& caption, const ImportPreview& preview,
                                         TextPreviewControls* text)
    : QDialog(owner), text_(text) {
    setWindowTitle(caption);
    setObjectName(QStringLiteral("ImportPreview"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    // Without text controls the three input pointers stay null, so code that uses them must test
    // text_ first, as Show does.
    if (text_ != nullptr) {
        auto* grid = new QGridLayout();
        grid->setSpacing(4);
        auto* separatorLabel = new QLabel(QStringLiteral("&Separator:"), this);
        separator_ = new QComboBox(this);
        separator_->setObjectName(QStringLiteral("Separator"));
        // The character itself travels as the entry's data and its name is just the label:
        // ReadAgain takes the data, Show searches by the label.
        for (const char16_t separator : Separators)
            separator_->addItem(ToQString(SeparatorName(separator)), QVariant(static_cast<int>(separator)));
        separatorLabel->setBuddy(separator_);
        grid->addWidget(separatorLabel, 0, 0);
        grid->addWidget(separator_, 0, 1, 1, 3);
        // The columns, counted from 1.
        auto* questionLabel = new QLabel(QStringLiteral("&Question:"), this);
        questionColumn_ = new QSpinBox(this);
        questionColumn_->setObjectName(QStringLiteral("QuestionColumn"));
        questionLabel->setBuddy(questionColumn_);
        auto* answerLabel = new QLabel(QStringLiteral("&Answer:"), this);
        answerColumn_ = new QSpinBox(this);
        answerColumn_->setObjectName(QStringLiteral("AnswerColumn"));
        answerLabel->setBuddy(answerColumn_);
        for (QSpinBox* column : {questionColumn_, answerColumn_}) column->setRange(1, MaxColumn);
        grid->addWidget(questionLabel, 1, 0);
        grid->addWidget(questionColumn_, 1, 1);
        grid->addWidget(answerLabel, 1, 2);
        grid->addWidget(answerColumn_, 1, 3);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        layout->addLayout(grid);
    }

    rows_ = new QTableWidget(this);
    rows_->setObjectName(QStringLiteral("Rows"));
    rows_->setColumnCount(2);
    rows_->setHorizontalHeaderLabels({QStringLiteral("Question"), QStringLiteral("Answer")});
    rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    rows_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    rows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long text stays on one line and is cut with an ellipsis; the tooltip set in Show holds it
    // whole.
    rows_->setWordWrap(false);
    rows_->setTextElideMode(Qt::ElideRight);
    layout->addWidget(rows_, 1);

    notes_ = new QPlainTextEdit(this);
    notes_->setObjectName(QStringLiteral("Notes"));
    notes_->setReadOnly(true);
    // Three whole lines; more scroll.
    notes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Frame and document margin count twice, for top and bottom: a line spacing of 15, a frame of
    // 1 and a margin of 4 give 45 + 2 + 8 = 55 pixels.
    notes_->setMaximumHeight(notes_->fontMetrics().lineSpacing() * 3 + 2 * notes_->frameWidth() +
                             static_cast<int>(2 * notes_->document()->documentMargin()));
    layout->addWidget(notes_);

    buttons_ = new QDialogButtonBox(this);
    import_ = buttons_->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("Import"));
    import_->setDefault(true);
    QPushButton* cancel = buttons_->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);

    // The first fill comes before the connections, so it cannot start another read of the file;
    // later fills rely on the signal blockers in Show.
    Show(preview);
    if (text_ != nullptr) {
        connect(separator_, &QComboBox::currentIndexChanged, this, &ImportPreviewDialog::ReadAgain);
        connect(questionColumn_, &QSpinBox::valueChanged, this, &ImportPreviewDialog::ReadAgain);
        connect(answerColumn_, &QSpinBox::valueChanged, this, &ImportPreviewDialog::ReadAgain);
    }

    // As large as the window it belongs to, on a small screen no larger than that.
    QSize size(420, 360);
    // Width and height are bounded separately: an owner window of 800 x 300 turns 420 x 360 into
    // 420 x 300.
    if (owner != nullptr) size = size.boundedTo(owner->window()->size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) size = size.boundedTo(screen->availableSize());
    resize(size.expandedTo(minimumSizeHint()).boundedTo(size));
}

void ImportPreviewDialog::Show(const ImportPreview& preview) {
    summary_->setText(SummaryText(preview));
    if (text_ != nullptr) {
        // Setting the controls would otherwise emit their change signals and run ReadAgain from
        // within Show, with the new separator but the old columns still in the spin boxes. The
        // blockers end with this block, so the user's next change is heard again.
        const QSignalBlocker blockSeparator(separator_), blockQuestion(questionColumn_), blockAnswer(answerColumn_);
        // An entry added for an unlisted separator stays in the list, so the user can return to it
        // after trying another. An empty name is not added; the search then gives -1 and the box
        // shows no selection.
        const int shown = separator_->findText(ToQString(preview.Separator));
        if (shown < 0 && !preview.Separator.empty()) {
            // A separator that only a header line names.
            separator_->addItem(ToQString(preview.Separator), QVariant(static_cast<int>(preview.SeparatorUnit)));
        }
        separator_->setCurrentIndex(separator_->findText(ToQString(preview.Separator)));
        questionColumn_->setValue(preview.QuestionColumn);
        answerColumn_->setValue(preview.AnswerColumn);
    }
    rows_->clearContents();
    rows_->setRowCount(static_cast<int>(preview.Rows.size()));
    QStringList lines;
    for (size_t i = 0; i < preview.Rows.size(); ++i) {
        const ImportPreviewRow& row = preview.Rows[i];
        const int r = static_cast<int>(i);
        // The table owns the cells once setItem has taken them, and clearContents deletes them on
        // the next fill.
        auto* question = new QTableWidgetItem(CellText(row.Question));
        question->setToolTip(ToQString(row.Question));
        auto* answer = new QTableWidgetItem(CellText(row.Answer));
        answer->setToolTip(ToQString(row.Answer));
        rows_->setItem(r, 0, question);
        rows_->setItem(r, 1, answer);
        lines << QString::number(row.Line);
    }
    // The labels are the Line values of the rows instead of their positions, so the numbers may
    // jump. They are set after setRowCount because labels beyond the existing rows are dropped.
    rows_->setVerticalHeaderLabels(lines);
    QString notes;
    for (const std::string& note : preview.Notes) notes += (notes.isEmpty() ? "" : "\n") + ToQString(note);
    notes_->setPlainText(notes);
    // Hidden when there are no notes, which leaves the height to the table, the stretching part of
    // the layout.
    notes_->setVisible(!notes.isEmpty());
    // Nothing to import: only Cancel is left.
    import_->setEnabled(preview.Readable && preview.ItemCount > 0);
}

// Whichever control changed, all three are read, so the options always match what is on screen.
// Show then puts back the values that the new preview reports, which may differ from those asked
// for.
void ImportPreviewDialog::ReadAgain() {
    // With no entry selected there is no data, and toInt gives 0 as the separator.
    text_->Options.Separator = static_cast<char16_t>(separator_->currentData().toInt());
    text_->Options.QuestionColumn = questionColumn_->value();
    text_->Options.AnswerColumn = answerColumn_->value();
    Show(text_->Recompute(text_->Options));
}

// Blocks until the dialog closes. ReadAgain writes to the Options at each change, so after Cancel
// they may hold values the user merely tried; a caller must use them on true alone.
bool RunImportPreviewDialog(QWidget* owner, const QString& caption, const ImportPreview& preview,
                            TextPreviewControls* text) {
    ImportPreviewDialog dialog(owner, caption, preview, text);
    return dialog.exec() == QDialog::Accepted;
}

bool ShowTextImportPreview(const std::string& path, bool keepHtml, DelimitedTextOptions& options) {
    // The path is captured by reference, which holds because the controls and the modal dialog
    // both end within this call. The options are copied into the controls, so the caller's stay
    // untouched while the user tries others.
    TextPreviewControls text{options, [&path, keepHtml](const DelimitedTextOptions& chosen) {
                                 return PreviewDelimitedText(path, chosen, keepHtml);
                             }};
    const ImportPreview preview = PreviewDelimitedText(path, options, keepHtml);
    if (!RunImportPreviewDialog(MainWindow, QString::fromUtf8(TextImportCaption), preview, &text)) return false;
    options = text.Options;
    return true;
}

// In scripted mode the file is not read here and the options keep the values they came with.
bool PreviewTextImport(const std::string& path, bool keepHtml, DelimitedTextOptions& options) {
    if (Script.Enabled) return ScriptedAnswer(TextImportCaption);
    return ShowTextImportPreview(path, keepHtml, options);
}

}  // namespace remnexa::shell
