// For the seam check's own test: a reader file that reaches past the seam
// into the engine's frames stage. The seam itself is allowed.
#pragma once

#include "api/stages.h"
#include "frames/speech_frame.h"
