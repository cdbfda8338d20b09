// The command line of the interactive program: --help, --version and
// --ports (where the printer ports go) answer and end it before the screen
// is taken; it takes nothing else.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

// Exit status for an argument the program does not take.
inline constexpr int KestrumBadUsage = 2;

// The text of --help.
const char* KestrumUsageText();

// Handles the arguments after the program name: nullopt when there are
// none (the program starts); else the exit status, after the help, version
// or ports text on out, or a usage line on err for anything else.
std::optional<int> HandleCommandLine(std::span<const std::string_view> args, std::FILE* out, std::FILE* err);
