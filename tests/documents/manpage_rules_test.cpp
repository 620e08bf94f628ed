// The rules of reading a guess that the manual page states, each read from the page and held to
// the game's reader: the white space it skips, the signs and digits of a number, leading zeros,
// what it leaves for the next guess, what ends a game, and the bounds of a guess.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "console/reader.hpp"
#include "document_text.hpp"
#include "roff.hpp"
#include "support/chunked_input.hpp"

namespace {

// The page's words, read once.
const std::string& page_words() {
  static const std::string words = [] {
    const std::optional<std::string> page = read_document(GUESS_MANPAGE);
    return page ? roff_words(*page) : std::string();
  }();
  return words;
}

struct game_read {
  int result;
  std::int32_t value;
  std::size_t taken;  // bytes, from where the read began
};

// Every read that the game's reader makes of text, up to the end or the first that finds no
// number.
std::vector<game_read> reads_of(std::string_view text) {
  chunked_input in = chunks_of(text, text.size() + 1);
  std::vector<game_read> reads;
  for (std::size_t at = 0;;) {
    std::int32_t value = 0;
    const int result = scan_decimal(in, value);
    reads.push_back({result, value, bytes_taken(in) - at});
    at = bytes_taken(in);
    if (result != scan_converted) {
      return reads;
    }
  }
}

// What the reads were, as "10 (3 bytes), no number (2 bytes)".
std::string told(const std::vector<game_read>& reads) {
  std::string text;
  for (const game_read& r : reads) {
    text += text.empty() ? "" : ", ";
    text += r.result == scan_converted ? std::to_string(r.value)
            : r.result == scan_end     ? "the end"
                                       : "no number";
    text += " (" + std::to_string(r.taken) + (r.taken == 1 ? " byte)" : " bytes)");
  }
  return text;
}

// What the game's reader makes of text, for a failure: its reads, after the text shown with its
// escapes.
std::string reading_of(std::string_view text) {
  return "the game's reader makes of " + testing::PrintToString(std::string(text)) + ": " +
         told(reads_of(text));
}

bool converts_to(std::string_view text, std::int32_t value) {
  const std::vector<game_read> reads = reads_of(text);
  return reads.front().result == scan_converted && reads.front().value == value;
}

// The items of a list in prose: "q or abc", "0, -4 or 99", "tabs and form feeds".
std::vector<std::string> items_of(std::string text) {
  static const std::regex joins(R"(, and |, or |, | and | or )");
  text = std::regex_replace(text, joins, "\n");
  std::vector<std::string> items;
  for (const std::string_view item : raw_lines(text)) {
    items.emplace_back(trimmed(item));
  }
  return items;
}

// The character that the page's name of it means, as "tabs" or "a line break"; nothing for a
// name the test cannot tell.
std::optional<char> named_character(std::string name) {
  constexpr struct {
    std::string_view name;
    char c;
  } names[] = {{"blank", ' '},
               {"space", ' '},
               {"tab", '\t'},
               {"line break", '\n'},
               {"newline", '\n'},
               {"line feed", '\n'},
               {"carriage return", '\r'},
               {"vertical tab", '\v'},
               {"form feed", '\f'}};
  if (name.ends_with('s')) {
    name.pop_back();
  }
  for (const auto& [known, c] : names) {
    if (name == known) {
      return c;
    }
  }
  return std::nullopt;
}

std::string shown(char c) { return testing::PrintToString(std::string(1, c)); }

// Whether the game's reader takes c as a sign: before a digit it starts a number, and apart from
// one it does not.
bool is_sign(char c) {
  return reads_of(std::string(1, c) + "7").front().result == scan_converted &&
         reads_of(std::string(1, c) + " 7").front().result != scan_converted &&
         !std::isdigit(static_cast<unsigned char>(c));
}

// Each check says where the game's reader differs from what the page states in match; empty
// when it keeps to it.

std::string white_space_is_skipped(const std::smatch& match) {
  std::string named;
  for (const std::string& name : items_of(match[1].str())) {
    const std::optional<char> c = named_character(name);
    if (!c) {
      return "the test cannot tell which character \"" + name + "\" is";
    }
    named += *c;
  }
  std::string failures;
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (std::isdigit(byte) != 0 || is_sign(c)) {
      continue;
    }
    const bool skipped = converts_to(std::string(1, c) + "7", 7);
    if (skipped != (named.find(c) != std::string::npos)) {
      failures += std::string(failures.empty() ? "" : "; ") +
                  (skipped ? "the page does not name " : "the page names ") + shown(c) +
                  ", which the game's reader " + (skipped ? "skips" : "does not skip") +
                  " before a number: " + reading_of(std::string(1, c) + "7");
    }
  }
  return failures;
}

