#include "ssml_reader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "ipa_table.h"
#include "prosody_values.h"
#include "say_as.h"

#ifdef PARLANOX_READER_SSML_BUILT
#include <expat.h>
#endif

namespace parlanox::reader::control {

#ifdef PARLANOX_READER_SSML_BUILT

bool ssml_available() { return true; }

namespace {

enum class element {
  other,     // unknown or without behaviour of its own: its content is spoken
  boundary,  // p, s: a sentence ends before and after
  prosody,   // prosody, emphasis: restores the prosody on close
  say_as,
  sub,
  phoneme,
  unspoken,  // desc, metadata, meta, lexicon: content not spoken
};

struct open_element {
  element kind = element::other;
  prosody_state saved;
  uint64_t tag_start = 0;
  uint64_t content_start = 0;
  std::string interpret_as, format, alias, ph, alphabet;
};

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view local_name(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool is_english(std::string_view tag) {
  if (tag.size() < 2) return false;
  const char a = static_cast<char>(tag[0] | 0x20), b = static_cast<char>(tag[1] | 0x20);
  return a == 'e' && b == 'n' && (tag.size() == 2 || tag[2] == '-' || tag[2] == '_');
}

// The character an entity of the markup stands for, as UTF-8: the five
// XML defines and character references; "" for any other.
std::string entity_text(std::string_view name) {
  if (name == "amp") return "&";
  if (name == "lt") return "<";
  if (name == "gt") return ">";
  if (name == "quot") return "\"";
  if (name == "apos") return "'";
  if (name.size() < 2 || name[0] != '#') return "";
  const bool hex = name[1] == 'x' || name[1] == 'X';
  uint32_t code = 0;
  const std::size_t first = hex ? 2 : 1;
  if (name.size() <= first || name.size() > first + 6) return "";
  for (std::size_t i = first; i < name.size(); ++i) {
    const char c = name[i];
    uint32_t d = 0;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
      d = static_cast<uint32_t>((c | 0x20) - 'a' + 10);
    } else {
      return "";
    }
    code = code * (hex ? 16 : 10) + d;
  }
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "";
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace

struct ssml_reader::state {
  explicit state(bool strict_) : strict(strict_) {}
  ~state() {
    if (parser != nullptr) XML_ParserFree(parser);
  }

  bool strict;
  XML_Parser parser = nullptr;
  control_text *out = nullptr;  // during a push
  bool failed = false;
  std::vector<markup_problem> problems;
  bool warned_language = false;

  // Where the input stands: bytes pushed before the current push.
  uint64_t offset = 0;
  // The document being read.
  bool in_document = false;
  uint64_t document_start = 0;
  bool root_ended = false;
  uint64_t root_end = 0;
  // Bytes from tail_start on that no event has accounted for yet: where
  // reading without markup starts when the document turns out to be bad.
  std::string tail;
  uint64_t tail_start = 0;
  uint64_t accounted = 0;  // the end of the last event

  // Elements open, and what they change.
  std::vector<open_element> open;
  prosody_state prosody;
  int unspoken_depth = 0;
  int gathering_depth = 0;  // inside say-as, sub or phoneme: content gathered
  source_text gathered;

  // Reading without markup, after an error.
  bool stripping = false;
  bool in_tag = false;
  std::string tag;  // the first bytes of the tag being skipped
  bool in_entity = false;
  std::string entity;
  uint64_t entity_start = 0;

  // Position of the current event in the whole input, and its end.
  uint64_t event_start() const {
    return document_start + static_cast<uint64_t>(XML_GetCurrentByteIndex(parser));
  }
  uint64_t event_end() const {
    return event_start() + static_cast<uint64_t>(XML_GetCurrentByteCount(parser));
  }
  void account() { accounted = std::max(accounted, event_end()); }

  void warn(uint64_t at, std::string what) {
    problems.push_back({false, at, XML_GetCurrentLineNumber(parser),
                        XML_GetCurrentColumnNumber(parser) + 1, std::move(what)});
  }

  void set_prosody(const prosody_state &next) {
    if (next == prosody) return;
    prosody = next;
    control c;
    c.kind = control_kind::prosody;
    c.prosody = next;
    out->add(std::move(c));
  }

  // Before and after a paragraph or a sentence: the sentence before ends,
  // with the pause the engine makes there.
  void end_sentence(uint64_t at) {
    const char v = out->last_visible();
    if (v != 0 && v != '.' && v != '!' && v != '?') out->append(".", at);
    out->separate(at);
  }

  void text(std::string_view bytes, uint64_t from, uint64_t count) {
    if (unspoken_depth > 0 || bytes.empty()) return;
    // Text copied byte for byte maps byte for byte; a reference or a line
    // end written otherwise maps whole to where it was written.
    const bool copied = count == bytes.size();
    if (gathering_depth > 0) {
      gathered.text.append(bytes);
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        gathered.origins.push_back(copied ? from + i : from);
      }
      if (!copied && bytes.size() > 1 && count > 1) gathered.origins.back() = from + count - 1;
      return;
    }
    if (copied) {
      out->append(bytes, from);
    } else {
      out->append_for(bytes, from, from + count);
    }
  }

  void check_language(const char **attributes) {
    for (const char **a = attributes; *a != nullptr; a += 2) {
      if (std::string_view(a[0]) != "xml:lang" || is_english(a[1]) || warned_language) continue;
      warned_language = true;
      warn(event_start(), "language '" + std::string(a[1]) + "' is spoken as English");
    }
  }

  void start(std::string_view name, const char **attributes) {
    account();
    open_element e;
    e.tag_start = event_start();
    e.content_start = event_end();
    e.saved = prosody;
    if (unspoken_depth > 0) {
      e.kind = element::unspoken;
      ++unspoken_depth;
      open.push_back(std::move(e));
      return;
    }
    check_language(attributes);
    auto attribute = [&](std::string_view wanted) -> std::optional<std::string_view> {
      for (const char **a = attributes; *a != nullptr; a += 2) {
        if (local_name(a[0]) == wanted && std::string_view(a[0]) != "xml:lang") return a[1];
      }
      return std::nullopt;
    };
    auto bad_value = [&](std::string_view what, std::string_view value) {
      warn(e.tag_start, std::string(name) + " " + std::string(what) + " '" + std::string(value) +
                            "' is not understood");
    };
    if (name == "p" || name == "s" || name == "paragraph" || name == "sentence") {
      e.kind = element::boundary;
      end_sentence(e.tag_start);
    } else if (name == "prosody") {
      e.kind = element::prosody;
      prosody_state next = prosody;
      if (const auto v = attribute("rate")) {
        if (const auto n = prosody_speed(*v, next.speed))
          next.speed = *n;
        else
          bad_value("rate", *v);
      }
      if (const auto v = attribute("pitch")) {
        if (const auto n = prosody_pitch(*v, next.pitch))
          next.pitch = *n;
        else
          bad_value("pitch", *v);
      }
      if (const auto v = attribute("volume")) {
        if (const auto n = prosody_volume(*v, next.volume))
          next.volume = *n;
        else
          bad_value("volume", *v);
      }
      set_prosody(next);
    } else if (name == "emphasis") {
      e.kind = element::prosody;
      const std::string_view level = attribute("level").value_or("moderate");
      if (const auto next = emphasis(level, prosody)) {
        set_prosody(*next);
      } else {
        bad_value("level", level);
      }
    } else if (name == "break") {
      std::optional<int64_t> samples;
      if (const auto v = attribute("time")) {
        samples = pause_time(*v);
        if (!samples) bad_value("time", *v);
      }
      if (!samples) {
        if (const auto v = attribute("strength")) {
          samples = pause_strength(*v);
          if (!samples) bad_value("strength", *v);
        }
      }
      if (gathering_depth == 0) {
        out->separate(e.tag_start);
        control c;
        c.kind = control_kind::pause;
        c.samples = samples.value_or(*pause_strength("medium"));
        out->add(std::move(c));
      }
    } else if (name == "mark") {
      if (gathering_depth == 0) {
        control c;
        c.kind = control_kind::mark;
        c.name = std::string(attribute("name").value_or(""));
        c.source_offset = e.tag_start;
        c.source_length = e.content_start - e.tag_start;
        out->add(std::move(c));
      }
    } else if (name == "say-as" || name == "sub" || name == "phoneme") {
      if (gathering_depth++ == 0) {
        gathered = {};
        e.kind = name == "say-as" ? element::say_as
                 : name == "sub"  ? element::sub
                                  : element::phoneme;
        e.interpret_as = std::string(attribute("interpret-as").value_or(""));
        e.format = std::string(attribute("format").value_or(""));
        e.alias = std::string(attribute("alias").value_or(""));
        e.ph = std::string(attribute("ph").value_or(""));
        e.alphabet = std::string(attribute("alphabet").value_or("x-parlanox"));
        if (e.kind == element::sub && !attribute("alias")) bad_value("alias", "");
        if (e.kind == element::phoneme && !attribute("ph")) bad_value("ph", "");
      } else {
        e.kind = element::other;
        ++gathering_depth;
        e.interpret_as = "nested";
      }
    } else if (name == "desc" || name == "metadata" || name == "meta" || name == "lexicon") {
      e.kind = element::unspoken;
      ++unspoken_depth;
    }
    open.push_back(std::move(e));
  }

  // The words of a say-as or sub, each pointing at what it says.
  void words(const std::vector<spoken_word> &words) {
    for (const spoken_word &w : words) out->append_words(w.text, w.from, w.to);
  }

  void gathered_as_text() {
    for (std::size_t i = 0; i < gathered.text.size();) {
      // Runs of bytes that follow each other in the input stay runs.
      std::size_t j = i + 1;
      while (j < gathered.text.size() && gathered.origins[j] == gathered.origins[j - 1] + 1) ++j;
      out->append(std::string_view(gathered.text).substr(i, j - i), gathered.origins[i]);
      i = j;
    }
    gathered = {};
  }

  void close_gathering(const open_element &e, uint64_t content_end) {
    gathered.end = content_end;
    // The span a word made for the element points at: its content, or the
    // element itself when it has none.
    uint64_t from = e.content_start, to = content_end;
    if (to <= from) {
      from = e.tag_start;
      to = event_end();
    }
    if (e.kind == element::sub) {
      if (e.alias.empty()) return gathered_as_text();
      words({{e.alias, from, to}});
      gathered = {};
      return;
    }
    if (e.kind == element::say_as) {
      const auto said = say_as(e.interpret_as, e.format, gathered);
      if (!said) {
        if (!e.interpret_as.empty() && e.interpret_as != "text") {
          warn(e.tag_start, "say-as '" + e.interpret_as + "' is read as text");
        }
        return gathered_as_text();
      }
      words(*said);
      gathered = {};
      return;
    }
    // phoneme
    std::string phonemes;
    if (e.alphabet == "ipa") {
      const ipa_result r = ipa_to_phonemes(e.ph);
      if (r.unmapped_at != std::string_view::npos) {
        warn(e.tag_start, "IPA symbol '" + r.unmapped + "' has no phoneme; it is left out");
      }
      phonemes = r.phonemes;
    } else if (e.alphabet == "x-parlanox") {
      phonemes = e.ph;
    } else {
      warn(e.tag_start, "phoneme alphabet '" + e.alphabet + "' is not read; the text is spoken");
    }
    if (phonemes.find_first_not_of(" \t\n\r") == std::string::npos) return gathered_as_text();
    out->separate(from);
    control begin;
    begin.kind = control_kind::phonemes_begin;
    begin.source_offset = from;
    begin.source_length = to - from;
    out->add(std::move(begin));
    out->append_for(phonemes, from, to);
    control end;
    end.kind = control_kind::phonemes_end;
    out->add(std::move(end));
    out->append_for(" ", to > from ? to - 1 : from, to);
    gathered = {};
  }

  void end(std::string_view name) {
    (void)name;
    account();
    const uint64_t at = event_start();
    if (open.empty()) return;
    open_element e = std::move(open.back());
    open.pop_back();
    if (e.kind == element::unspoken) {
      --unspoken_depth;
    } else if (e.kind == element::boundary) {
      end_sentence(at);
    } else if (e.kind == element::prosody) {
      set_prosody(e.saved);
    } else if (e.kind == element::say_as || e.kind == element::sub || e.kind == element::phoneme) {
      --gathering_depth;
      close_gathering(e, at);
    } else if (e.interpret_as == "nested") {
      --gathering_depth;
    }
    if (open.empty()) {
      // The root is closed: the document ends here, as a line does (so a
      // flush speaks it), and another may follow.
      root_ended = true;
      root_end = event_end();
      out->append_for("\n", root_end - 1, root_end);
      XML_StopParser(parser, XML_FALSE);
    }
  }

  static void XMLCALL on_start(void *user, const XML_Char *name, const XML_Char **attributes) {
    auto &s = *static_cast<state *>(user);
    s.start(local_name(name), attributes);
  }
  static void XMLCALL on_end(void *user, const XML_Char *name) {
    auto &s = *static_cast<state *>(user);
    s.end(local_name(name));
  }
  static void XMLCALL on_text(void *user, const XML_Char *text, int length) {
    auto &s = *static_cast<state *>(user);
    s.text(std::string_view(text, static_cast<std::size_t>(length)), s.event_start(),
           s.event_end() - s.event_start());
    s.account();
  }
  static void XMLCALL on_other(void *user, const XML_Char *, const XML_Char *) {
    static_cast<state *>(user)->account();
  }
  static void XMLCALL on_comment(void *user, const XML_Char *) {
    static_cast<state *>(user)->account();
  }
  static void XMLCALL on_cdata(void *user) { static_cast<state *>(user)->account(); }

  bool begin_document(uint64_t at) {
    if (parser == nullptr) {
      parser = XML_ParserCreate("UTF-8");
      if (parser == nullptr) return false;
    } else if (XML_ParserReset(parser, "UTF-8") == XML_FALSE) {
      return false;
    }
#ifdef __EMSCRIPTEN__
    // The module has no source of entropy to ask: the salt of expat's
    // hash tables is the reader's own (the sound never depends on it).
    XML_SetHashSalt(parser, 0x9E3779B9UL);
#endif
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    XML_SetProcessingInstructionHandler(parser, on_other);
    XML_SetCommentHandler(parser, on_comment);
    XML_SetCdataSectionHandler(parser, on_cdata, on_cdata);
    // Documents one after another are read as separate words.
    out->separate(at);
    in_document = true;
    document_start = at;
    root_ended = false;
    tail.clear();
    tail_start = at;
    accounted = at;
    open.clear();
    unspoken_depth = 0;
    gathering_depth = 0;
    gathered = {};
    return true;
  }

  // The document is not well-formed: say where, and read the rest of it
  // without its markup (or refuse it). Returns false when refused; else
  // `redo` holds what follows the end of the bad document, to be read
  // again, from input offset redo_at.
  bool malformed(std::string &redo, uint64_t &redo_at) {
    const XML_Error code = XML_GetErrorCode(parser);
    markup_problem p;
    p.error = true;
    p.offset = document_start +
               static_cast<uint64_t>(std::max<XML_Index>(0, XML_GetCurrentByteIndex(parser)));
    p.line = XML_GetCurrentLineNumber(parser);
    p.column = XML_GetCurrentColumnNumber(parser) + 1;
    p.what = XML_ErrorString(code);
    problems.push_back(std::move(p));
    if (code == XML_ERROR_NO_MEMORY || strict) {
      failed = true;
      return false;
    }
    if (gathering_depth > 0) gathered_as_text();
    set_prosody({});
    in_document = false;
    stripping = true;
    in_tag = in_entity = false;
    const std::size_t from =
        static_cast<std::size_t>(std::min<uint64_t>(accounted - tail_start, tail.size()));
    const std::string_view rest = std::string_view(tail).substr(from);
    const std::size_t taken = strip(rest, tail_start + from);
    redo_at = tail_start + from + taken;
    redo = std::string(rest.substr(taken));
    return true;
  }

  // Reads bytes (from input offset `at`) without markup: tags and comments
  // are left out, entities read, until a speak element ends. Returns the
  // bytes it took.
  std::size_t strip(std::string_view bytes, uint64_t at) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const char c = bytes[i];
      if (in_tag) {
        if (c == '>') {
          in_tag = false;
          ++i;
          const std::string_view t = tag;
          if (t.substr(0, 1) == "/" &&
              local_name(t.substr(1, t.find_first_of(" \t\r\n") - 1)) == "speak") {
            stripping = false;
            out->append_for("\n", at + i - 1, at + i);
            return i;
          }
          continue;
        }
        if (tag.size() < 64) tag += c;
        ++i;
        continue;
      }
      if (in_entity) {
        if (c == ';' || entity.size() > 10 || is_blank(c) || c == '<' || c == '&') {
          const std::string decoded = c == ';' ? entity_text(entity) : "";
          if (!decoded.empty()) {
            out->append_for(decoded, entity_start, at + i + 1);
          } else {
            out->append("&" + entity, entity_start);
          }
          in_entity = false;
          if (c == ';') {
            if (decoded.empty()) out->append(";", at + i);
            ++i;
          }
          continue;
        }
        entity += c;
        ++i;
        continue;
      }
      if (c == '<') {
        out->separate(at + i);
        in_tag = true;
        tag.clear();
        ++i;
        continue;
      }
      if (c == '&') {
        in_entity = true;
        entity.clear();
        entity_start = at + i;
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < bytes.size() && bytes[j] != '<' && bytes[j] != '&') ++j;
      out->append(bytes.substr(i, j - i), at + i);
      i = j;
    }
    return i;
  }

