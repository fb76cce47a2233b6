// Find and Go to: the text search over the items and the jump to an item by
// its number or its ElementId. The Go to dialog is the shell's, reached
// through the screen seam (RunGoToDialog).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace remnexa {

// Searches items start .. ItemCount-1 for `text` (question before answer,
// exact and case-sensitive) and shows the first match, selected in its pane.
// Not found: the item current before is loaded and shown again; false.
// An item whose element cannot be loaded never matches.
bool FindFrom(int start, const std::u16string& text);
// "Go to...": in Editing, the number typed is an ElementId when an item
// carries it (the search stops at the first item without an ElementId),
// else a position (1-based, clamped to the items).
void GoToItem();

// The indexes of every item whose question or answer holds `text`, searched
// as FindFrom searches; the current item is loaded again afterwards and no
// element is written.
std::vector<uint16_t> FindAllItems(const std::u16string& text);

}  // namespace remnexa
