#include "protocol_server.h"

#include <microhttpd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "parlanox.h"
#include "speech_render.h"
#include "speech_request.h"

namespace parlanox_server {
namespace {

// Audio bytes a worker may have made ahead of what the client has taken:
// beyond it the worker waits, so a slow reader costs this much at most.
constexpr std::size_t MAX_AHEAD = 512 * 1024;
// How often the watch looks for connections past their time.
constexpr auto WATCH_PERIOD = std::chrono::milliseconds(100);

std::string error_body(const std::string &message, const std::string &param, int status) {
  const char *type = status == 401   ? "authentication_error"
                     : status == 429 ? "rate_limit_error"
                     : status >= 500 ? "server_error"
                                     : "invalid_request_error";
  nlohmann::json e = {{"message", message}, {"type", type}, {"code", status}};
  e["param"] = param.empty() ? nlohmann::json() : nlohmann::json(param);
  return nlohmann::json({{"error", e}})
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         "\n";
}

// One connection, as the watch sees it: when its current request's time
// began, and where that request stands. A late connection is cut; one
// that was sending a request is told 408 first, one idle between
// requests or already being answered is not.
struct connection_entry {
  int fd = -1;
  steady::time_point started;
  bool fresh = true;  // no request answered on it yet
  bool in_request = false;
  bool responding = false;
};

// One request, shared by the event thread and the worker making its audio.
struct http_request {
  MHD_Connection *connection = nullptr;
  connection_entry *entry = nullptr;
  steady::time_point deadline;
  std::string body;
  bool too_large = false;
  bool handled = false;  // a response is queued, or a worker has it

  std::mutex mutex;
  std::condition_variable taken;  // the client took bytes, or went away
  bool ready = false;             // status, type and size are known
  int status = 200;
  std::string content_type;
  std::uint64_t size = MHD_SIZE_UNKNOWN;
  std::string pending;  // bytes made and not yet sent, from `offset`
  std::size_t offset = 0;
  bool finished = false;  // the worker has made everything it will
  bool failed = false;    // ... and it fell short: the connection is cut
  bool suspended = false;
  bool cancelled = false;  // the connection is gone

  std::size_t ahead() const { return pending.size() - offset; }
  // Called with the mutex held: lets the event thread go on with it.
  void wake() {
    if (suspended) {
      suspended = false;
      MHD_resume_connection(connection);
    }
  }
  void set_error(int s, const std::string &message, const std::string &param = "") {
    status = s;
    content_type = "application/json";
    pending = error_body(message, param, s);
    offset = 0;
    size = pending.size();
    ready = finished = true;
  }
};

using request_ptr = std::shared_ptr<http_request>;

}  // namespace

struct http_impl final : protocol_server {
  server_state &state;
  MHD_Daemon *daemon = nullptr;
  std::unique_ptr<worker_pool> workers;
  std::atomic<int> open{0};

  std::mutex watch_mutex;
  std::map<int, connection_entry *> connections;
  std::thread watch;
  std::condition_variable watch_stop;
  bool stopping = false;

  explicit http_impl(server_state &s) : state(s) {}
  ~http_impl() override { stop(); }
  bool start(std::string *error) override;
  int port() const override;
  void stop_accepting() override;
  int open_requests() const override;
  void stop() override;

  static MHD_Result on_request(void *cls, MHD_Connection *c, const char *url, const char *method,
                               const char *, const char *upload, size_t *upload_size,
                               void **con_cls);
  static void on_completed(void *cls, MHD_Connection *c, void **con_cls,
                           MHD_RequestTerminationCode toe);
  static void on_connection(void *cls, MHD_Connection *c, void **socket_context,
                            MHD_ConnectionNotificationCode code);
  static ssize_t read_body(void *cls, uint64_t pos, char *buf, size_t max);
  static void free_body(void *cls);

