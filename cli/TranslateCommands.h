#pragma once
// The orvekres commands of translating the player: texts to and from PO
// files, the glyph coverage of the texts, and fonts to and from BDF files.
// OrvekRes.cpp lists them beside its own commands.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "cli/Session.h"

struct TTranslateCommand {
    const char* Name;
    const char* Synopsis;
    const char* Help;
    int MinArguments;
    int MaxArguments;
    std::set<std::string> Flags;         // options without a value
    std::set<std::string> ValueOptions;  // options followed by a value
    int (*Handler)(TSession&, const TArguments&, std::ostream&);
};

const std::vector<TTranslateCommand>& TranslateCommands();
