/*
 * Turns the command line into a server_options, stopping at the first bad argument with a message
 * in the result's error. Numbers are range checked as they are read, and a token file is opened
 * during the parse, so an unreadable one is reported like any bad option. An option given twice
 * keeps its last value. The options are fit for use only when error is empty.
 */
#include "server_options.h"

#include <charconv>
#include <fstream>

namespace parlanox_server {
namespace {

// from_chars has to use up all of s, so "80x", "+5", " 5" and an empty string fail, as does a
// number too big for long long. *out is left untouched on failure.
bool whole_number(std::string_view s, long long lowest, long long highest, long long *out) {
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v < lowest || v > highest) return false;
  *out = v;
  return true;
}

// Counts in whole tenths: "2.5" gives whole 2 and tenth 5, so 25 tenths and 2.5 seconds. Each side
// of a dot needs a digit, so ".5" and "5." fail, and "0.25" fails because 25 is over 9.
bool seconds(std::string_view s, double *out) {
  long long tenths = 0;
  // Whole seconds or a tenth: "30", "0.5".
  const std::size_t dot = s.find('.');
  long long whole = 0, tenth = 0;
  // Without a dot, find gives npos and substr takes the whole string.
  if (!whole_number(s.substr(0, dot), 0, 86400, &whole)) return false;
  if (dot != std::string_view::npos && !whole_number(s.substr(dot + 1), 0, 9, &tenth)) return false;
  tenths = whole * 10 + tenth;
  // Zero is refused, so the shortest time is 0.1 seconds.
  if (tenths == 0) return false;
  *out = static_cast<double>(tenths) / 10;
  return true;
}

}  // namespace

std::string server_help() {
  return "Usage: parlanox-server [options]\n"
         "Serves speech over Wyoming (Home Assistant) and HTTP (POST /v1/audio/speech in\n"
         "the shape of the OpenAI API, GET /v1/models, GET /health).\n"
         "\n"
         "  --address ADDR         address to listen on (default 127.0.0.1)\n"
         "  --http-port N          HTTP port (default 5500; 0: any free port)\n"
         "  --wyoming-port N       Wyoming port (default 10200; 0: any free port)\n"
         "  --token-file FILE      ask every request for the bearer token in FILE\n"
         "  --max-body BYTES       largest HTTP request body (default 1048576)\n"
         "  --max-text BYTES       longest text to speak (default 20000)\n"
         "  --max-requests N       readings at once (default: one per processor)\n"
         "  --max-queue N          requests that may wait for a reading (default 64)\n"
         "  --max-connections N    connections at once, each protocol (default 256)\n"
         "  --request-timeout S    seconds a request may take, first byte to last (default 60)\n"
         "  --idle-timeout S       seconds a Wyoming connection may idle (default 120)\n"
         "  --stream-sentences     Wyoming streaming: speak each sentence once it is whole\n"
         "  --version, --help\n"
         "\n"
         "It prints one line when it listens, naming its ports, and exits on SIGTERM or\n"
         "SIGINT once the requests in flight are done.\n";
}

// --help and --version only set a flag and the loop goes on, so a bad option after them still ends
// in an error, which main looks at first.
parsed_server_options parse_server_options(const std::vector<std::string_view> &args) {
  parsed_server_options p;
  server_options &o = p.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.show_help = true;
      continue;
    }
    if (arg == "--version") {
      o.show_version = true;
      continue;
    }
    if (arg == "--stream-sentences") {
      o.stream_sentences = true;
      continue;
    }
    const bool takes_value =
        arg == "--address" || arg == "--http-port" || arg == "--wyoming-port" ||
        arg == "--token-file" || arg == "--max-body" || arg == "--max-text" ||
        arg == "--max-requests" || arg == "--max-connections" || arg == "--max-queue" ||
        arg == "--request-timeout" || arg == "--idle-timeout";
    if (!takes_value) {
      p.error = "unknown option '" + std::string(arg) + "' (see --help)";
      return p;
    }
    if (i + 1 >= args.size()) {
      p.error = std::string(arg) + " needs a value";
      return p;
    }
    // The next argument is the value whatever it looks like: "--address --version" takes
    // "--version" as the address. The extra step of i keeps it from being read as an option.
    const std::string_view value = args[++i];
    long long n = 0;
    bool good = true;
    if (arg == "--address") {
      o.address = value;
      good = !value.empty();
    } else if (arg == "--token-file") {
      std::string error;
      if (!read_token_file(std::string(value), &o.token, &error)) {
        p.error = error;
        return p;
      }
    } else if (arg == "--http-port" || arg == "--wyoming-port") {
      // On a failed check n is still 0 and gets stored, but the error set below keeps main from
      // using it.
      good = whole_number(value, 0, 65535, &n);
      (arg == "--http-port" ? o.http_port : o.wyoming_port) = static_cast<int>(n);
    } else if (arg == "--max-body" || arg == "--max-text") {
      good = whole_number(value, 1, 1LL << 30, &n);
      (arg == "--max-body" ? o.max_body : o.max_text) = static_cast<std::size_t>(n);
    } else if (arg == "--max-requests" || arg == "--max-connections") {
      // 0 is refused here, so a max_requests of 0 means the option was not given, and main then
      // puts in the processor count.
      good = whole_number(value, 1, 4096, &n);
      (arg == "--max-requests" ? o.max_requests : o.max_connections) = static_cast<int>(n);
    } else if (arg == "--max-queue") {
      // 0 is allowed: admissions are then capped at the number of slots.
      good = whole_number(value, 0, 4096, &n);
      o.max_queue = static_cast<int>(n);
    } else {
      // Only the two timeouts reach this branch, since takes_value has turned other names away. A
      // new option added to that list needs its own branch above.
      good = seconds(value, arg == "--request-timeout" ? &o.request_timeout : &o.idle_timeout);
    }
    if (!good) {
      p.error = "bad value '" + std::string(value) + "' for " + std::string(arg);
      return p;
    }
  }
  return p;
}

bool read_token_file(const std::string &path, std::string *token, std::string *error) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  // getline also fails on an empty file, so that gets the same message as a missing one.
  if (!file || !std::getline(file, line)) {
    *error = "cannot read a token from '" + path + "'";
    return false;
  }
  // With "\r" in the set, a file with CRLF line ends gives the same token. Blanks inside stay: "
  // ab c\r" has start 2 and end 5, so four characters, "ab c".
  const std::size_t start = line.find_first_not_of(" \t\r");
  const std::size_t end = line.find_last_not_of(" \t\r");
  if (start == std::string::npos) {
    *error = "the token file '" + path + "' holds no token";
    return false;
  }
  *token = line.substr(start, end - start + 1);
  return true;
}

}  // namespace parlanox_server
