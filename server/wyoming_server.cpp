/*
 * Serves speech over Wyoming on a TCP socket. One thread accepts connections and gives each its
 * own thread, where a session feeds received bytes to a wyoming_reader, handles every whole
 * message and speaks on that same thread, the reading's callback sending audio as it is made. The
 * threads share the server state, the atomic busy count and stopping flag, and the connection
 * list, which is guarded by the mutex. Stopping runs in order: the acceptor is woken and joined,
 * then each connection is shut down, joined and closed.
 */
#include "protocol_server.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "parlanox.h"
#include "speech_render.h"
#include "speech_request.h"
#include "wyoming_message.h"

namespace parlanox_server {
namespace {

// How often a waiting connection looks whether the server is stopping.
constexpr int POLL_MS = 200;

// Gives poll a wait between 0 and POLL_MS: 5 seconds left gives 200, 50 ms left gives 50, and a
// time already past gives 0. Callers therefore have to loop and compare with the real deadline
// themselves, since a poll that times out may only mean that one slice is over.
int ms_until(steady::time_point t) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - steady::now());
  return static_cast<int>(std::clamp<long long>(left.count(), 0, POLL_MS));
}

// The answer to "describe". Only "tts" has an entry; the other kinds of service are listed as
// empty arrays. The streaming flag promises the synthesize-start, -chunk and -stop messages that
// session::handle takes.
nlohmann::json info_data() {
  const nlohmann::json attribution = {{"name", "Parlanox"}, {"url", ""}};
  const nlohmann::json voice = {
      {"name", VOICE_NAME},          {"description", "Parlanox English voice"},
      {"attribution", attribution},  {"installed", true},
      {"version", version_string()}, {"languages", {"en"}},
      {"speakers", nullptr}};
  const nlohmann::json program = {{"name", "parlanox"},
                                  {"description", "Parlanox text to speech"},
                                  {"attribution", attribution},
                                  {"installed", true},
                                  {"version", version_string()},
                                  {"voices", {voice}},
                                  {"supports_synthesize_streaming", true}};
  return {{"asr", nlohmann::json::array()},    {"tts", {program}},
          {"handle", nlohmann::json::array()}, {"intent", nlohmann::json::array()},
          {"wake", nlohmann::json::array()},   {"mic", nlohmann::json::array()},
          {"snd", nlohmann::json::array()}};
}

}  // namespace

// Owns the listening socket, the wake pipe, the accepting thread and every connection. The
// connection threads use state, busy and stopping by reference, so stop joins them all before the
// object goes away.
struct wyoming_impl final : protocol_server {
  server_state &state;
  int listener = -1;
  int wake[2] = {-1, -1};  // stops the accepting thread
  std::thread acceptor;
  std::atomic<bool> stopping{false};
  // Counts readings under way, an open stream included, over all connections; open_requests
  // reports it.
  std::atomic<int> busy{0};

  // The descriptor is closed by whoever joins the thread, not by the thread itself. Otherwise its
  // number could be given to a new socket while this entry still refers to it.
  struct connection {
    int fd;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  mutable std::mutex mutex;
  // A list, because each thread keeps a reference to its own entry, and adding or erasing other
  // entries must not move it.
  std::list<connection> connections;

  explicit wyoming_impl(server_state &s) : state(s) {}
  ~wyoming_impl() override { stop(); }
  bool start(std::string *error) override;
  int port() const override;
  void stop_accepting() override;
  int open_requests() const override;
  void stop() override;
  void accept_loop();
  void serve(int fd);
};

namespace {

// One connection's conversation.
class session {
 public:
  session(server_state &state, int fd, std::atomic<int> &busy, const std::atomic<bool> &stopping)
      : state_(state), fd_(fd), busy_(busy), stopping_(stopping) {}
  // A connection can end in mid-stream, before end_stream has run; its stream is then still
  // counted and is taken off here.
  ~session() {
    if (stream_ != nullptr) --busy_;
  }
  session(const session &) = delete;
  session &operator=(const session &) = delete;
  void run();

