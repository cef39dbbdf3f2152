#pragma once
// The fonts of the program's windows. The window font stands in for the
// Windows font "MS Sans Serif" 11 pixels, the hex dump's for "Lucida Console"
// 13 pixels; the first installed family of each list wins. Every window sets
// the window font itself: Qt does not hand a parent's font on to a dialog.
#include <QFont>

QFont WindowFont();
QFont DumpFont();
