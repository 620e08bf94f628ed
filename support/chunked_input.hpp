#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/reader.hpp"

// Input held in memory and handed to the reader a chunk at a time, so that
// numbers and white space fall across refills. Shared by the reader's tests,
// its benchmark and its fuzzer.
struct chunked_input : input_window {
  std::string_view text;
  // The size of the next chunk, at least 1; the last one may be shorter.
  std::size_t chunk_size;
  // How much of text has been handed to the reader.
  std::size_t handed;
};

// Points the window at the next chunk of text, straight into it; false once
// all of it has been handed over. A caller that wants more, such as chunks of
// changing sizes or each chunk copied to an allocation of its own, sets refill
// to a function of its own that calls this one.
inline bool refill_chunk(input_window& window) {
  auto& in = static_cast<chunked_input&>(window);
  if (in.handed == in.text.size()) {
    return false;
  }
  const std::size_t size = std::min(in.chunk_size, in.text.size() - in.handed);
  in.next = reinterpret_cast<const unsigned char*>(in.text.data()) + in.handed;
  in.end = in.next + size;
  in.handed += size;
  return true;
}

// text in chunks of chunk_size, with nothing handed over yet.
inline chunked_input chunks_of(std::string_view text, std::size_t chunk_size) {
  return {{nullptr, nullptr, refill_chunk}, text, chunk_size, 0};
}

// How far into the text the reader has come: what was handed over less what
// still waits in the window.
inline std::size_t bytes_taken(const chunked_input& in) {
  return in.handed - static_cast<std::size_t>(in.end - in.next);
}
