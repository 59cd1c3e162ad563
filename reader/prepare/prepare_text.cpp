#include "prepare_text.h"

#include "reading_rules.h"
#include "to_working_text.h"

namespace parlanox_reader {

prepared_text prepare_text(std::string_view utf8, const prepare_options &options) {
  using namespace preparation;
  const working_text w = to_working_text(utf8, options.keep_inline_codes);
  spoken_output spoken = read_aloud(w);
  prepared_text out;
  out.text = std::move(spoken.text);
  out.source.reserve(out.text.size() + 1);
  for (const uint32_t position : spoken.from) out.source.push_back(w.source[position]);
  out.source.push_back(static_cast<uint32_t>(utf8.size()));
  return out;
}

}  // namespace parlanox_reader
