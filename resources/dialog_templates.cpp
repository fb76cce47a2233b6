// The dialog templates of the program: the busy box, Go to, the repetitions
// calendar, the string prompt, the fonts dialog, the About box and the Export
// Q&A range.
#include "resources/dialog_templates.h"

namespace remnexa {

namespace {

using K = ControlKind;

// Each array here lists the controls of one dialog, and a template at the end of the file points
// to it. The status line has an id of its own while the line above it has 0, so the two can be
// told apart.
const DialogControl WorkingControls[] = {
    {K::CenteredText, "Please wait...", 0, 4, 6, 112, 10},
    {K::CenteredText, "(this may take a while)", BusyStatusId, 4, 20, 112, 10},
};

// The buttons share the 75 unit width with gaps of 3: OK covers 3 to 36 and Cancel 39 to 72.
const DialogControl GoToControls[] = {
    {K::Text, "Item:", 1047, 8, 5, 21, 12},
    {K::NumberEdit, "", GoToFieldId, 31, 3, 36, 12},
    {K::DefaultButton, "OK", IdOk, 3, 18, 33, 12},
    {K::Button, "Cancel", IdCancel, 39, 18, 33, 12},
};

// Controls for the month title, the weekday names and the day cells would lie
// under the painted surface and never be written, so they are left out:
// everything shown is painted.
const DialogControl CalendarControls[] = {
    {K::Surface, "", CalendarSurfaceId, 2, 2, 157, 148},
    {K::Button, "<", PreviousMonthId, 37, 1, 14, 9},
    {K::Button, ">", NextMonthId, 102, 1, 14, 9},
};

// Same button row as Go to, but the field is a plain Edit, not limited to digits, and spans both
// buttons (3 to 72).
const DialogControl GetStringControls[] = {
    {K::Edit, "", PromptFieldId, 3, 3, 69, 12},
    {K::DefaultButton, "OK", IdOk, 3, 18, 33, 12},
    {K::Button, "Cancel", IdCancel, 39, 18, 33, 12},
};

// The up-down control is bound to the NumberEdit before it, so it must stay behind FontSizeId. It
// starts at 136, where that field ends (102 + 34).
const DialogControl FontsControls[] = {
    {K::GroupBox, "Font name", 0, 4, 2, 92, 128},
    {K::SortedList, "", FontListId, 9, 13, 82, 112},
    {K::Text, "Font size:", 0, 102, 6, 52, 10},
    {K::NumberEdit, "", FontSizeId, 102, 18, 34, 12},
    {K::UpDown, "Spin1", FontSizeSpinId, 136, 18, 10, 12},
    {K::CheckBox, "Bold", FontBoldId, 102, 36, 52, 12},
    {K::RadioButton, "Question", FontQuestionId, 102, 54, 52, 12},
    {K::RadioButton, "Answer", FontAnswerId, 102, 68, 52, 12},
    {K::DefaultButton, "OK", IdOk, 102, 98, 48, 14},
    {K::Button, "Cancel", IdCancel, 102, 116, 48, 14},
};

const DialogControl AboutControls[] = {
    {K::Icon, "", 0, 6, 6, 20, 20},
    {K::WrappedText, "", AboutTextId, 32, 6, 100, 44},
    {K::DefaultButton, "OK", IdOk, 52, 54, 40, 14},
};

// Each UpDown follows its own field; with both fields listed first, both arrows would bind to the
// To field.
const DialogControl ExportQaControls[] = {
    {K::GroupBox, "Items", 0, 4, 2, 96, 44},
    {K::Text, "From:", 0, 10, 15, 24, 10},
    {K::NumberEdit, "", ExportFromId, 36, 13, 42, 12},
    {K::UpDown, "Spin1", ExportFromSpinId, 78, 13, 10, 12},
    {K::Text, "To:", 0, 10, 29, 24, 10},
    {K::NumberEdit, "", ExportToId, 36, 27, 42, 12},
    {K::UpDown, "Spin2", ExportToSpinId, 78, 27, 10, 12},
    {K::DefaultButton, "Start", IdOk, 30, 50, 44, 14},
};

// Taking the array by reference lets N be deduced, so the count follows the controls listed; a
// bare pointer does not compile.
template <size_t N>
constexpr size_t Count(const DialogControl (&)[N]) { return N; }

}  // namespace

// The templates keep pointers to the control arrays, not copies, and are built from constants
// alone, so they are ready before any dynamic initialisation runs.
const DialogTemplate WorkingDialog = {
    111, "Working", 120, 36, "Tahoma", 8, WorkingControls, Count(WorkingControls)};

const DialogTemplate GoToDialogTemplate = {
    125, "Go to", 75, 33, "Tahoma", 8, GoToControls, Count(GoToControls)};

const DialogTemplate CalendarDialogTemplate = {
    132, "Repetitions calendar", 159, 150, "Tahoma", 8, CalendarControls, Count(CalendarControls)};

const DialogTemplate GetStringDialog = {
    133, "Get string", 75, 33, "Tahoma", 8, GetStringControls, Count(GetStringControls)};

const DialogTemplate FontsDialogTemplate = {
    140, "Question & Answer Fonts", 158, 134, "Tahoma", 8, FontsControls, Count(FontsControls)};

const DialogTemplate AboutDialog = {
    142, "About RemnexaCE", 138, 74, "Tahoma", 8, AboutControls, Count(AboutControls)};

const DialogTemplate ExportQaDialogTemplate = {
    143, "Export Q&A", 104, 68, "Tahoma", 8, ExportQaControls, Count(ExportQaControls)};

}  // namespace remnexa