  MHD_Result queue(MHD_Connection *c, const request_ptr &p);
  MHD_Result queue_error(MHD_Connection *c, const request_ptr &r, int status,
                         const std::string &message, const std::string &param = "");
  MHD_Result answer(MHD_Connection *c, const request_ptr &r, const std::string &url,
                    const std::string &method);
  void speak(const request_ptr &r, const speech_request &request);
  void watch_loop();
};

void http_impl::on_connection(void *cls, MHD_Connection *c, void **socket_context,
                              MHD_ConnectionNotificationCode code) {
  auto &self = *static_cast<http_impl *>(cls);
  std::lock_guard<std::mutex> lock(self.watch_mutex);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    auto *e = new connection_entry;
    e->fd = info != nullptr ? info->connect_fd : -1;
    e->started = steady::now();
    *socket_context = e;
    self.connections[e->fd] = e;
  } else {
    // Removed before the socket is closed, so the watch never touches a
    // descriptor that has been handed to another connection.
    auto *e = static_cast<connection_entry *>(*socket_context);
    if (e == nullptr) return;
    self.connections.erase(e->fd);
    delete e;
    *socket_context = nullptr;
  }
}

void http_impl::watch_loop() {
  static const std::string late = [] {
    const std::string body = error_body("the request was not received in time", "", 408);
    return "HTTP/1.1 408 Request Timeout\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }();
  std::unique_lock<std::mutex> lock(watch_mutex);
  while (!stopping) {
    watch_stop.wait_for(lock, WATCH_PERIOD);
    const steady::time_point now = steady::now();
    for (auto &[fd, e] : connections) {
      if (fd < 0 || now - e->started < state.request_timeout()) continue;
      // Told once, then cut: the event thread sees the connection fail and
      // closes it.
      if (!e->responding && (e->fresh || e->in_request))
        send(fd, late.data(), late.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
      shutdown(fd, SHUT_RDWR);
      e->started = steady::time_point::max() - state.request_timeout();
    }
  }
}

MHD_Result http_impl::queue(MHD_Connection *c, const request_ptr &p) {
  http_request &r = *p;
  auto *holder = new request_ptr(p);
  MHD_Response *response =
      MHD_create_response_from_callback(r.size, 32 * 1024, read_body, holder, free_body);
  if (response == nullptr) {
    delete holder;
    return MHD_NO;
  }
  MHD_add_response_header(response, "Content-Type", r.content_type.c_str());
  if (state.draining) MHD_add_response_header(response, "Connection", "close");
  if (r.status == 401) MHD_add_response_header(response, "WWW-Authenticate", "Bearer");
  {
    std::lock_guard<std::mutex> lock(watch_mutex);
    if (r.entry != nullptr) r.entry->responding = true;
  }
  r.handled = true;
  const MHD_Result result = MHD_queue_response(c, static_cast<unsigned>(r.status), response);
  MHD_destroy_response(response);
  return result;
}

MHD_Result http_impl::queue_error(MHD_Connection *c, const request_ptr &r, int status,
                                  const std::string &message, const std::string &param) {
  {
    std::lock_guard<std::mutex> lock(r->mutex);
    r->set_error(status, message, param);
  }
  return queue(c, r);
}

// The response's bytes, as the worker makes them. With none at hand the
// connection waits (suspended) until the worker wakes it.
ssize_t http_impl::read_body(void *cls, uint64_t, char *buf, size_t max) {
  http_request &r = **static_cast<request_ptr *>(cls);
  std::lock_guard<std::mutex> lock(r.mutex);
  if (r.ahead() == 0) {
    if (r.finished)
      return r.failed ? MHD_CONTENT_READER_END_WITH_ERROR : MHD_CONTENT_READER_END_OF_STREAM;
    r.suspended = true;
    MHD_suspend_connection(r.connection);
    return 0;
  }
  const std::size_t n = std::min(max, r.ahead());
  std::memcpy(buf, r.pending.data() + r.offset, n);
  r.offset += n;
  if (r.offset >= 64 * 1024 || r.offset == r.pending.size()) {
    r.pending.erase(0, r.offset);
    r.offset = 0;
  }
  r.taken.notify_all();
  return static_cast<ssize_t>(n);
}

void http_impl::free_body(void *cls) { delete static_cast<request_ptr *>(cls); }

void http_impl::on_completed(void *cls, MHD_Connection *, void **con_cls,
                             MHD_RequestTerminationCode toe) {
  auto &self = *static_cast<http_impl *>(cls);
  auto *holder = static_cast<request_ptr *>(*con_cls);
  if (holder == nullptr) return;
  http_request &r = **holder;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.cancelled = true;
    if (toe == MHD_REQUEST_TERMINATED_COMPLETED_OK && !r.failed) ++self.state.served;
  }
  r.taken.notify_all();
  {
    // The next request on the connection has its own time.
    std::lock_guard<std::mutex> lock(self.watch_mutex);
    if (r.entry != nullptr) {
      r.entry->started = steady::now();
      r.entry->fresh = r.entry->in_request = r.entry->responding = false;
    }
  }
  delete holder;
  *con_cls = nullptr;
  --self.open;
}

MHD_Result http_impl::on_request(void *cls, MHD_Connection *c, const char *url, const char *method,
                                 const char *, const char *upload, size_t *upload_size,
                                 void **con_cls) {
  auto &self = *static_cast<http_impl *>(cls);
  const server_options &o = self.state.options;
  if (*con_cls == nullptr) {
    auto r = std::make_shared<http_request>();
    r->connection = c;
    const MHD_ConnectionInfo *info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (info != nullptr) r->entry = static_cast<connection_entry *>(info->socket_context);
    {
      // A fresh connection's time runs from its start; a request on a
      // connection kept open runs from its headers (the time between
      // requests is bounded too, from the last answer).
      std::lock_guard<std::mutex> lock(self.watch_mutex);
      steady::time_point started = steady::now();
      if (r->entry != nullptr) {
        if (r->entry->fresh) started = r->entry->started;
        r->entry->started = started;
        r->entry->in_request = true;
      }
      r->deadline = started + self.state.request_timeout();
    }
    *con_cls = new request_ptr(r);
    ++self.open;
    // Refused before the body is read, where the headers already tell.
    if (!o.token.empty()) {
      const char *auth = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Authorization");
      const std::string given = auth != nullptr ? auth : "";
      if (given.rfind("Bearer ", 0) != 0 || !token_matches(o.token, given.substr(7))) {
        return self.queue_error(c, r, 401, "a valid bearer token is needed");
      }
    }
    const char *length = MHD_lookup_connection_value(c, MHD_HEADER_KIND, "Content-Length");
    if (length != nullptr && std::strtoull(length, nullptr, 10) > o.max_body) {
      return self.queue_error(
          c, r, 413,
          "the body is larger than this server takes (" + std::to_string(o.max_body) + " bytes)");
    }
    return MHD_YES;
  }
  const request_ptr r = *static_cast<request_ptr *>(*con_cls);
  if (*upload_size != 0) {
    if (!r->handled) {
      if (r->body.size() + *upload_size > o.max_body) {
        r->too_large = true;
        r->body.clear();
      } else if (!r->too_large) {
        r->body.append(upload, *upload_size);
      }
    }
    *upload_size = 0;
    return MHD_YES;
  }
  if (r->handled) {
    // Woken by the worker: the response's head is known now.
    std::unique_lock<std::mutex> lock(r->mutex);
    if (!r->ready) {
      r->suspended = true;
      MHD_suspend_connection(c);
      return MHD_YES;
    }
    lock.unlock();
    r->handled = false;
    return self.queue(c, r);
  }
  return self.answer(c, r, url, method);
}

MHD_Result http_impl::answer(MHD_Connection *c, const request_ptr &r, const std::string &url,
                             const std::string &method) {
  const server_options &o = state.options;
  if (r->too_large) {
    return queue_error(
        c, r, 413,
        "the body is larger than this server takes (" + std::to_string(o.max_body) + " bytes)");
  }
  const bool get = method == "GET" || method == "HEAD";
  const auto json_reply = [&](const nlohmann::json &j) {
    {
      std::lock_guard<std::mutex> lock(r->mutex);
      r->content_type = "application/json";
      r->pending = j.dump() + "\n";
      r->size = r->pending.size();
      r->ready = r->finished = true;
    }
    return queue(c, r);
  };
  if (url == "/health") {
    if (!get) return queue_error(c, r, 405, "use GET");
    return json_reply({{"status", state.draining ? "draining" : "ok"},
                       {"version", version_string()},
                       {"ssml", ssml_available()},
                       {"speaking", state.slots.speaking()},
                       {"admitted", state.slots.admitted()},
                       {"max_requests", o.max_requests},
                       {"served", state.served.load()}});
  }
  const nlohmann::json model = {
      {"id", MODEL_NAME}, {"object", "model"}, {"created", 0}, {"owned_by", "parlanox"}};
  if (url == "/v1/models" || url == std::string("/v1/models/") + MODEL_NAME) {
    if (!get) return queue_error(c, r, 405, "use GET");
    if (url != "/v1/models") return json_reply(model);
    return json_reply({{"object", "list"}, {"data", {model}}});
  }
  if (url != "/v1/audio/speech") return queue_error(c, r, 404, "no such path: " + url);
  if (method != "POST") return queue_error(c, r, 405, "use POST");
  speech_request request;
  const request_error bad = parse_speech_request(r->body, o.max_text, &request);
  if (bad.status != 0) return queue_error(c, r, bad.status, bad.message, bad.param);
  if (request.ssml && !ssml_available()) {
    return queue_error(c, r, 400, "this server's reader does not read SSML", "input");
  }
  if (!state.slots.admit()) {
    return queue_error(c, r, 429,
                       "the server is busy: " + std::to_string(o.max_requests + o.max_queue) +
                           " requests are under way; try again");
  }
  // The worker owns the admission from here on.
  r->body.clear();
  r->handled = true;
  {
    std::lock_guard<std::mutex> lock(r->mutex);
    r->suspended = true;
    MHD_suspend_connection(c);
  }
  workers->run([this, r, request = std::move(request)] {
    {
      speaking_turn turn(state.slots, r->deadline);
      if (turn.held()) {
        speak(r, request);
      } else {
        std::lock_guard<std::mutex> lock(r->mutex);
        r->set_error(408, "the request waited past its time for the server to be free");
        r->wake();
      }
    }
    state.slots.leave();
  });
  return MHD_YES;
}

// Makes the audio of a request on a worker. WAV and PCM go out as each
// piece is made, their size known at once from a pass without audio, and
// Opus as it is encoded; FLAC, MP3 and JSON once complete.
void http_impl::speak(const request_ptr &r, const speech_request &request) {
  const audio_format format = request.format;
  const bool sized = format == audio_format::wav || format == audio_format::pcm;
  const bool streamed = sized || appends_only(format);
  const auto late = [&] { return steady::now() >= r->deadline; };
  const auto give_up = [&](int status, const std::string &message) {
    std::lock_guard<std::mutex> lock(r->mutex);
    if (!r->ready) {
      r->set_error(status, message);
    } else {
      r->finished = r->failed = true;
    }
    r->wake();
  };
  const auto too_slow = [&] {
    give_up(408, "the request took longer than this server allows (" +
                     std::to_string(state.options.request_timeout) + " s)");
  };

  std::unique_ptr<memory_encoder> encoder;
  if (format == audio_format::flac || format == audio_format::mp3 || format == audio_format::opus) {
    encoder = open_memory_encoder(format, request.sample_rate);
    if (encoder == nullptr) return give_up(500, "the encoder could not be started");
  }
  long long planned = 0;
  if (sized) {
    planned = planned_samples(request);
    if (planned < 0) return give_up(500, "the reader failed");
  }
  if (streamed) {
    std::lock_guard<std::mutex> lock(r->mutex);
    r->content_type = content_type(format);
    if (sized) {
      r->size = (format == audio_format::wav ? 44 : 0) + 2 * static_cast<std::uint64_t>(planned);
    }
    if (format == audio_format::wav) {
      const auto h = wav_header(static_cast<std::uint32_t>(2 * planned), request.sample_rate);
      r->pending.assign(reinterpret_cast<const char *>(h.data()), h.size());
    }
    r->ready = true;
    r->wake();
  }

  std::string whole;  // the JSON reply's WAV
  nlohmann::json events = nlohmann::json::array();
  bool cancelled = false;
  const chunk_sink sink = [&](const parlanox_reader_chunk &c) {
    if (late()) return false;
    {
      // A client gone away gets nothing more made for it, whatever the format.
      std::lock_guard<std::mutex> lock(r->mutex);
      cancelled = r->cancelled;
      if (cancelled) return false;
    }
    const auto count = static_cast<std::size_t>(c.sample_count);
    if (encoder != nullptr && !encoder->write(c.samples, count)) return false;
    if (format == audio_format::json) {
      append_pcm(&whole, c.samples, count);
      for (int i = 0; i < c.event_count; ++i) {
        events.push_back(event_json(c.events[i], request.sample_rate));
      }
    }
    if (!streamed) return true;
    std::unique_lock<std::mutex> lock(r->mutex);
    if (encoder != nullptr) {
      encoder->take(&r->pending);
    } else {
      append_pcm(&r->pending, c.samples, count);
    }
    r->wake();
    // A client that reads slowly holds this worker only until its time is up.
    r->taken.wait_until(lock, r->deadline, [&] { return r->cancelled || r->ahead() <= MAX_AHEAD; });
    cancelled = r->cancelled;
    return !cancelled && r->ahead() <= MAX_AHEAD;
  };
  speech_reading reading(request, true, sink);
  const int status = reading.ok() ? reading.push(request.text) : -1;
  const int finished = status == 0 ? reading.finish() : status;
  if (cancelled) return;
  if (finished != 0) return late() ? too_slow() : give_up(500, "the reader failed");
  std::string bytes;
  if (encoder != nullptr) {
    if (!encoder->finish(&bytes)) return give_up(500, "the encoder failed");
  } else if (format == audio_format::json) {
    const auto h = wav_header(static_cast<std::uint32_t>(whole.size()), request.sample_rate);
    const nlohmann::json reply = {
        {"format", "wav"},
        {"sample_rate", request.sample_rate},
        {"samples", reading.samples()},
        {"audio", base64(std::string(reinterpret_cast<const char *>(h.data()), h.size()) + whole)},
        {"events", events}};
    bytes = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  }
  std::lock_guard<std::mutex> lock(r->mutex);
  if (streamed) {
    r->pending += bytes;
    // The size sent first was the plan's; should the audio differ, the
    // client must not take a short or long body for a whole one.
    r->failed = sized && reading.samples() != planned;
  } else {
    r->content_type = content_type(format);
    r->pending = std::move(bytes);
    r->offset = 0;
    r->size = r->pending.size();
    r->ready = true;
  }
  r->finished = true;
  r->wake();
}

bool http_impl::start(std::string *error) {
  http_impl &s = *this;
  const server_options &o = s.state.options;
  listen_address where;
  if (!resolve_listen_address(o.address, o.http_port, &where, error)) return false;

  s.workers = std::make_unique<worker_pool>(o.max_requests);
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO | MHD_ALLOW_SUSPEND_RESUME |
                   MHD_USE_ITC | MHD_USE_ERROR_LOG;
  if (where.family == AF_INET6) flags |= MHD_USE_IPv6;
  const auto idle = static_cast<unsigned>(o.request_timeout + 0.999);
  s.daemon = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &http_impl::on_request, &s, MHD_OPTION_SOCK_ADDR, &where.address,
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(o.max_connections),
      MHD_OPTION_CONNECTION_TIMEOUT, idle, MHD_OPTION_NOTIFY_COMPLETED, &http_impl::on_completed,
      &s, MHD_OPTION_NOTIFY_CONNECTION, &http_impl::on_connection, &s, MHD_OPTION_END);
  if (s.daemon == nullptr) {
    *error = "cannot listen for HTTP on " + o.address + " port " + std::to_string(o.http_port);
    return false;
  }
  s.watch = std::thread([&s] { s.watch_loop(); });
  return true;
}

int http_impl::port() const {
  const MHD_DaemonInfo *info = MHD_get_daemon_info(this->daemon, MHD_DAEMON_INFO_BIND_PORT);
  return info != nullptr ? info->port : -1;
}

void http_impl::stop_accepting() {
  if (this->daemon == nullptr) return;
  // The listening socket is handed back to be closed: new connections are
  // then refused rather than left waiting.
  const MHD_socket listener = MHD_quiesce_daemon(this->daemon);
  if (listener != MHD_INVALID_SOCKET) close(listener);
}

int http_impl::open_requests() const { return this->open.load(); }

void http_impl::stop() {
  http_impl &s = *this;
  if (s.daemon == nullptr) return;
  // The workers finish first: what they still make goes nowhere.
  s.workers.reset();
  MHD_stop_daemon(s.daemon);
  s.daemon = nullptr;
  {
    std::lock_guard<std::mutex> lock(s.watch_mutex);
    s.stopping = true;
  }
  s.watch_stop.notify_all();
  s.watch.join();
}

std::unique_ptr<protocol_server> make_http_server(server_state &state) {
  return std::make_unique<http_impl>(state);
}

}  // namespace parlanox_server
