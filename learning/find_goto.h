// Find and Go to: the text search over the items and the jump to an item by
// its number or its ElementId. The dialogs are the shell's, reached through
// the screen seam (PromptString, RunGoToDialog).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace remnexa {

inline constexpr size_t PromptTextLimit = 255;  // characters

// The text of the string prompt; holds the search text between searches.
extern std::u16string PromptText;

// Searches items start .. ItemCount-1 for PromptText (question before answer,
// exact and case-sensitive) and shows the first match, selected in its pane.
// Not found: the item current before is loaded and shown again; false.
// An item whose element cannot be loaded never matches.
bool FindFrom(int start);
// "Find...": asks "Find what" and searches from the first item; tells
// "Cannot find the string\n'...'" when nothing matches.
void FindCommand();
// "Find next": from the item after the current one, then once from the first.
void FindNextCommand();
// "Go to...": in Editing, the number typed is an ElementId when an item
// carries it (the search stops at the first item without an ElementId),
// else a position (1-based, clamped to the items).
void GoToItem();

// The indexes of every item whose question or answer holds `text`, searched
// as FindFrom searches; the current item is loaded again afterwards and no
// element is written.
std::vector<uint16_t> FindAllItems(const std::u16string& text);

}  // namespace remnexa
