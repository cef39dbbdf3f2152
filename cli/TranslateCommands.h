#pragma once
// The orvekres commands of translating the player: texts to and from PO
// files, the glyph coverage of the texts, and fonts to and from BDF files.
// OrvekRes.cpp lists them beside its own commands.
#include <vector>

#include "cli/Session.h"

const std::vector<TCommand>& TranslateCommands();