std::string empty_line_is_no_guess(const std::smatch& /*match*/) {
  for (const std::string_view text : {"\n", "\n\n\n"}) {
    if (reads_of(text).front().result != scan_end) {
      return "an empty line ends the reading as no number would: " + reading_of(text);
    }
  }
  return converts_to("\n\n7", 7) ? "" : reading_of("\n\n7");
}

std::string signs_start_a_number(const std::smatch& match) {
  std::string named;
  std::string failures;
  const auto fault = [&failures](const std::string& failure) {
    failures += (failures.empty() ? "" : "; ") + failure;
  };
  for (const std::string& sign : items_of(match[1].str())) {
    if (sign.size() != 1) {
      fault("the sign \"" + sign + "\" is not one character");
      continue;
    }
    named += sign;
    const std::int32_t value = sign == "-" ? -7 : 7;
    if (!converts_to(sign + "7", value) || reads_of(sign + "7").front().taken != 2) {
      fault("the sign " + sign + " before 7 is not " + std::to_string(value) + ": " +
            reading_of(sign + "7"));
    }
    // One or more digits follow it, directly.
    for (const std::string& alone : {sign, sign + " 7", sign + sign + "7"}) {
      if (reads_of(alone).front().result == scan_converted) {
        fault("a sign without digits right after it is a number: " + reading_of(alone));
      }
    }
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (is_sign(c) && named.find(c) == std::string::npos) {
      fault("the game's reader takes " + shown(c) +
            " for a sign: " + reading_of(std::string(1, c) + "7"));
    }
  }
  return converts_to("7", 7) ? failures : reading_of("7") + ": the sign is not optional";
}

std::string leading_zeros_change_nothing(const std::smatch& match) {
  const std::string text = match[1].str();
  const std::vector<game_read> reads = reads_of(text);
  if (reads.front().result == scan_converted && reads.front().taken == text.size() &&
      std::to_string(reads.front().value) == match[2].str()) {
    return "";
  }
  return reading_of(text);
}

std::string what_follows_stays(const std::smatch& /*match*/) {
  const std::vector<game_read> reads = reads_of("12abc");
  if (reads.size() == 2 && reads[0].value == 12 && reads[0].taken == 2 &&
      reads[1].result == scan_no_number && reads[1].taken == 0) {
    return "";
  }
  return "the letters after 12 are not left in the input, whole: " + reading_of("12abc");
}

std::string several_guesses_on_a_line(const std::smatch& /*match*/) {
  const std::vector<game_read> reads = reads_of("3 7\t12\n");
  if (reads.size() == 4 && reads[0].value == 3 && reads[1].value == 7 && reads[2].value == 12 &&
      reads[3].result == scan_end) {
    return "";
  }
  return reading_of("3 7\t12\n");
}

std::string input_end_ends_the_game(const std::smatch& /*match*/) {
  for (const std::string_view text : {"", " \t\n"}) {
    if (reads_of(text).front().result != scan_end) {
      return reading_of(text);
    }
  }
  return "";
}

std::string no_number_ends_the_game(const std::smatch& match) {
  std::string failures;
  for (const std::string& text : items_of(match[1].str())) {
    for (const std::string& after_blanks : {text, " \n" + text}) {
      if (reads_of(after_blanks).front().result != scan_no_number) {
        failures += (failures.empty() ? "" : "; ") + text + " is no example of what is not a " +
                    "number: " + reading_of(after_blanks);
      }
    }
  }
  return failures;
}