 private:
  bool send_message(std::string_view type, const nlohmann::json &data,
                    std::string_view payload = {});
  bool send_error(const std::string &text, const std::string &code) {
    return send_message("error", {{"text", text}, {"code", code}});
  }
  bool handle(const wyoming_message &m);
  bool speak_whole(const std::string &text);
  bool send_audio(const parlanox_reader_chunk &c);
  bool end_stream();
  speech_request settings() const {
    speech_request r;
    r.sample_rate = PARLANOX_SAMPLE_RATE;
    return r;
  }

  server_state &state_;
  int fd_;
  std::atomic<int> &busy_;
  const std::atomic<bool> &stopping_;
  // Stays true for the rest of the connection, so the token is sent once.
  bool authorised_ = false;
  steady::time_point deadline_;  // of the request under way
  // The streaming form: a reading open across messages.
  std::optional<admission> stream_admission_;
  // Declared in the order they are taken. Members are destroyed in reverse, so a dropped
  // connection gives up the reading first, then its turn, then its admission, the same order
  // end_stream uses.
  std::optional<speaking_turn> stream_turn_;
  std::unique_ptr<speech_reading> stream_;
  std::size_t stream_text_ = 0;
  std::string stream_pending_;  // streamed text after its last sentence end
  bool audio_started_ = false;
  // Set for good when a message could not be sent whole. The peer may then hold part of a message,
  // and anything sent after it would be read as the rest of that one.
  bool send_failed_ = false;
};

bool session::send_message(std::string_view type, const nlohmann::json &data,
                           std::string_view payload) {
  if (send_failed_) return false;
  const std::string bytes = wyoming_encode(type, data, payload);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A peer that does not read is given until the request's time is up.
    const steady::time_point until =
        deadline_ > steady::now() ? deadline_ : steady::now() + state_.request_timeout();
    pollfd p{fd_, POLLOUT, 0};
    const int ready = poll(&p, 1, ms_until(until));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      if (steady::now() >= until || stopping_) break;
      continue;
    }
    // MSG_NOSIGNAL makes a connection the peer has closed an ordinary error, not a SIGPIPE that
    // would end the process. send may take only part of the bytes, so the loop goes on from done.
    const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  send_failed_ = done < bytes.size();
  return !send_failed_;
}

// The sink of both kinds of reading. Returning false stops the reader, which is how a passed
// deadline or a failed send ends speech early. The "audio-start" message goes out with the first
// chunk, so a request that fails before any sound never announces audio.
bool session::send_audio(const parlanox_reader_chunk &c) {
  if (steady::now() >= deadline_) return false;
  const nlohmann::json format = {{"rate", PARLANOX_SAMPLE_RATE}, {"width", 2}, {"channels", 1}};
  if (!audio_started_) {
    audio_started_ = true;
    if (!send_message("audio-start", format)) return false;
  }
  // A second of audio a message at most, as peers buffer whole messages.
  for (int at = 0; at < c.sample_count; at += PARLANOX_SAMPLE_RATE) {
    std::string pcm;
    append_pcm(&pcm, c.samples + at,
               static_cast<std::size_t>(std::min(PARLANOX_SAMPLE_RATE, c.sample_count - at)));
    // At a rate of 22050, a chunk of 50000 samples goes out as messages of 22050, 22050 and 5900.
    if (!send_message("audio-chunk", format, pcm)) return false;
  }
  return true;
}

// Speaks one text from start to end before returning, so no further message of this connection is
// read meanwhile. The admission and the turn are locals and are given back on every way out.
// Refusals and reader failures are reported as errors and leave the connection open; only a failed
// send closes it.
bool session::speak_whole(const std::string &text) {
  admission admitted(state_.slots);
  if (!admitted.held()) return send_error("the server is busy; try again", "busy");
  speaking_turn turn(state_.slots, deadline_);
  if (!turn.held()) return send_error("the server was not free in time", "timeout");
  ++busy_;
  audio_started_ = false;
  speech_reading reading(settings(), true,
                         [&](const parlanox_reader_chunk &c) { return send_audio(c); });
  const int status = reading.ok() ? reading.push(text) : -1;
  // A push that failed or was stopped skips finish, and its result is the one judged below.
  const int finished = status == 0 ? reading.finish() : status;
  --busy_;
  // Tested first, since a peer that can no longer be written to cannot be told of an error either.
  if (send_failed_) return false;
  if (finished != 0) {
    return send_error(
        steady::now() >= deadline_ ? "the request took too long" : "the reader failed",
        steady::now() >= deadline_ ? "timeout" : "failed");
  }
  // Text that gave no audio still gets an "audio-start", so "audio-stop" never comes without one.
  if (!audio_started_ &&
      !send_message("audio-start",
                    {{"rate", PARLANOX_SAMPLE_RATE}, {"width", 2}, {"channels", 1}})) {
    return false;
  }
  return send_message("audio-stop", nlohmann::json::object());
}

// Closes the stream and gives back what synthesize-start took. The peer gets "synthesize-stopped"
// even after an error, so it can tell that the stream is over.
bool session::end_stream() {
  // The tail after the last sentence end has not reached the reader yet; without this push, a text
  // lacking a final blank or line end would lose its last sentence.
  stream_->push(stream_pending_);
  stream_pending_.clear();
  const int finished = stream_->finish();
  // A null stream_ means no stream is open, both to handle and to the destructor, so busy_ is
  // lowered just once for each stream.
  stream_.reset();
  stream_turn_.reset();
  stream_admission_.reset();
  --busy_;
  if (send_failed_) return false;
  if (finished != 0) send_error("the request took too long", "timeout");
  if (!audio_started_) {
    send_message("audio-start", {{"rate", PARLANOX_SAMPLE_RATE}, {"width", 2}, {"channels", 1}});
  }
  return send_message("audio-stop", nlohmann::json::object()) &&
         send_message("synthesize-stopped", nlohmann::json::object());
}

// Acts on one message. False ends the connection; most errors are sent and return true, so the
// peer can go on with another request.
bool session::handle(const wyoming_message &m) {
  const nlohmann::json &d = m.data;
  const auto text_field = [&](std::string *out) {
    const auto it = d.find("text");
    if (it == d.end() || !it->is_string()) return false;
    *out = it->get<std::string>();
    return true;
  };
  // When a token is set, the first message has to be an "auth" carrying it; anything else,
  // "describe" included, gets an error and the connection closes. An accepted token gets no reply.
  if (!state_.options.token.empty() && !authorised_) {
    const auto token = d.find("token");
    if (m.type != "auth" || token == d.end() || !token->is_string() ||
        !token_matches(state_.options.token, token->get<std::string>())) {
      send_error("this server needs its token first, in an auth message", "unauthorized");
      return false;
    }
    authorised_ = true;
    return true;
  }
  if (m.type == "describe") return send_message("info", info_data());
  if (m.type == "ping") return send_message("pong", {{"text", d.value("text", "")}});
  if (m.type == "synthesize") {
    // Peers that stream send the whole text this way too, for servers that
    // do not: while streaming it is not spoken twice.
    if (stream_ != nullptr) return true;
    std::string text;
    if (!text_field(&text)) return send_error("synthesize needs a text", "bad-request");
    if (text.size() > state_.options.max_text)
      return send_error("the text is too long", "too-long");
    return speak_whole(text);
  }
  if (m.type == "synthesize-start") {
    if (stream_ != nullptr) return send_error("a stream is already open", "bad-request");
    stream_admission_.emplace(state_.slots);
    // The turn is asked for only once admission is held. The test below relies on this: it looks
    // at the admission first and so never reads an empty stream_turn_.
    if (stream_admission_->held()) stream_turn_.emplace(state_.slots, deadline_);
    if (!stream_admission_->held() || !stream_turn_->held()) {
      // Read before the resets, as the choice of error depends on which of the two was refused.
      const bool busy = !stream_admission_->held();
      stream_turn_.reset();
      stream_admission_.reset();
      return send_error(busy ? "the server is busy; try again" : "the server was not free in time",
                        busy ? "busy" : "timeout") &&
             send_message("synthesize-stopped", nlohmann::json::object());
    }
    // Raised before the reading is made, because end_stream lowers it even when the reader turns
    // out not to be usable.
    ++busy_;
    audio_started_ = false;
    stream_text_ = 0;
    stream_pending_.clear();
    stream_ = std::make_unique<speech_reading>(
        settings(), true, [&](const parlanox_reader_chunk &c) { return send_audio(c); });
    if (!stream_->ok()) return end_stream();
    return true;
  }
  if (m.type == "synthesize-chunk" || m.type == "synthesize-stop") {
    if (stream_ == nullptr) return send_error(m.type + " outside a stream", "bad-request");
    if (m.type == "synthesize-stop") return end_stream();
    std::string text;
    if (!text_field(&text)) return true;
    // The limit covers the whole stream, not each part. Passing it closes the connection, and the
    // destructor then clears up the open stream.
    stream_text_ += text.size();
    if (stream_text_ > state_.options.max_text) {
      send_error("the text is too long", "too-long");
      return false;
    }
    if (!state_.options.stream_sentences) {
      stream_->push(text);
      return !send_failed_;
    }
    // Each sentence is spoken once it is whole: its blank becomes a line end
    // (of the same length, so every offset stays), which the reader speaks
    // up to at once.
    stream_pending_ += text;
    // With "Hi. How are" pending, cut is 3, the blank after the full stop. "Hi." and a line end
    // are pushed and flushed, and "How are" waits for more text. Several whole sentences in one
    // part go out together, as the cut is at the last one.
    const std::size_t cut = last_sentence_end(stream_pending_);
    if (cut != std::string::npos) {
      stream_pending_[cut] = '\n';
      stream_->push(std::string_view(stream_pending_).substr(0, cut + 1));
      stream_->flush();
      stream_pending_.erase(0, cut + 1);
    }
    return !send_failed_;
  }
  return true;  // other messages are not for a speech service
}

// Handles every whole message already in the reader before it receives again, since one recv can
// bring several. There are two clocks: deadline_ while a message is arriving or a stream is open,
// and idle_until otherwise.
void session::run() {
  wyoming_reader reader;
  wyoming_message m;
  char buffer[16 * 1024];
  const auto idle_time = std::chrono::duration_cast<steady::duration>(
      std::chrono::duration<double>(state_.options.idle_timeout));
  steady::time_point idle_until = steady::now() + idle_time;
  while (true) {
    const wyoming_reader::status s = reader.next(&m);
    if (s == wyoming_reader::status::error) {
      send_error("bad message: " + reader.error(), "bad-message");
      return;
    }
    if (s == wyoming_reader::status::message) {
      // A request's time to be answered runs from when it is whole; a
      // stream's from its start, across its messages.
      if (stream_ == nullptr) deadline_ = steady::now() + state_.request_timeout();
      if (!handle(m)) return;
      // The idle time starts again after the answer, so a long reading does not use it up.
      idle_until = steady::now() + idle_time;
      continue;
    }
    // Waiting for more: within the request's time once one has begun,
    // else within the idle time; a stopping server closes idle connections.
    const bool mid = reader.in_message() || stream_ != nullptr;
    // A stopping server lets go of a connection here only between requests; a half-received
    // message or an open stream keeps its deadline.
    if (!mid && stopping_) return;
    const steady::time_point until = mid ? deadline_ : idle_until;
    if (steady::now() >= until) {
      if (mid) send_error("the request was not received in time", "timeout");
      return;
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, ms_until(until));
    if (ready < 0 && errno != EINTR) return;
    // The slice ran out or a signal came; going round again rechecks the stopping flag and the
    // time limits.
    if (ready <= 0) continue;
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    // Zero means the peer closed its side, a negative value an error; either way there is nobody
    // left to answer.
    if (n <= 0) return;
    // A message's time to arrive runs from its first byte.
    if (!reader.in_message() && stream_ == nullptr)
      deadline_ = steady::now() + state_.request_timeout();
    reader.feed(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

void wyoming_impl::serve(int fd) {
  session s(state, fd, busy, stopping);
  s.run();
}

void wyoming_impl::accept_loop() {
  while (!stopping) {
    // Waits without a time limit, so an idle server uses no processor time; the byte
    // stop_accepting writes to the wake pipe is what ends the wait.
    pollfd p[2] = {{listener, POLLIN, 0}, {wake[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listener, so no waiting connection is accepted once a stop has been
    // asked for.
    if (p[1].revents != 0) return;
    const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    std::lock_guard<std::mutex> lock(mutex);
    // Connections whose thread is done are cleared away first.
    for (auto it = connections.begin(); it != connections.end();) {
      // Finished connections are cleared only when a new one arrives, which also keeps them out of
      // the count compared with max_connections. Since done is the last thing a thread sets, the
      // join hardly waits.
      if (it->done) {
        it->thread.join();
        close(it->fd);
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
    if (static_cast<int>(connections.size()) >= state.options.max_connections) {
      const std::string refusal =
          wyoming_encode("error", {{"text", "too many connections"}, {"code", "busy"}});
      // MSG_DONTWAIT, because this is the accepting thread: a peer that does not read must not
      // hold up all the others.
      send(fd, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      close(fd);
      continue;
    }
    connection &c = connections.emplace_back();
    c.fd = fd;
    // The capture refers to the list's entry, not to the local name c, so it outlives this turn of
    // the loop. The shutdown tells the peer at once that the conversation is over, as the
    // descriptor itself stays open until the entry is cleared.
    c.thread = std::thread([this, &c] {
      serve(c.fd);
      shutdown(c.fd, SHUT_RDWR);
      c.done = true;
    });
  }
}

bool wyoming_impl::start(std::string *error) {
  wyoming_impl &s = *this;
  const server_options &o = s.state.options;
  listen_address where;
  if (!resolve_listen_address(o.address, o.wyoming_port, &where, error)) return false;
  s.listener = socket(where.family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  setsockopt(s.listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  const bool bound =
      s.listener >= 0 &&
      bind(s.listener, reinterpret_cast<const sockaddr *>(&where.address), where.size) == 0 &&
      listen(s.listener, 64) == 0;
  if (!bound || pipe2(s.wake, O_CLOEXEC) != 0) {
    *error = "cannot listen for Wyoming on " + o.address + " port " +
             std::to_string(o.wyoming_port) + ": " + std::strerror(errno);
    return false;
  }
  // Started last, because accept_loop uses both the listener and the wake pipe from its first
  // step.
  s.acceptor = std::thread([&s] { s.accept_loop(); });
  return true;
}

// Asks the socket, not the options, so a configured port of 0 gives the one the system picked.
// Returns -1 once the listener is closed.
int wyoming_impl::port() const {
  sockaddr_storage a{};
  socklen_t size = sizeof a;
  if (getsockname(this->listener, reinterpret_cast<sockaddr *>(&a), &size) != 0) return -1;
  return ntohs(a.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&a)->sin6_port
                                       : reinterpret_cast<sockaddr_in *>(&a)->sin_port);
}

// Ends accepting but leaves open connections to finish. The listener is closed only after the
// join, as accept_loop may still be using it. A second call finds no thread to join and returns.
void wyoming_impl::stop_accepting() {
  wyoming_impl &s = *this;
  if (s.wake[1] < 0 || !s.acceptor.joinable()) return;
  const char byte = 0;
  if (write(s.wake[1], &byte, 1) < 0) return;
  s.acceptor.join();
  close(s.listener);
  s.listener = -1;
}

int wyoming_impl::open_requests() const { return this->busy.load(); }

void wyoming_impl::stop() {
  wyoming_impl &s = *this;
  stop_accepting();
  s.stopping = true;
  std::lock_guard<std::mutex> lock(s.mutex);
  for (wyoming_impl::connection &c : s.connections) {
    // Wakes a thread waiting in poll or recv, so the join does not have to sit out its idle time.
    // The connection threads never take this mutex, so joining them while holding it cannot
    // deadlock.
    shutdown(c.fd, SHUT_RDWR);
    c.thread.join();
    close(c.fd);
  }
  s.connections.clear();
  for (int &fd : s.wake) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

std::unique_ptr<protocol_server> make_wyoming_server(server_state &state) {
  return std::make_unique<wyoming_impl>(state);
}

}  // namespace parlanox_server
