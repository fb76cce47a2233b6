// Templates of the option dialogs as data: Go to (125), Repetitions calendar
// (132), Question & Answer Fonts (140) and Export Q&A (143). Positions are in
// dialog units, as in dialog_templates.h; these dialogs need a few more kinds
// of control (lists, check and radio buttons, group boxes, up-down controls).
#pragma once

#include <cstddef>
#include <cstdint>

namespace remnexa {

enum class OptionControlKind : uint8_t {
    Text,           // static text, left aligned
    Edit,           // single-line edit field for digits only
    Button,         // push button
    DefaultButton,  // push button taken by Enter
    GroupBox,       // frame with a caption, drawn behind the controls it encloses
    SortedList,     // list box, entries sorted
    CheckBox,
    RadioButton,    // radio buttons of one dialog exclude each other
    UpDown,         // up-down arrows bound to the Edit control before it
    Surface,        // a blank area the dialog paints itself
};

struct OptionControl {
    OptionControlKind Kind;
    const char* Text;
    uint16_t Id;
    int16_t X, Y, Width, Height;
};

struct OptionDialogTemplate {
    uint16_t ResourceId;
    const char* Caption;
    int16_t Width, Height;
    const OptionControl* Controls;
    size_t ControlCount;
};

// Control ids.
inline constexpr uint16_t GoToFieldId = 1046;
inline constexpr uint16_t PreviousMonthId = 4;
inline constexpr uint16_t NextMonthId = 5;
inline constexpr uint16_t CalendarSurfaceId = 1146;
inline constexpr uint16_t FontListId = 1139;
inline constexpr uint16_t FontSizeId = 1140;
inline constexpr uint16_t FontSizeSpinId = 1149;
inline constexpr uint16_t FontBoldId = 1141;
inline constexpr uint16_t FontQuestionId = 1147;
inline constexpr uint16_t FontAnswerId = 1148;
inline constexpr uint16_t ExportFromId = 1151;
inline constexpr uint16_t ExportFromSpinId = 1152;
inline constexpr uint16_t ExportToId = 1153;
inline constexpr uint16_t ExportToSpinId = 1154;

extern const OptionDialogTemplate GoToDialogTemplate;       // 125
extern const OptionDialogTemplate CalendarDialogTemplate;   // 132
extern const OptionDialogTemplate FontsDialogTemplate;      // 140
extern const OptionDialogTemplate ExportQaDialogTemplate;   // 143

}  // namespace remnexa
