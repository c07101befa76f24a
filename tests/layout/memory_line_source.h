#pragma once

// A text in memory read as the file class reads a file: lines end at LF, CR LF or CR, a line
// longer than `piece` bytes comes in pieces of about that many (never inside a UTF-8 character),
// a read past the end gives the end report. For the index's tests and fuzzing.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "layout/page_index_build.h"

class MemoryLineSource : public layout::LineSource {
 public:
  MemoryLineSource(std::shared_ptr<const std::string> text, size_t piece)
      : text_(std::move(text)), piece_(std::max<size_t>(piece, 1)) {}

  bool CutsAtLineFeeds() override { return true; }
  int64_t Length() override { return static_cast<int64_t>(text_->size()); }
  void Seek(int64_t offset) override {
    at_ = static_cast<size_t>(offset);
    line_end_ = std::string::npos;
  }
  int64_t Position() override { return static_cast<int64_t>(at_); }
  bool AtEnd() override { return at_ >= text_->size(); }
  void Read(layout::LineRead& read) override {
    const std::string& text = *text_;
    read.text.clear();
    read.goes_on = false;
    read.end_marker = AtEnd();
    if (read.end_marker) {
      read.text = "$EOF";
      read.more_follows = false;
      return;
    }
    // The end of the line is found once for all its pieces: looked for again from every piece,
    // a long line in small pieces took time growing with its length squared.
    if (line_end_ == std::string::npos || line_end_ < at_) {
      line_end_ = at_;
      while (line_end_ < text.size() && text[line_end_] != '\n' && text[line_end_] != '\r')
        ++line_end_;
    }
    const size_t end = line_end_;
    size_t taken = std::min(end - at_, piece_);
    while (at_ + taken < end && (static_cast<unsigned char>(text[at_ + taken]) & 0xC0) == 0x80)
      ++taken;
    read.text.assign(text, at_, taken);
    at_ += taken;
    if (at_ < end) {
      read.goes_on = true;
    } else if (at_ < text.size()) {
      at_ += text.compare(at_, 2, "\r\n") == 0 ? 2 : 1;  // the line end
    }
    read.more_follows = !AtEnd();
  }
  int64_t AfterLineFeed(int64_t from, int64_t to) override {
    const size_t found = text_->find('\n', static_cast<size_t>(from));
    return found == std::string::npos || found >= static_cast<size_t>(to)
               ? -1
               : static_cast<int64_t>(found) + 1;
  }

 private:
  std::shared_ptr<const std::string> text_;
  size_t piece_;
  size_t at_ = 0;
  size_t line_end_ = std::string::npos;  // of the line read last, while its pieces are read
};
