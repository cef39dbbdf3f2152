#pragma once
// orvekres's commands as the user meets them: their names, synopses and help
// texts, the general usage, and the reading of a command's arguments against
// what it takes. The commands themselves run in OrvekRes.cpp and beside it.
#include <string>
#include <vector>

#include "cli/Session.h"

// Every command, in the order the general usage lists them.
const std::vector<TCommand>& Commands();
std::string GeneralUsage();
// The usage and help of one command.
std::string CommandUsage(const TCommand& c);
// The options and positional arguments of arguments[1...] for command;
// TUsageError when they do not fit it.
TArguments ParseArguments(const TCommand& command, const std::vector<std::string>& arguments);
