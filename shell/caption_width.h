// Room for a dialog's caption in a window manager's title bar: the title
// font is often bold and larger than the dialog's, and the bar also holds
// the icon and the window buttons.
#pragma once

class QString;
class QMessageBox;
class QWidget;

namespace remnexa::shell {

// The width a window needs for `caption` to show whole in its title bar.
int CaptionWidth(const QString& caption);

// Widens a fixed-size dialog to CaptionWidth of its title: a line edit that
// spans the dialog grows with it, the other controls stay centred.
void WidenForCaption(QWidget& dialog);

// A message box lays itself out: a spacer below its contents keeps it at
// least CaptionWidth of its title wide.
void WidenForCaption(QMessageBox& box);

}  // namespace remnexa::shell
