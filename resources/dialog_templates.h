// Dialog templates as data: controls, ids, texts and positions in dialog
// units (x: a quarter of the dialog font's average character width, y: an
// eighth of its height). The shell turns them into widgets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace remnexa {

enum class ControlKind : uint8_t {
    Text,          // static text, left aligned
    CenteredText,  // static text, centred
    Edit,          // single-line edit field with a border
    Button,        // push button
    DefaultButton, // push button taken by Enter
    Icon,          // the program icon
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

inline constexpr uint16_t IdOk = 1;
inline constexpr uint16_t IdCancel = 2;
inline constexpr uint16_t BusyStatusId = 1138;
inline constexpr uint16_t PromptFieldId = 1134;
inline constexpr uint16_t AboutTextId = 1135;

extern const DialogTemplate WorkingDialog;     // 111
extern const DialogTemplate GetStringDialog;   // 133
extern const DialogTemplate AboutDialog;       // 142

// The template with that resource id; nullptr when there is none.
const DialogTemplate* FindDialogTemplate(uint16_t resourceId);

}  // namespace remnexa
