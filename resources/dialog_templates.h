// Dialog templates as data: controls, ids, texts and positions in dialog
// units (x: a quarter of the dialog font's average character width, y: an
// eighth of its height). The shell turns them into widgets (dialog_builder.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace remnexa {

enum class ControlKind : uint8_t {
    Text,           // static text, left aligned, on one line
    WrappedText,    // static text, left aligned, wrapped at words
    CenteredText,   // static text, centred, wrapped at words
    Edit,           // single-line edit field with a border
    NumberEdit,     // single-line edit field for digits only
    Button,         // push button
    DefaultButton,  // push button taken by Enter
    Icon,           // the program icon
    GroupBox,       // frame with a caption, drawn behind the controls it encloses
    SortedList,     // list box, entries sorted
    CheckBox,
    RadioButton,    // radio buttons of one dialog exclude each other
    UpDown,         // up-down arrows bound to the NumberEdit control before it
    Surface,        // a blank area the dialog paints itself
};

struct DialogControl {
    ControlKind Kind;
    const char* Text;
    uint16_t Id;
    int16_t X, Y, Width, Height;
};

struct DialogTemplate {
    uint16_t ResourceId;
    const char* Caption;
    int16_t Width, Height;
    const char* FontFace;
    int16_t FontPoints;
    const DialogControl* Controls;
    size_t ControlCount;
};

// Control ids.
inline constexpr uint16_t IdOk = 1;
inline constexpr uint16_t IdCancel = 2;
inline constexpr uint16_t PreviousMonthId = 4;
inline constexpr uint16_t NextMonthId = 5;
inline constexpr uint16_t GoToFieldId = 1046;
inline constexpr uint16_t PromptFieldId = 1134;
inline constexpr uint16_t AboutTextId = 1135;
inline constexpr uint16_t BusyStatusId = 1138;
inline constexpr uint16_t FontListId = 1139;
inline constexpr uint16_t FontSizeId = 1140;
inline constexpr uint16_t FontBoldId = 1141;
inline constexpr uint16_t CalendarSurfaceId = 1146;
inline constexpr uint16_t FontQuestionId = 1147;
inline constexpr uint16_t FontAnswerId = 1148;
inline constexpr uint16_t FontSizeSpinId = 1149;
inline constexpr uint16_t ExportFromId = 1151;
inline constexpr uint16_t ExportFromSpinId = 1152;
inline constexpr uint16_t ExportToId = 1153;
inline constexpr uint16_t ExportToSpinId = 1154;

extern const DialogTemplate WorkingDialog;           // 111
extern const DialogTemplate GoToDialogTemplate;      // 125
extern const DialogTemplate CalendarDialogTemplate;  // 132
extern const DialogTemplate GetStringDialog;         // 133
extern const DialogTemplate FontsDialogTemplate;     // 140
extern const DialogTemplate AboutDialog;             // 142
extern const DialogTemplate ExportQaDialogTemplate;  // 143

}  // namespace remnexa
