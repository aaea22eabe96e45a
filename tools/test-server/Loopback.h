#pragma once

#include <cstdint>

// A listening TCP socket on 127.0.0.1 at `port` (0: any free port), for the
// test server and its catalogue site. Returns the socket and sets `bound` to
// the port it got; throws std::runtime_error when it cannot listen.
int ListenOnLoopback(std::uint16_t port, int backlog, std::uint16_t& bound);
