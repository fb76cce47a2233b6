// The commands that change every item of the open database, each after its
// question: "Reset database" and "Swap all".
#pragma once

namespace remnexa {

// Asks "Reset database?" and on Yes runs ResetDatabase. Nothing without a database.
void ResetCommand();
// Asks "Do you want swap all items in database?" and on Yes runs
// SwapAllItems; returns its result, or -1 when nothing was done (no
// database, or the answer was No).
int SwapAllCommand();

}  // namespace remnexa
