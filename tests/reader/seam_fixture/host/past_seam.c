/* For the seam check's own test: a host file that reaches into the engine
 * (even through the seam) and into the reader's internals. Public headers
 * are allowed. */
#include "api/stages.h"
#include "parlanox_reader.h"
#include "piece_pipeline.h"
