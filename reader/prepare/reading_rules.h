// Second stage of preparation: the working text read as a listener expects
// it, written as plain words the engine reads well.
#pragma once

#include "spoken_output.h"
#include "working_text.h"

namespace parlanox::reader::preparation {

spoken_output read_aloud(const working_text &w);

}  // namespace parlanox::reader::preparation
