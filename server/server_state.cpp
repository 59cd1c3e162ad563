/*
 * Turns an address and port into a socket address for a listener, and compares tokens without
 * stopping at the first difference.
 */
#include "server_state.h"

#include <netdb.h>

#include <cstring>

namespace parlanox_server {

bool resolve_listen_address(const std::string &address, int port, listen_address *out,
                            std::string *error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST rules out a name lookup, so "localhost" is refused.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo *found = nullptr;
  if (getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 ||
      found == nullptr) {
    *error = "not a numeric address: " + address;
    return false;
  }
  // Copies the first result, because freeaddrinfo releases the list.
  std::memcpy(&out->address, found->ai_addr, found->ai_addrlen);
  out->size = found->ai_addrlen;
  out->family = found->ai_family;
  freeaddrinfo(found);
  return true;
}

bool token_matches(const std::string &expected, const std::string &given) {
  unsigned char diff = expected.size() == given.size() ? 0 : 1;
  // Runs over all of expected, with 0 standing in past the end of given.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    diff |= static_cast<unsigned char>(expected[i] ^ (i < given.size() ? given[i] : 0));
  }
  return diff == 0;
}

}  // namespace parlanox_server
