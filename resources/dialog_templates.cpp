// The dialog templates of the main window: the busy box, the string prompt
// and the About box.
#include "resources/dialog_templates.h"

#include <initializer_list>

namespace remnexa {

namespace {

const DialogControl WorkingControls[] = {
    {ControlKind::CenteredText, "Please wait...", 0, 4, 6, 112, 10},
    {ControlKind::CenteredText, "(this may take a while)", BusyStatusId, 4, 20, 112, 10},
};

const DialogControl GetStringControls[] = {
    {ControlKind::Edit, "", PromptFieldId, 3, 3, 69, 12},
    {ControlKind::DefaultButton, "OK", IdOk, 3, 18, 33, 12},
    {ControlKind::Button, "Cancel", IdCancel, 39, 18, 33, 12},
};

const DialogControl AboutControls[] = {
    {ControlKind::Icon, "", 0, 6, 6, 20, 20},
    {ControlKind::Text, "", AboutTextId, 32, 6, 100, 44},
    {ControlKind::DefaultButton, "OK", IdOk, 52, 54, 40, 14},
};

}  // namespace

const DialogTemplate WorkingDialog = {
    111, "Working", 120, 36, "Tahoma", 8,
    WorkingControls, sizeof WorkingControls / sizeof WorkingControls[0]};

const DialogTemplate GetStringDialog = {
    133, "Get string", 75, 33, "Tahoma", 8,
    GetStringControls, sizeof GetStringControls / sizeof GetStringControls[0]};

const DialogTemplate AboutDialog = {
    142, "About RemnexaCE", 138, 74, "Tahoma", 8,
    AboutControls, sizeof AboutControls / sizeof AboutControls[0]};

const DialogTemplate* FindDialogTemplate(uint16_t resourceId) {
    for (const DialogTemplate* dialog : {&WorkingDialog, &GetStringDialog, &AboutDialog})
        if (dialog->ResourceId == resourceId) return dialog;
    return nullptr;
}

}  // namespace remnexa
