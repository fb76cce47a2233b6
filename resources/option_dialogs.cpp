/*
 * Describes four option dialogs as constant tables. An array of controls gives kind, text, id,
 * position and size for one dialog, and the template at the end ties that array to a resource id,
 * caption, dialog size and control count. The order of the rows carries meaning, because an
 * up-down control is bound to the Edit control before it.
 */
#include "resources/option_dialogs.h"

namespace remnexa {

namespace {

using K = OptionControlKind;

const OptionControl GoToControls[] = {
    {K::Text, "Item:", 1047, 8, 5, 21, 12},
    {K::Edit, "", GoToFieldId, 31, 3, 36, 12},
    {K::DefaultButton, "OK", 1, 3, 18, 33, 12},
    {K::Button, "Cancel", 2, 39, 18, 33, 12},
};

// Controls for the month title, the weekday names and the day cells would lie
// under the painted surface and never be written, so they are left out:
// everything shown is painted.
const OptionControl CalendarControls[] = {
    {K::Surface, "", CalendarSurfaceId, 2, 2, 157, 148},
    {K::Button, "<", PreviousMonthId, 37, 1, 14, 9},
    {K::Button, ">", NextMonthId, 102, 1, 14, 9},
};

// The Edit row must stay ahead of its UpDown row, which binds to it. The arrows also touch the
// field: 102 + 34 = 136. Several rows have id 0, so that id cannot pick out one control.
const OptionControl FontsControls[] = {
    {K::GroupBox, "Font name", 0, 4, 2, 92, 128},
    {K::SortedList, "", FontListId, 9, 13, 82, 112},
    {K::Text, "Font size:", 0, 102, 6, 52, 10},
    {K::Edit, "", FontSizeId, 102, 18, 34, 12},
    {K::UpDown, "Spin1", FontSizeSpinId, 136, 18, 10, 12},
    {K::CheckBox, "Bold", FontBoldId, 102, 36, 52, 12},
    {K::RadioButton, "Question", FontQuestionId, 102, 54, 52, 12},
    {K::RadioButton, "Answer", FontAnswerId, 102, 68, 52, 12},
    {K::DefaultButton, "OK", 1, 102, 98, 48, 14},
    {K::Button, "Cancel", 2, 102, 116, 48, 14},
};

const OptionControl ExportQaControls[] = {
    {K::GroupBox, "Items", 0, 4, 2, 96, 44},
    {K::Text, "From:", 0, 10, 15, 24, 10},
    {K::Edit, "", ExportFromId, 36, 13, 42, 12},
    {K::UpDown, "Spin1", ExportFromSpinId, 78, 13, 10, 12},
    {K::Text, "To:", 0, 10, 29, 24, 10},
    {K::Edit, "", ExportToId, 36, 27, 42, 12},
    {K::UpDown, "Spin2", ExportToSpinId, 78, 27, 10, 12},
    {K::DefaultButton, "Start", 1, 30, 50, 44, 14},
};

// Taking the array by reference lets the compiler deduce N, so a template's count follows when a
// row is added. A plain pointer would not compile here.
template <size_t N>
constexpr size_t Count(const OptionControl (&)[N]) { return N; }

}  // namespace

// A namespace-scope const has internal linkage by default; the extern declarations in the included
// header make these templates visible to other sources.
const OptionDialogTemplate GoToDialogTemplate = {
    125, "Go to", 75, 33, GoToControls, Count(GoToControls)};

const OptionDialogTemplate CalendarDialogTemplate = {
    132, "Repetitions calendar", 159, 150, CalendarControls, Count(CalendarControls)};

const OptionDialogTemplate FontsDialogTemplate = {
    140, "Question & Answer Fonts", 158, 134, FontsControls, Count(FontsControls)};

const OptionDialogTemplate ExportQaDialogTemplate = {
    143, "Export Q&A", 104, 68, ExportQaControls, Count(ExportQaControls)};

}  // namespace remnexa