  // Reads bytes that start at input offset `at`.
  bool consume(std::string_view bytes, uint64_t at) {
    std::string redo;
    std::size_t pos = 0;
    while (pos < bytes.size() && !failed) {
      if (stripping) {
        pos += strip(bytes.substr(pos), at + pos);
        continue;
      }
      if (!in_document) {
        // Blanks between documents say nothing.
        while (pos < bytes.size() && is_blank(bytes[pos])) ++pos;
        if (pos == bytes.size()) break;
        if (!begin_document(at + pos)) {
          failed = true;
          return false;
        }
        continue;
      }
      const std::string_view feed = bytes.substr(pos);
      tail.append(feed);
      const XML_Status status =
          XML_Parse(parser, feed.data(), static_cast<int>(feed.size()), XML_FALSE);
      if (root_ended) {
        in_document = false;
        pos = static_cast<std::size_t>(root_end - at);
        continue;
      }
      if (status != XML_STATUS_OK) {
        uint64_t redo_at = 0;
        std::string next;
        if (!malformed(next, redo_at)) return false;
        // What follows the bad document, read again from the start.
        redo = std::move(next);
        bytes = redo;
        at = redo_at;
        pos = 0;
        continue;
      }
      pos = bytes.size();
      // What the events accounted for is no longer needed.
      const uint64_t drop = std::min<uint64_t>(accounted - tail_start, tail.size());
      if (drop > 0) {
        tail.erase(0, drop);
        tail_start += drop;
      }
    }
    return !failed;
  }

