// The first start: with no database open and no recent file, the Idle
// screen says in one line how to begin and offers the sample database.
#pragma once

#include "shell/layout.h"

class QWidget;

namespace remnexa::shell {

// The command of the button "Try the sample" (beside the recent-file buttons' 100 to 102).
inline constexpr int IdTrySample = 103;
inline constexpr const char* TrySampleCaption = "Try the sample";
inline constexpr const char* FirstStartText = "Create a database with File > New, or try the sample.";

// True while no database is open and the recent list is empty.
bool IsFirstStart();

// Creates the line of the first start (hidden) as a child of `parent`.
void CreateFirstStartHint(QWidget* parent);
// Places the line inside the question pane `pane`, in a font that fits it.
void PlaceFirstStartHint(const Rect& pane);
// Shows the line when IsFirstStart(), hides it otherwise.
void ShowFirstStartHint();

// "Try the sample": copies the sample database into the documents folder
// under a name of its own and opens it.
void TrySampleDatabase();

}  // namespace remnexa::shell
