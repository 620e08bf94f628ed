#include "markup.hpp"

#include <optional>
#include <utility>

#include "document_text.hpp"
#include "roff.hpp"

namespace {

// The blocks and the prose between them, as the lines of a document come.
class reading {
 public:
  void prose(std::string_view words) {
    paragraph_ += words;
    paragraph_ += '\n';
  }
  void end_paragraph() {
    if (!with_single_blanks(paragraph_).empty()) {
      last_paragraph_ = paragraph_;
    }
    paragraph_.clear();
  }
  void start_block(std::size_t line) {
    end_paragraph();
    open_ = block{line, {}, with_single_blanks(last_paragraph_)};
  }
  void end_block() {
    blocks_.push_back(*open_);
    open_.reset();
    last_paragraph_.clear();
  }
  [[nodiscard]] bool in_block() const { return open_.has_value(); }
  void add(std::string line) { open_->lines.push_back(std::move(line)); }
  std::vector<block> done() {
    if (open_) {
      end_block();
    }
    return std::move(blocks_);
  }

 private:
  std::vector<block> blocks_;
  std::string paragraph_;
  std::string last_paragraph_;
  std::optional<block> open_;
};

void read_roff(reading& r, std::string_view line, std::size_t number) {
  const std::string_view request = roff_request(line);
  const std::optional<std::string> font_text = roff_font_text(line);
  if (request == "\\\"") {
    return;
  }
  if (request == "EX") {
    r.start_block(number + 1);
  } else if (request == "EE") {
    if (r.in_block()) {
      r.end_block();
    }
  } else if (r.in_block()) {
    r.add(request.empty() ? roff_text(line) : font_text ? *font_text : std::string(line));
  } else if (request.empty()) {
    r.prose(roff_text(line));
  } else if (font_text) {
    r.prose(*font_text);
  } else {
    r.end_paragraph();
  }
}

void read_markdown(reading& r, std::string_view line, std::size_t number) {
  if (trimmed(line).starts_with("```") || trimmed(line).starts_with("~~~")) {
    if (r.in_block()) {
      r.end_block();
    } else {
      r.start_block(number + 1);
    }
  } else if (r.in_block()) {
    r.add(std::string(line));
  } else if (trimmed(line).empty() || trimmed(line).starts_with('#')) {
    r.end_paragraph();
  } else {
    r.prose(line);
  }
}

void read_plain(reading& r, std::string_view line, std::size_t number) {
  if (!trimmed(line).empty() && (line.starts_with("    ") || line.starts_with('\t'))) {
    if (!r.in_block()) {
      r.start_block(number);
    }
    r.add(std::string(line));
    return;
  }
  if (r.in_block()) {
    r.end_block();
  }
  if (trimmed(line).empty()) {
    r.end_paragraph();
  } else {
    r.prose(line);
  }
}

}  // namespace

std::vector<block> blocks_of(std::string_view text, markup kind) {
  reading r;
  std::size_t number = 0;
  for (const std::string_view line : raw_lines(text)) {
    ++number;
    switch (kind) {
      case markup::roff:
        read_roff(r, line, number);
        break;
      case markup::markdown:
        read_markdown(r, line, number);
        break;
      case markup::plain:
        read_plain(r, line, number);
        break;
    }
  }
  return r.done();
}