  bool read(std::string_view bytes, bool final) {
    if (!consume(bytes, offset)) return false;
    offset += bytes.size();
    if (!final) return true;
    if (in_document && !stripping && XML_Parse(parser, "", 0, XML_TRUE) != XML_STATUS_OK &&
        !root_ended) {
      std::string redo;
      uint64_t redo_at = 0;
      if (!malformed(redo, redo_at)) return false;
      // Nothing follows the end of the input.
    }
    if (stripping && in_entity) out->append("&" + entity, entity_start);
    in_entity = false;
    in_document = false;
    if (gathering_depth > 0) gathered_as_text();
    set_prosody({});
    return true;
  }
};

ssml_reader::ssml_reader(bool strict) : s_(std::make_unique<state>(strict)) {}
ssml_reader::~ssml_reader() = default;

bool ssml_reader::push(std::string_view bytes, control_text &out) {
  if (s_->failed) return false;
  s_->out = &out;
  // expat takes a buffer's length as an int: very large pushes go in parts.
  constexpr std::size_t PART = 1 << 20;
  for (std::size_t i = 0; i < bytes.size(); i += PART) {
    if (!s_->read(bytes.substr(i, PART), false)) return false;
  }
  return true;
}

bool ssml_reader::finish(control_text &out) {
  if (s_->failed) return false;
  s_->out = &out;
  return s_->read({}, true);
}

std::vector<markup_problem> ssml_reader::take_problems() { return std::exchange(s_->problems, {}); }

#else  // no expat in this build

bool ssml_available() { return false; }

struct ssml_reader::state {};
ssml_reader::ssml_reader(bool) {}
ssml_reader::~ssml_reader() = default;
bool ssml_reader::push(std::string_view, control_text &) { return false; }
bool ssml_reader::finish(control_text &) { return false; }
std::vector<markup_problem> ssml_reader::take_problems() { return {}; }

#endif

}  // namespace parlanox::reader::control
