// The preview of an import: before anything is written, the first rows as
// they will be imported (question and answer), how the file was read, how
// many items come in and how many lines are skipped, and the notes; then
// "Import" or "Cancel". Any importer whose reader computes an ImportPreview
// (exchange/import_preview.h) shows it here; for delimited text the dialog
// also offers the separator and the two columns, and reads the file again
// when they change.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "exchange/delimited_text.h"
#include "exchange/import_preview.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace remnexa::shell {

// The controls of delimited text: the options the preview was read with
// (changed to those the user chose) and how to read the file with others.
struct TextPreviewControls {
    DelimitedTextOptions Options;
    std::function<ImportPreview(const DelimitedTextOptions&)> Recompute;
};

// Runs the dialog modally over `owner` with the caption `caption`; true when
// the user chose "Import". With `text`, its Options hold the choice.
bool RunImportPreviewDialog(QWidget* owner, const QString& caption, const ImportPreview& preview,
                            TextPreviewControls* text = nullptr);

// The preview step of "Import Text (TSV/CSV)..." (app/text_import_command.h):
// reads the file and shows the dialog over the main window. In the tests'
// scripted mode it shows nothing and takes the next scripted answer (Yes =
// Import).
bool PreviewTextImport(const std::string& path, bool keepHtml, DelimitedTextOptions& options);
// The same, always with the dialog.
bool ShowTextImportPreview(const std::string& path, bool keepHtml, DelimitedTextOptions& options);

// The dialog itself. Its children carry object names for the tests:
// "Summary", "Separator", "QuestionColumn", "AnswerColumn", "Rows", "Notes",
// and the buttons "Import" and "Cancel".
class ImportPreviewDialog : public QDialog {
public:
    ImportPreviewDialog(QWidget* owner, const QString& caption, const ImportPreview& preview,
                        TextPreviewControls* text);

private:
    void Show(const ImportPreview& preview);
    // The separator or a column was changed: the file is read again.
    void ReadAgain();

    TextPreviewControls* text_;
    QLabel* summary_;
    QComboBox* separator_ = nullptr;
    QSpinBox* questionColumn_ = nullptr;
    QSpinBox* answerColumn_ = nullptr;
    QTableWidget* rows_;
    QPlainTextEdit* notes_;
    QDialogButtonBox* buttons_;
    QPushButton* import_;
};

}  // namespace remnexa::shell
