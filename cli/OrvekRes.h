#pragma once
// orvekres: the editor's file, filter and bitmap work from the command line,
// for people who script their firmware themes. It uses the editor's own
// store, filters and bitmap code and needs no window or display.
#include <ostream>
#include <string>
#include <vector>

// Runs one command. arguments: what follows the program name.
// defaultSettings: the settings file read when --ini is not given (the
// editor's own, FindSettingsFile). Returns the exit status: 0 done, 1 an error (its message, as the
// editor's error box shows it, went to err; check also answers 1 when the
// bytes differ), 2 a usage error (a usage text went to err).
int RunOrvekRes(const std::vector<std::string>& arguments, const std::string& defaultSettings, std::ostream& out,
                std::ostream& err);