std::string guess_then_letters(const std::smatch& match) {
  const std::string text = match[1].str();
  const std::size_t letters = text.find_first_not_of("+-0123456789");
  const std::vector<game_read> reads = reads_of(text);
  if (letters == 0 || letters == std::string::npos ||
      !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(letters), text.end(),
                   [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
    return text + " is no guess followed by letters";
  }
  if (reads.size() == 2 && converts_to(text.substr(0, letters), reads[0].value) &&
      reads[0].result == scan_converted && reads[0].taken == letters &&
      reads[1].result == scan_no_number) {
    return "";
  }
  return "the guess is not answered and then the letters read as no number: " + reading_of(text);
}

std::string numbers_outside_the_range(const std::smatch& match) {
  std::string failures;
  for (const std::string& number : items_of(match[1].str())) {
    const std::vector<game_read> reads = reads_of(number);
    if (reads.front().result != scan_converted || std::to_string(reads.front().value) != number) {
      failures += (failures.empty() ? "" : "; ") + reading_of(number);
    }
  }
  return failures;
}

struct rule {
  const char* what;
  // The page's statement of it, over its words.
  const char* statement;
  std::string (*check)(const std::smatch& match);
};

const rule rules[] = {
    {"what white space is skipped", R"(White space \(([^)]*)\) before a number is skipped)",
     white_space_is_skipped},
    {"that an empty line is no guess", R"(An empty line is therefore not a guess)",
     empty_line_is_no_guess},
    {"what a number is",
     R"(A number is an optional (.+?) sign followed by one or more decimal digits)",
     signs_start_a_number},
    {"what leading zeros make", R"(\b(0[0-9]+) is ([-+]?[0-9]+)\b)", leading_zeros_change_nothing},
    {"what is left after a number",
     R"(Whatever follows the last digit stays in the input for the next guess)",
     what_follows_stays},
    {"that a line may hold several guesses",
     R"(A line may thus hold several guesses, separated by blanks, and each of them is answered)",
     several_guesses_on_a_line},
    {"that the end of the input ends the game", R"(The game ends when [^.]*\bthe input ends\b)",
     input_end_ends_the_game},
    {"what else ends the game",
     R"(the next characters after white space are not a number, such as (.+?)\. )",
     no_number_ends_the_game},
    {"what letters right after a guess do",
     R"(A guess followed directly by letters, as in ([^ ,]+), is answered first, and the letters then end the game)",
     guess_then_letters},
    {"that numbers outside the range are guesses",
     R"(Numbers outside the range, such as (.+?), are answered like any other)",
     numbers_outside_the_range},
};

TEST(ManualPage, StatesTheRulesOfReadingAGuess) {
  const std::string& words = page_words();
  ASSERT_FALSE(words.empty()) << "cannot read the manual page " << GUESS_MANPAGE;
  for (const rule& r : rules) {
    SCOPED_TRACE(r.what);
    const std::regex statement(r.statement);
    bool stated = false;
    for (std::sregex_iterator it(words.begin(), words.end(), statement), end; it != end; ++it) {
      stated = true;
      EXPECT_EQ(r.check(*it), "") << GUESS_MANPAGE << " says \"" << it->str() << "\"";
    }
    EXPECT_TRUE(stated) << GUESS_MANPAGE << " no longer states " << r.what
                        << " in words the test reads: /" << r.statement << "/";
  }
}

// The number that the game's reader makes of text.
std::int32_t read_as_the_game_does(std::string_view text) {
  const game_read first = reads_of(text).front();
  EXPECT_EQ(first.result, scan_converted) << "reading " << text;
  return first.value;
}

// The page says that a number beyond the range of an N-bit signed integer counts as the nearest
// bound, and names the bounds. Each is what the game's reader makes of itself, of the number one
// beyond it and of one far beyond, and they are the bounds of N bits.
TEST(ManualPage, StatesTheBoundsOfAGuess) {
  const std::string& words = page_words();
  ASSERT_FALSE(words.empty()) << "cannot read the manual page " << GUESS_MANPAGE;
  std::vector<long long> lows;
  std::vector<long long> highs;
  static const std::regex bound(R"([-+]?[0-9]{6,18})");
  for (std::sregex_iterator it(words.begin(), words.end(), bound), end; it != end; ++it) {
    const long long number = std::stoll(it->str());
    (number < 0 ? lows : highs).push_back(number);
  }
  ASSERT_FALSE(lows.empty()) << GUESS_MANPAGE << " names no lower bound of a guess";
  ASSERT_FALSE(highs.empty()) << GUESS_MANPAGE << " names no upper bound of a guess";
  const struct {
    const std::vector<long long>& stated;
    const char* which;
    int toward;
  } sides[] = {{lows, "lower", -1}, {highs, "upper", 1}};
  for (const auto& [stated, which, toward] : sides) {
    for (const long long number : stated) {
      const struct {
        std::string text;
        const char* what;
      } reads[] = {
          {std::to_string(number), "itself"},
          {std::to_string(number + toward), "one beyond it"},
          {toward < 0 ? "-99999999999999999999" : "99999999999999999999", "far beyond it"}};
      for (const auto& [text, what] : reads) {
        EXPECT_EQ(read_as_the_game_does(text), number)
            << GUESS_MANPAGE << " gives " << number << " as the " << which
            << " bound of a guess; the game reads " << text << " (" << what << ") as "
            << read_as_the_game_does(text);
      }
    }
  }
  static const std::regex width(R"(([0-9]+)-bit)");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(words, match, width))
      << GUESS_MANPAGE << " does not say how wide a guess can be, as in \"32-bit\"";
  const int bits = std::stoi(match[1].str());
  ASSERT_TRUE(bits >= 2 && bits <= 63) << GUESS_MANPAGE << " says " << match[0];
  const long long top = (1LL << (bits - 1)) - 1;
  for (const long long number : lows) {
    EXPECT_EQ(number, -top - 1) << GUESS_MANPAGE << " gives " << number
                                << " as the lower bound of a " << match[0] << " signed integer";
  }
  for (const long long number : highs) {
    EXPECT_EQ(number, top) << GUESS_MANPAGE << " gives " << number << " as the upper bound of a "
                           << match[0] << " signed integer";
  }
}

}  // namespace
