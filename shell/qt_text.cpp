// Inline conversions only; this unit keeps the header compiled on its own.
#include "shell/qt_text.h"
