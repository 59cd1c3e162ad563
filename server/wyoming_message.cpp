/*
 * Cuts a stream of bytes into Wyoming messages and builds the bytes of outgoing ones. next works
 * in two stages: it parses and removes the header line, then waits until the extra data and
 * payload it announced are all in the buffer. have_header_, pending_ and the two lengths carry the
 * state between calls, so a message may arrive over many feeds. An error is final: every later
 * call to next returns it again.
 */
#include "wyoming_message.h"

#include <utility>

namespace parlanox_server {
namespace {

// The version of the protocol whose messages these are, as peers expect it
// in every header.
constexpr const char *PROTOCOL_VERSION = "1.5.4";

// A length field: absent is 0; anything but a non-negative integer is bad.
bool length_field(const nlohmann::json &header, const char *name, std::size_t *out) {
  const auto it = header.find(name);
  if (it == header.end() || it->is_null()) {
    *out = 0;
    return true;
  }
  // The JSON parser stores integers without a minus sign as unsigned, so -1, 1.5 and "12" are all
  // refused here.
  if (!it->is_number_unsigned()) return false;
  *out = it->get<std::size_t>();
  return true;
}

}  // namespace

// A non-empty error_ is what marks the reader as broken, so the reason given must never be empty.
wyoming_reader::status wyoming_reader::fail(std::string why) {
  error_ = std::move(why);
  buffer_.clear();
  return status::error;
}

wyoming_reader::status wyoming_reader::next(wyoming_message *out) {
  if (!error_.empty()) return status::error;
  if (!have_header_) {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
      // Checked without a newline too, or a peer that never ends its line could make the buffer
      // grow without bound.
      if (buffer_.size() > limits_.max_header) return fail("header line too long");
      return status::need_more;
    }
    if (end > limits_.max_header) return fail("header line too long");
    nlohmann::json header =
        nlohmann::json::parse(buffer_.begin(), buffer_.begin() + static_cast<long>(end), nullptr,
                              /*allow_exceptions=*/false);
    // The header and its newline go before the body is looked at, so the extra data starts at
    // offset 0 below.
    buffer_.erase(0, end + 1);
    if (header.is_discarded() || !header.is_object()) return fail("header is not a JSON object");
    const auto type = header.find("type");
    if (type == header.end() || !type->is_string()) return fail("header has no type");
    pending_ = wyoming_message{};
    pending_.type = type->get<std::string>();
    const auto data = header.find("data");
    if (data != header.end() && !data->is_null()) {
      if (!data->is_object()) return fail("data is not an object");
      pending_.data = std::move(*data);
    }
    if (!length_field(header, "data_length", &data_length_) ||
        !length_field(header, "payload_length", &payload_length_)) {
      return fail("bad data_length or payload_length");
    }
    // Each length is checked before the two are added, so the sum below cannot pass the two limits
    // together.
    if (data_length_ > limits_.max_data) return fail("data_length too large");
    if (payload_length_ > limits_.max_payload) return fail("payload_length too large");
    // Set only once the whole header is accepted; later calls then skip straight to the wait for
    // the body.
    have_header_ = true;
  }
  if (buffer_.size() < data_length_ + payload_length_) return status::need_more;
  if (data_length_ > 0) {
    nlohmann::json extra = nlohmann::json::parse(
        buffer_.begin(), buffer_.begin() + static_cast<long>(data_length_), nullptr, false);
    if (extra.is_discarded() || !extra.is_object()) return fail("extra data is not a JSON object");
    // Keys in the extra data win over the same keys in the header's "data"; the others are kept.
    for (auto &[key, value] : extra.items()) pending_.data[key] = std::move(value);
  }
  // With data_length 10 and payload_length 4, this takes bytes 10 to 13 and the erase removes 14.
  // What follows belongs to the next message and stays.
  pending_.payload.assign(buffer_, data_length_, payload_length_);
  buffer_.erase(0, data_length_ + payload_length_);
  have_header_ = false;
  *out = std::move(pending_);
  pending_ = wyoming_message{};
  return status::message;
}

std::string wyoming_encode(std::string_view type, const nlohmann::json &data,
                           std::string_view payload) {
  nlohmann::json header = {{"type", type}, {"data", data}, {"version", PROTOCOL_VERSION}};
  if (!payload.empty()) header["payload_length"] = payload.size();
  // Invalid UTF-8 in text that came from a peer is replaced, never thrown.
  std::string line = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // dump writes a single line and escapes newlines inside strings, so this newline is the only one
  // before the payload and marks the header's end.
  line += '\n';
  line.append(payload);
  return line;
}

}  // namespace parlanox_server
