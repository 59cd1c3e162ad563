// sd_parlanox: Parlanox as a Speech Dispatcher output module. The server
// starts it with its configuration file as the one argument and talks to it
// over standard input and output; audio goes back to the server in 705
// events, marks as 700 events at the moment their audio position is sent.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <unistd.h>

#include "module_config.h"
#include "module_protocol.h"
#include "parlanox.h"
#include "speech_job.h"
#include "voice_settings.h"

namespace {

using namespace parlanox::speechd;

struct module_state {
  module_output &out;
  line_reader &lines;
  speech_job &job;
  voice_settings settings;
  bool audio_ready = false;
  bool quit = false;
};

void reply(module_state &m, std::string_view text) { m.out.write(text); }

// Reads a settings block; false when the input ended inside it.
bool read_settings_block(module_state &m, std::string *block) {
  return read_block(m.lines, block) != block_end::end_of_input;
}

void do_init(module_state &m) {
  reply(m, std::string("299-") + parlanox_version() + "\n299 OK LOADED SUCCESSFULLY\n");
}

void do_audio(module_state &m) {
  reply(m, "207 OK RECEIVING AUDIO SETTINGS\n");
  std::string block;
  if (!read_settings_block(m, &block)) return;
  // The module gives its audio to the server and opens no device itself.
  m.audio_ready = block.find("audio_output_method=server") != std::string::npos;
  reply(m, m.audio_ready ? "203 OK AUDIO INITIALIZED\n"
                         : "300 ERROR ONLY audio_output_method=server IS SUPPORTED\n");
}

void do_loglevel(module_state &m) {
  reply(m, "207 OK RECEIVING LOGLEVEL SETTINGS\n");
  std::string block;
  if (!read_settings_block(m, &block)) return;
  reply(m, "203 OK LOG LEVEL SET\n");
}

void do_set(module_state &m) {
  reply(m, "203 OK RECEIVING SETTINGS\n");
  std::string block;
  const block_end end = read_block(m.lines, &block);
  if (end == block_end::end_of_input) return;
  if (end == block_end::too_long || !apply_settings(block, &m.settings)) {
    reply(m, "303 ERROR INVALID PARAMETER OR VALUE\n");
    return;
  }
  if (!is_english(m.settings.language)) {
    std::fprintf(stderr, "sd_parlanox: language %s is spoken as English\n",
                 m.settings.language.c_str());
  }
  reply(m, "203 OK SETTINGS RECEIVED\n");
}

void do_list_voices(module_state &m) {
  reply(m, "200-parlanox\ten\tnone\n200 OK VOICE LIST SENT\n");
}

void do_message(module_state &m, message_kind kind) {
  reply(m, "202 OK RECEIVING MESSAGE\n");
  std::string text;
  const block_end end = read_block(m.lines, &text);
  if (end == block_end::end_of_input) return;
  if (end == block_end::too_long) {
    reply(m, "301 ERROR MESSAGE TOO LONG\n");
  } else if (kind != message_kind::ssml && (text.empty() || text.find('\n') != std::string::npos)) {
    reply(m, "305 DATA MORE THAN ONE LINE\n");
  } else if (!m.audio_ready) {
    reply(m, "401 ERROR AUDIO NOT INITIALIZED\n");
  } else if (!m.job.idle()) {
    reply(m, "401 ERROR ALREADY SPEAKING\n");
  } else {
    // The reply comes before the message's first event.
    reply(m, "200 OK SPEAKING\n");
    m.job.start({kind, std::move(text), m.settings});
  }
}

void do_quit(module_state &m) {
  m.job.stop();
  m.job.wait_idle();
  reply(m, "210 OK QUIT\n");
  m.quit = true;
}

// The commands: the line that names each, and what it does. STOP and PAUSE
// are answered by events, never by a reply.
struct command {
  std::string_view name;
  void (*run)(module_state &m);
};

constexpr command COMMANDS[] = {
    {"INIT", do_init},
    {"AUDIO", do_audio},
    {"LOGLEVEL", do_loglevel},
    {"SET", do_set},
    {"LIST VOICES", do_list_voices},
    {"SPEAK", [](module_state &m) { do_message(m, message_kind::ssml); }},
    {"CHAR", [](module_state &m) { do_message(m, message_kind::character); }},
    {"KEY", [](module_state &m) { do_message(m, message_kind::key); }},
    {"SOUND_ICON", [](module_state &m) { do_message(m, message_kind::sound_icon); }},
    {"STOP", [](module_state &m) { m.job.stop(); }},
    {"PAUSE", [](module_state &m) { m.job.pause(); }},
    {"QUIT", do_quit},
};

std::string read_file(const char *path, bool *ok) {
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *ok = static_cast<bool>(in) || in.eof();
  return text;
}

}  // namespace

int main(int argc, char **argv) {
  // A server that goes away shows as a failed write, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  module_defaults defaults;
  if (argc > 1) {
    bool ok = false;
    const std::string text = read_file(argv[1], &ok);
    std::string problems;
    if (ok) read_config(text, &defaults, &problems);
    if (!ok) problems = std::string("cannot read ") + argv[1] + "\n";
    if (!problems.empty()) std::fprintf(stderr, "sd_parlanox: %s", problems.c_str());
  }

  module_output out(STDOUT_FILENO);
  line_reader lines(stdin);
  speech_job job(out, defaults);
  module_state m{out, lines, job, voice_settings{}};
  std::string line;
  for (bool too_long; !m.quit && !out.broken() && lines.next(&line, &too_long);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const command *found = nullptr;
    for (const command &c : COMMANDS) {
      if (!too_long && c.name == line) found = &c;
    }
    if (found) {
      found->run(m);
    } else {
      reply(m, "300 ERROR UNKNOWN COMMAND\n");
    }
  }
  // The input ended or the server went away: nothing more is said.
  job.stop();
  job.wait_idle();
  return 0;
}
