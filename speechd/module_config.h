// The module's configuration file, parlanox.conf, in the form of Speech
// Dispatcher's module files: one setting a line, "Name value" or
// Name "value", '#' starting a comment.
#pragma once

#include <string>
#include <string_view>

#include "voice_settings.h"

namespace parlanox::speechd {

// Reads the settings of text into *defaults. Unknown names and bad values
// are reported through *problems (a line each) and passed over.
void read_config(std::string_view text, module_defaults *defaults, std::string *problems);

}  // namespace parlanox::speechd
