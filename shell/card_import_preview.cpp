/*
 * Asks whether a card package should be imported, through the preview dialog or a scripted answer,
 * under one shared caption.
 */
#include "shell/card_import_preview.h"

#include "exchange/card_package.h"
#include "shell/import_preview_dialog.h"
#include "shell/test_script.h"
#include "shell/windows.h"

namespace remnexa::shell {

namespace {

constexpr const char* CardImportCaption = "Import Card package (.cards)";

}  // namespace

bool ShowCardImportPreview(const std::string& path, bool keepHtml) {
    return RunImportPreviewDialog(MainWindow, QString::fromUtf8(CardImportCaption), PreviewCardPackage(path, keepHtml));
}

bool PreviewCardImport(const std::string& path, bool keepHtml) {
    // Decided before PreviewCardPackage runs, so a scripted answer does not depend on the file.
    if (Script.Enabled) return ScriptedAnswer(CardImportCaption);
    return ShowCardImportPreview(path, keepHtml);
}

}  // namespace remnexa::shell
