// SSML pushed in pieces of any size, read with expat as it arrives, into
// control_text: the words to speak, with where each came from in the
// document, and the controls of its elements. How the document is divided
// among pushes never changes what comes out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "control_text.h"

namespace parlanox::reader::control {

// Something a host should hear about: a document that is not well-formed
// (an error), or markup read but not done as asked (a warning: a language
// other than English, a value that means nothing, an IPA symbol with no
// counterpart).
struct markup_problem {
  bool error = false;
  uint64_t offset = 0;  // in the whole input
  uint64_t line = 0;    // from 1, within the document
  uint64_t column = 0;  // from 1, in bytes
  std::string what;
};

// Whether this build reads SSML (it needs expat).
bool ssml_available();

class ssml_reader {
 public:
  // strict: a document that is not well-formed is refused (push and finish
  // return false from then on); otherwise the rest of it is read with the
  // markup removed, until the end tag of a speak element.
  explicit ssml_reader(bool strict);
  ~ssml_reader();
  ssml_reader(const ssml_reader &) = delete;
  ssml_reader &operator=(const ssml_reader &) = delete;

  // The next bytes of the input. The input may hold several documents one
  // after another, each ending with its root element. False: refused
  // (strict), or the parser could not get memory.
  bool push(std::string_view bytes, control_text &out);
  // The input ends: an open document ends there too.
  bool finish(control_text &out);
  // Problems found since the last call, in input order.
  std::vector<markup_problem> take_problems();

 private:
  struct state;
  std::unique_ptr<state> s_;
};

}  // namespace parlanox::reader::control
