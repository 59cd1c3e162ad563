// Speaking one message at a time on a thread of its own, so that the
// reading thread stays free for STOP and PAUSE while audio goes out.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "module_protocol.h"
#include "voice_settings.h"

namespace parlanox::speechd {

// What the server asked to be said: SPEAK's SSML, or one line of CHAR, KEY
// or SOUND_ICON.
enum class message_kind { ssml, character, key, sound_icon };

struct speech_request {
  message_kind kind = message_kind::ssml;
  std::string text;
  voice_settings settings;
};

// The SSML document the reader speaks for a request (SPEAK's own document
// as it is; a character, key or icon name made into one).
std::string request_document(message_kind kind, std::string_view text);

class speech_job {
 public:
  speech_job(module_output &out, module_defaults defaults);
  ~speech_job();
  speech_job(const speech_job &) = delete;
  speech_job &operator=(const speech_job &) = delete;

  // Starts speaking the request; false when a message is still being
  // spoken (its end event not yet sent).
  bool start(speech_request request);
  // Ends the message being spoken: nothing more of it is sent, then 703
  // STOP. Does nothing when there is none.
  void stop();
  // Ends the message after the next mark the server placed ("__spd_"),
  // then 704 PAUSE; a message that ends first ends with 702 END.
  void pause();
  // Whether no message is being spoken; only the thread that starts
  // messages asks, so a true answer holds until it starts the next.
  bool idle();
  // Waits until no message is being spoken.
  void wait_idle();

 private:
  void run();
  void speak(const speech_request &request);

  module_output &out_;
  const module_defaults defaults_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<speech_request> pending_;
  bool busy_ = false;
  bool quitting_ = false;
  std::atomic<bool> stop_requested_{false};
  std::atomic<bool> pause_requested_{false};
  std::thread thread_;  // last, so that it starts once the rest is made
};

}  // namespace parlanox::speechd
