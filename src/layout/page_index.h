#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "layout/page_layout.h"

namespace layout {

// Where each page of a text begins, so that any page can be laid out again on its own, from the
// file, identical to the first time: per page the byte offset of a line and the layout's resume
// point before that line. A page that begins inside a line (a form feed, a wrapped line) goes
// back to the start of the page before it. A few bytes a page, whatever the text's size.
class PageIndex {
 public:
  struct Start {
    int64_t offset = 0;  // of the line the layout goes on from; kAsPageBefore: see Append
    PageLayout::ResumePoint point;
  };
  // A page begun inside a line whose page before is not in this index: where that one began.
  static constexpr int64_t kAsPageBefore = -1;

  // Around each line the indexing layout takes: its offset in the file and the layout before
  // it, then the layout after it (and after its Finish, at the end).
  void BeforeLine(int64_t offset, const PageLayout& layout);
  void AfterLine(const PageLayout& layout);

  int32_t Pages() const { return base_ + static_cast<int32_t>(starts_.size()); }
  const Start& StartOf(int32_t page_number) const { return starts_.at(page_number - 1 - base_); }
  double BodyTop() const { return body_top_; }
  void Clear();
  // Empties the index for the pages after the first `pages`, which another index holds: a part
  // of a text indexed on its own, from a layout that goes on after those pages.
  void ContinueAfter(int32_t pages);
  const std::vector<Start>& Starts() const { return starts_; }

  // The starts of the pages after the first `pages`, and those starts added to another index:
  // an index made on one thread is handed on to another so, as it grows, and the parts of a text
  // indexed apart are joined so (a start kAsPageBefore becomes the start of the page before).
  std::vector<Start> StartsAfter(int32_t pages) const;
  void Append(const std::vector<Start>& starts, double body_top);

 private:
  std::vector<Start> starts_;
  std::optional<Start> before_;
  double body_top_ = 0;
  int32_t base_ = 0;  // pages before the first start held
};

// What one read of the text gave a layout.
struct LineRead {
  std::string text;           // a line, or a piece of one
  bool end_marker = false;    // the reader's end report instead of a line
  bool more_follows = false;  // the text is not at its end after it
  bool goes_on = false;       // a piece: its line goes on in the next read
};

// The next line of the text for a layout: false when the text has ended before it.
using NextLine = std::function<bool(LineRead& read)>;

// Feeds the lines of a text to the layout until it ends, as the page view and the print job feed
// it; `page_done` hears of each finished page and returns false to stop. The pages finished.
void FeedLines(PageLayout& layout, const NextLine& next,
               const std::function<bool(Page&)>& page_done);

// Page `number` laid out again by `fresh` (a new layout with the spec and measure the index
// was made with), from lines read from the index's offset of that page on. nullopt when the text
// ends before it: the text is no longer the one indexed.
std::optional<Page> LayOutIndexedPage(PageLayout& fresh, const PageIndex& index, int32_t number,
                                      const NextLine& next);

}  // namespace layout
