#pragma once

#include <cstdint>

// A window on buffered input: the bytes from next up to end have arrived but
// have not been taken yet.
struct input_window {
  const unsigned char* next;
  const unsigned char* end;
  // Called when the window is empty. Points the window at new bytes and
  // returns true, or returns false at the end of input or on a read error.
  bool (*refill)(input_window& in);
};

// What scan_decimal returns, in the manner of scanf.
constexpr int scan_converted = 1;
constexpr int scan_no_number = 0;
constexpr int scan_end = -1;

// Reads one decimal integer as scanf's "%d" does: skips white space, takes an
// optional sign and the longest run of digits after it, and leaves the rest
// in the input. A number beyond the 32-bit range saturates at its bounds, so
// it still compares truthfully. Returns scan_converted and sets value;
// scan_no_number when something other than white space came first that does
// not start a number; scan_end when the input ended or failed before
// anything but white space. In both failing cases value is left as it was.
int scan_decimal(input_window& in, std::int32_t& value);
