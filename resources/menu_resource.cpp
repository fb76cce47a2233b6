// The data of the menus and captions.
#include "resources/menu_resource.h"

namespace remnexa {

namespace {
// Takes the place of the text in a separator, so code that reads an entry's text must test for
// null first.
constexpr const char* Sep = nullptr;
}

// The menu tree flattened in display order: the first number is the depth, and an entry with true
// in the fourth column is followed by its children one level deeper. Import/Export, at depth 1,
// thus owns the depth 2 entries up to the next separator at depth 1. Popups and separators both
// carry id 0, so the id cannot tell them apart.
const MenuEntry MenuResource1[] = {
    {0, "File", 0, true, false},
    {1, "New...", IdNew, false, false},
    {1, "Open...", IdOpen, false, false},
    {1, "Close", IdClose, false, false},
    {1, "Recent", 0, true, false},
    {2, "Rescent file list", IdRecent1, false, true},
    {1, Sep, 0, false, false},
    {1, "Import/Export", 0, true, false},
    {2, "Import XML...", IdImportXml, false, false},
    {2, "Export XML...", IdExportXml, false, false},
    {2, Sep, 0, false, false},
    {2, "Import Q&&A...", IdImportQa, false, false},
    {2, "Export Q&&A...", IdExportQa, false, false},
    {2, Sep, 0, false, false},
    {2, "Import Text (TSV/CSV)...", IdImportText, false, false},
    {2, "Export Text (TSV/CSV)...", IdExportText, false, false},
    {2, Sep, 0, false, false},
    {2, "Import Card package (.cards)...", IdImportCards, false, false},
    {1, Sep, 0, false, false},
    {1, "Reset...", IdReset, false, false},
    {1, "Restore backup...", IdRestoreBackup, false, false},
    {1, "Exit", IdExit, false, false},

    {0, "Mode", 0, true, false},
    {1, "Learn", IdLearn, false, false},
    {1, "Edit", IdEdit, false, false},
    {1, Sep, 0, false, false},
    {1, "Encoding", 0, true, false},
    {2, "Unicode", IdUnicode, false, false},
    {2, "Compressed Unicode", IdCompressedUnicode, false, false},
    {1, Sep, 0, false, false},
    {1, "HTML", IdHtml, false, false},

    {0, "View", 0, true, false},
    {1, "Statistics", IdStatistics, false, false},
    {1, Sep, 0, false, false},
    {1, "Q/A size 75%", 40109, false, false},
    {1, "Q/A size 60%", 40110, false, false},
    {1, "Q/A size 50%", 40111, false, false},
    {1, "Q/A size 40%", 40112, false, false},
    {1, "Q/A size 25%", IdQaSize25, false, false},

    {0, "Edit", 0, true, false},
    {1, "Undo", IdUndo, false, false},
    {1, Sep, 0, false, false},
    {1, "Cut", IdCut, false, false},
    {1, "Copy", IdCopy, false, false},
    {1, "Paste", IdPaste, false, false},

    {0, "Item", 0, true, false},
    {1, "Add new", IdAddNew, false, false},
    {1, "Delete", IdDelete, false, false},
    {1, "Swap Q-A", IdSwapItem, false, false},
    {1, Sep, 0, false, false},
    {1, "Forget", IdForget, false, false},
    {1, "Remember", IdRemember, false, false},
    {1, "Dismiss", IdDismiss, false, false},
    {1, Sep, 0, false, false},
    {1, "Find...", IdFind, false, false},
    {1, "Find next", IdFindNext, false, false},
    {1, "Go to...", IdGoTo, false, false},

    {0, "Msc", 0, true, false},
    {1, "Fonts...", IdFonts, false, true},
    {1, "Calendar...", IdCalendar, false, true},
    {1, Sep, 0, false, false},
    {1, "Swap all Q-A...", IdSwapAll, false, true},

    {0, "Help", 0, true, false},
    {1, "About...", IdAbout, false, false},
};
// Counted where the initializer fixes the array's length, so an added entry is included by itself.
const size_t MenuResource1Size = sizeof MenuResource1 / sizeof MenuResource1[0];

// Image -2 (none), state 4 (enabled), style 0x18 (drop-down, auto size).
const uint16_t MenuBarResource[] = {
    1, 7,
    0xFFFE, 40200, 4, 0x18, 40201, 0, 0,
    0xFFFE, 40202, 4, 0x18, 40203, 0, 1,
    0xFFFE, 40114, 4, 0x18, 40116, 0, 2,
    0xFFFE, 40117, 4, 0x18, 40119, 0, 3,
    0xFFFE, 40204, 4, 0x18, 40205, 0, 4,
    0xFFFE, 40206, 4, 0x18, 40207, 0, 5,
    0xFFFE, 40208, 4, 0x18, 40209, 0, 6,
};

namespace {

// Pairs the fifth number of a MenuBarResource row with its caption.
struct StringEntry {
    uint16_t Id;
    const char* Text;
};

// Row 40201 gives File, 40116 View. The last number of a row, 0 to 6, matches the popup's position
// among the depth 0 entries of MenuResource1, so reordering those means changing the rows too.
const StringEntry StringTable[] = {
    {40116, "View"}, {40119, "Edit"}, {40201, "File"}, {40203, "Mode"},
    {40205, "Item"}, {40207, "Msc"},  {40209, "Help"},
};

}  // namespace

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* LoadResourceString(uint16_t id) {
    for (const StringEntry& entry : StringTable)
        if (entry.Id == id) return entry.Text;
    // An id outside the table gives null; 40200 does, although it stands in MenuBarResource.
    return nullptr;
}

// Row first, then column: ButtonLabels[2][3] is Fail. Short rows spell out their unused cells,
// because a cell left out would be a null pointer.
const char* const ButtonLabels[ButtonLabelRows][ButtonLabelColumns] = {
    {"Learn", "Edit", "", "", "", ""},
    {"Home", "Prev.", "Next", "End", "Add", "Cancel"},
    {"Bright", "Good", "Pass", "Fail", "Bad", "Null"},
    {"Show answer", "Cancel", "Last", "", "", ""},
    {"Next repetition", "Cancel learning", "", "", "", ""},
};

// Index 0 is the heading, 1 to 4 the captions under it. A surplus label fails to compile, but a
// missing one would leave a null at the end.
const char* const StatisticsLabels[5] = {"Statistics", "Memorized:", "Pending:", "To repeat:", "Dismissed:"};
const char* const ItemLabels[7] = {"Item", "Number:", "Status:", "Last rep:", "Interval:", "Next:", "Elem. ID:"};

}  // namespace remnexa
