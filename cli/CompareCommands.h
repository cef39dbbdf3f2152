#pragma once
// orvekres diff, theme-export and theme-apply: comparing two files and
// carrying a theme to another firmware version.
#include <ostream>

#include "cli/Session.h"

// diff A B [PATH]: 0 when the trees are the same, 1 when they differ.
int DiffCommand(TSession& s, const TArguments& a, std::ostream& out);
int ThemeExportCommand(TSession& s, const TArguments& a, std::ostream& out);
// 1 when anything of the theme could not be applied.
int ThemeApplyCommand(TSession& s, const TArguments& a, std::ostream& out);
