#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "reader.hpp"
#include "reference_reader.hpp"

// Each input is a plan of chunks, then the text:
//   byte 0        how many chunk sizes follow, modulo 8 (none: the text at once)
//   next bytes    the sizes, each one more than the byte, used in turn, again
//                 and again
//   the rest      the text the reader is given
// The reader reads the text over and over until it ends, and every read is
// checked against the reference: result, value stored, bytes taken.

namespace {

struct feed {
  input_window in;
  std::string_view text;
  const std::uint8_t* sizes;
  std::size_t size_count;
  std::size_t next_size;
  std::size_t handed;
  // Each chunk has an allocation of its own, just large enough, so that the
  // address sanitizer sees any read past it or into one already let go.
  std::unique_ptr<unsigned char[]> chunk;
};

// libFuzzer runs one input at a time.
feed* current = nullptr;

[[noreturn]] void fail(const char* what, std::size_t at) {
  std::fprintf(stderr, "reader_fuzz: %s (read from offset %zu)\n", what, at);
  std::abort();
}

bool refill(input_window& in) {
  feed& f = *current;
  if (in.next != in.end) {
    fail("refill called with bytes still waiting", f.handed);
  }
  if (f.handed == f.text.size()) {
    return false;
  }
  std::size_t size = f.text.size() - f.handed;
  if (f.size_count != 0) {
    const std::size_t planned = std::size_t{f.sizes[f.next_size]} + 1;
    f.next_size = (f.next_size + 1) % f.size_count;
    size = planned < size ? planned : size;
  }
  f.chunk = std::make_unique<unsigned char[]>(size);
  std::memcpy(f.chunk.get(), f.text.data() + f.handed, size);
  f.handed += size;
  in.next = f.chunk.get();
  in.end = in.next + size;
  return true;
}

// How far into the text the reader has come.
std::size_t taken(const feed& f) {
  return f.handed - static_cast<std::size_t>(f.in.end - f.in.next);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  std::size_t size_count = data[0] % 8U;
  if (size_count > size - 1) {
    size_count = size - 1;
  }
  const std::size_t text_start = 1 + size_count;
  feed f{{nullptr, nullptr, refill},
         {reinterpret_cast<const char*>(data) + text_start, size - text_start},
         data + 1,
         size_count,
         0,
         0,
         nullptr};
  current = &f;

  std::size_t at = 0;
  for (;;) {
    const reference_read expected = reference_scan(f.text, at);
    // Never a value the reader could leave by accident.
    constexpr std::int32_t untouched = 0x5eed5eed;
    std::int32_t value = untouched;
    const int result = scan_decimal(f.in, value);
    const std::size_t now = taken(f);
    if (result != expected.result) {
      fail("result differs from the reference", at);
    }
    if (value != (result == scan_converted ? expected.value : untouched)) {
      fail("value differs from the reference", at);
    }
    if (now - at != expected.consumed) {
      fail("bytes taken differ from the reference", at);
    }
    // A read that took nothing and found no number would find the same again.
    if (result == scan_end || (result == scan_no_number && now == at)) {
      break;
    }
    at = now;
  }
  current = nullptr;
  return 0;
}
