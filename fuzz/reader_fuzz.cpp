#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "console/reader.hpp"
#include "support/chunked_input.hpp"
#include "support/reference_reader.hpp"

// Each input is a plan of chunks, then the text:
//   byte 0        how many chunk sizes follow, modulo 8 (none: the text at once)
//   next bytes    the sizes, each one more than the byte, used in turn, again
//                 and again
//   the rest      the text the reader is given
// The reader reads the text over and over until it ends, and every read is
// checked against the reference: result, value stored, bytes taken.

namespace {

// Chunks of the sizes the plan gives, each copied to an allocation of its
// own, just large enough, so that the address sanitizer sees any read past a
// chunk or into one already let go.
struct feed : chunked_input {
  const std::uint8_t* sizes;
  std::size_t size_count;
  std::size_t next_size;
  std::unique_ptr<unsigned char[]> chunk;
};

[[noreturn]] void fail(const char* what, std::size_t at) {
  std::fprintf(stderr, "reader_fuzz: %s (read from offset %zu)\n", what, at);
  std::abort();
}

bool refill(input_window& in) {
  auto& f = static_cast<feed&>(in);
  if (f.next != f.end) {
    fail("refill called with bytes still waiting", f.handed);
  }
  if (f.size_count != 0) {
    f.chunk_size = std::size_t{f.sizes[f.next_size]} + 1;
    f.next_size = (f.next_size + 1) % f.size_count;
  }
  if (!refill_chunk(f)) {
    return false;
  }
  const auto size = static_cast<std::size_t>(f.end - f.next);
  f.chunk = std::make_unique<unsigned char[]>(size);
  std::memcpy(f.chunk.get(), f.next, size);
  f.next = f.chunk.get();
  f.end = f.next + size;
  return true;
}

// What one read made of the text, as the reader or the reference tells it.
struct read_result {
  int result;
  std::int32_t value;
  std::size_t consumed;
};

// Never a value the reader could leave by accident.
constexpr std::int32_t untouched = 0x5eed5eed;

void print_read(const char* who, const read_result& r) {
  std::fprintf(stderr, "  %-10s result %d, ", who, r.result);
  if (r.value == untouched) {
    std::fprintf(stderr, "value untouched");
  } else {
    std::fprintf(stderr, "value %d", static_cast<int>(r.value));
  }
  std::fprintf(stderr, ", %zu bytes taken\n", r.consumed);
}

// The reader and the plain reference read the text differently: either may
// be wrong, so both are told, with the text they read.
[[noreturn]] void disagree(const char* on, std::string_view text, std::size_t at,
                           const read_result& reader, const read_result& reference) {
  std::fprintf(stderr,
               "reader_fuzz: the reader and the reference differ in the %s, reading from offset "
               "%zu of %zu\n",
               on, at, text.size());
  print_read("reader:", reader);
  print_read("reference:", reference);
  std::fprintf(stderr, "  the text from there:");
  for (const char c : text.substr(at, 64)) {
    std::fprintf(stderr, " %02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
  }
  std::fprintf(stderr, "%s\n", text.size() - at > 64 ? " ..." : "");
  std::abort();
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
  const std::string_view text(reinterpret_cast<const char*>(data) + text_start, size - text_start);
  // Without a plan, the text at once.
  feed f{chunks_of(text, text.size()), data + 1, size_count, 0, nullptr};
  f.refill = refill;

  std::size_t at = 0;
  for (;;) {
    const reference_read expected = reference_scan(f.text, at);
    std::int32_t value = untouched;
    const int result = scan_decimal(f, value);
    const std::size_t now = bytes_taken(f);
    const read_result reader{result, value, now - at};
    const read_result reference{expected.result,
                                expected.result == scan_converted ? expected.value : untouched,
                                expected.consumed};
    if (reader.result != reference.result) {
      disagree("result", f.text, at, reader, reference);
    }
    if (reader.value != reference.value) {
      disagree("value stored", f.text, at, reader, reference);
    }
    if (reader.consumed != reference.consumed) {
      disagree("bytes taken", f.text, at, reader, reference);
    }
    // A read that took nothing and found no number would find the same again.
    if (result == scan_end || (result == scan_no_number && now == at)) {
      break;
    }
    at = now;
  }
  return 0;
}
