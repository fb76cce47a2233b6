// "Find..." and "Find next": the search text asked for, and the searches of
// learning/find_goto.h from the first or the next item.
#pragma once

#include <cstddef>
#include <string>

namespace remnexa {

inline constexpr size_t PromptTextLimit = 255;  // characters

// The text of the string prompt; holds the search text between searches.
extern std::u16string PromptText;

// "Find...": asks "Find what" and searches from the first item; tells
// "Cannot find the string\n'...'" when nothing matches.
void FindCommand();
// "Find next": from the item after the current one, then once from the first.
void FindNextCommand();

}  // namespace remnexa
