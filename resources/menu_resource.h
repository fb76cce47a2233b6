// Menu resource 1, the menu-bar resource and its string table, and the fixed
// caption tables of the main window, kept as plain data. The shell builds its
// widgets from them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace remnexa {

// One entry of a menu template in document order. Level 0 entries are the
// popups of the menu bar, level 1 their items, level 2 the items of a
// submenu. A separator has no text; a popup entry has id 0 and owns the
// entries of the next level that follow it. "&&" shows a single "&".
struct MenuEntry {
    uint8_t Level;
    const char* Text;   // nullptr = separator
    uint16_t Id;
    bool Popup;
    bool Grayed;
};

extern const MenuEntry MenuResource1[];
extern const size_t MenuResource1Size;

// The menu-bar resource: menu id, button count, then seven words per button:
// image index, command id, state, style, caption string id, 0, popup index.
extern const uint16_t MenuBarResource[];
inline constexpr int MenuBarWordsPerButton = 7;

// The text of an entry of the string table; nullptr when there is none.
const char* LoadResourceString(uint16_t id);

// The button captions of the five mode rows; an empty caption ends a row.
inline constexpr int ButtonLabelRows = 5;
inline constexpr int ButtonLabelColumns = 6;
extern const char* const ButtonLabels[ButtonLabelRows][ButtonLabelColumns];

// The statistics texts: "Statistics" (group box), three labels, "Dismissed:".
extern const char* const StatisticsLabels[5];
// The item texts: "Item" (group box), five labels, "Elem. ID:".
extern const char* const ItemLabels[7];

// Command ids of the menus.
enum MenuId : uint16_t {
    IdNew = 40003, IdOpen = 40004, IdClose = 40005, IdLearn = 40007, IdEdit = 40008,
    IdGoTo = 40010, IdSwapItem = 40012, IdExit = 40033, IdReset = 40040, IdAbout = 40041,
    IdForget = 40054, IdRemember = 40055, IdDismiss = 40056, IdImportQa = 40058,
    IdExportQa = 40059, IdFonts = 40067, IdCalendar = 40068, IdAddNew = 40095,
    IdDelete = 40096, IdSwapAll = 40097, IdFind = 40098, IdFindNext = 40099,
    IdUnicode = 40103, IdCompressedUnicode = 40104, IdHtml = 40105, IdImportXml = 40106,
    IdExportXml = 40107, IdStatistics = 40108, IdQaSize25 = 40113, IdCut = 40120,
    IdCopy = 40121, IdPaste = 40122, IdUndo = 40123, IdEditPopupButton = 40117,
    IdRecent1 = 50000, IdRecent2 = 50001, IdRecent3 = 50002,
    IdRestoreBackup = 40142,
    // Added by the shell to the Edit popup of the menu bar.
    IdUndoGrade = 40150,
    // Beyond the device's menu: the text import and export (TSV/CSV).
    IdImportText = 40140, IdExportText = 40141,
    // The import of card packages (.cards).
    IdImportCards = 40130,
};

}  // namespace remnexa
