// The names of the keys of each mode and of the menu shortcuts.
#include "shell/mode_keys.h"

#include <QStringList>

namespace remnexa::shell {

namespace {

// Ties a key text to an action text. ButtonKeys looks rows up by ButtonId; rows with 0 are there
// for the keys window only.
struct ModeKey {
    int ButtonId;        // the mode button the key stands for, 0 for none
    const char* Keys;
    const char* Action;
};

// Keys borrows a static table. The tables differ in length, so Count has to travel with the
// pointer.
struct Mode {
    const char* Name;
    const ModeKey* Keys;
    int Count;
};

constexpr ModeKey IdleKeys[] = {
    {50, "Enter", "Learn"},
    {0, "Home", "First item"},
};
constexpr ModeKey EditingKeys[] = {
    {70, "Home", "First item"},
    {71, "Left", "Previous item"},
    {72, "Right", "Next item"},
    {73, "End", "Last item"},
    {0, "Up, Down", "Ten items forward, back"},
    {0, "PgUp, PgDn", "Hundred forward, back"},
};
constexpr ModeKey QuestionKeys[] = {
    {80, "Enter, Space", "Show answer"},
    {81, "Right", "Cancel"},
    {82, "Down", "Last graded item"},
};
constexpr ModeKey GradeKeys[] = {
    {60, "Up, 5", "Bright"},
    {61, "Left, 4", "Good"},
    {62, "Enter, 3", "Pass"},
    {63, "Right, 2", "Fail"},
    {64, "Down, 1", "Bad"},
    {65, "0", "Null"},
};
constexpr ModeKey ReviewKeys[] = {
    {90, "Enter", "Next repetition"},
    {91, "Right", "Cancel learning"},
};
// Kept out of Modes, so ButtonKeys does not search it; KeysHelpText adds it as the last section.
constexpr ModeKey MenuKeys[] = {
    {0, "Ctrl+N", "New database"},
    {0, "Ctrl+O", "Open database"},
    {0, "Ctrl+Q", "Exit"},
    {0, "Ctrl+F, F3", "Find, Find next (Edit)"},
    {0, "Ctrl+G", "Go to (Edit)"},
    {0, "Ctrl+Z", "Undo grade (Learn, Idle)"},
    {0, "Esc", "Other pane (in a pane)"},
    {0, "F1", "These keys"},
};

// N is deduced from the array itself, so Count follows when a row is added or removed: EditingKeys
// gives 6 without a number written by hand.
template <int N>
constexpr Mode MakeMode(const char* name, const ModeKey (&keys)[N]) {
    return {name, keys, N};
}

// The order here is both the order of the sections in the keys window and the search order of
// ButtonKeys.
constexpr Mode Modes[] = {
    MakeMode("Idle", IdleKeys),
    MakeMode("Edit", EditingKeys),
    MakeMode("Learn: question", QuestionKeys),
    MakeMode("Learn: grade", GradeKeys),
    MakeMode("Learn: review", ReviewKeys),
};

QString Escaped(const char* text) { return QString::fromUtf8(text).toHtmlEscaped(); }

// One heading row and a row for each key; all sections share the table's
// columns, so the actions line up.
QString Section(const char* name, const ModeKey* keys, int count) {
    QString html = QStringLiteral("<tr><td colspan=\"2\" style=\"padding-top: 6px\"><b>%1</b></td></tr>")
                       .arg(Escaped(name));
    // Both texts go into one arg call, which fills the two places in a single pass, so a percent
    // sign in a key text could not be taken for a placeholder.
    for (int k = 0; k < count; ++k)
        html += QStringLiteral("<tr><td>%1&nbsp;&nbsp;</td><td>%2</td></tr>").arg(Escaped(keys[k].Keys),
                                                                              Escaped(keys[k].Action));
    return html;
}

}  // namespace

// The first match wins: 80 passes over IdleKeys and EditingKeys and gives "Enter, Space" from
// QuestionKeys. Pass a real button id, since 0 would match the first row that has no button. The
// text is returned unescaped, unlike in Section.
QString ButtonKeys(int buttonId) {
    for (const Mode& mode : Modes)
        for (int k = 0; k < mode.Count; ++k)
            if (mode.Keys[k].ButtonId == buttonId) return QString::fromUtf8(mode.Keys[k].Keys);
    return {};
}

// The table is opened before the first section and closed after MenuKeys, because Section yields
// bare rows that need a table around them.
QString KeysHelpText() {
    QString html = QStringLiteral("<p>The keys of a mode act while no pane or button has the focus "
                                  "(click between the panes). The digits may be typed on the keypad.</p>");
    html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
    for (const Mode& mode : Modes) html += Section(mode.Name, mode.Keys, mode.Count);
    return html + Section("Anywhere", MenuKeys, static_cast<int>(std::size(MenuKeys))) + QStringLiteral("</table>");
}

}  // namespace remnexa::shell
