// Printing from the help window: the topic on show (what 0) or the whole
// help file (what 1).
#pragma once

#include <cstdint>

struct HelpMainForm;

void PrintHelp(HelpMainForm& h, std::int16_t what);
