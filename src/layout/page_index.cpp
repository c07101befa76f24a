/*
 * Records where each page begins while a layout runs, and uses that record to lay out a single
 * page again. BeforeLine notes an offset and resume point, and AfterLine turns them into one start
 * for each page begun since, so the two must bracket each line. An index continued after base_
 * pages holds only later starts, which Append joins to the earlier ones. LayOutIndexedPage resumes
 * from a start and runs FeedLines until the wanted page comes out.
 */
#include "layout/page_index.h"

namespace layout {

void PageIndex::BeforeLine(int64_t offset, const PageLayout& layout) {
  before_.reset();
  if (const auto point = layout.ResumableHere()) before_ = Start{offset, *point};
}

void PageIndex::AfterLine(const PageLayout& layout) {
  for (int32_t page = Pages() + 1; page <= layout.PagesBegun(); ++page) {
    // If a line begins pages 5 and 6 and its resume point has pages_before 4, page 5 gets that
    // point; page 6 fails the test and copies page 5's start.
    if (before_ && before_->point.pages_before == page - 1)
      starts_.push_back(*before_);  // the page begins with the line
    else if (!starts_.empty())
      starts_.push_back(starts_.back());  // inside the line: from where the page before began
    else if (base_ > 0)
      starts_.push_back(Start{kAsPageBefore, {}});  // which another index holds
    else
      starts_.push_back(Start{0, {page - 1, false}});  // an empty text's page, from nothing
    if (page == 1) body_top_ = layout.BodyTop();
  }
  before_.reset();
}

void PageIndex::Clear() {
  starts_.clear();
  before_.reset();
  body_top_ = 0;
  base_ = 0;
}

void PageIndex::ContinueAfter(int32_t pages) {
  Clear();
  base_ = pages;
}

std::vector<PageIndex::Start> PageIndex::StartsAfter(int32_t pages) const {
  // With base_ 10 and 4 starts held, asking for those after page 12 skips 2 and gives pages 13 and
  // 14.
  if (pages < base_ || pages >= Pages()) return {};
  return std::vector<Start>(starts_.begin() + (pages - base_), starts_.end());
}

void PageIndex::Append(const std::vector<Start>& starts, double body_top) {
  if (starts_.empty() && !starts.empty()) body_top_ = body_top;
  for (const Start& start : starts) {
    if (start.offset == kAsPageBefore && !starts_.empty())
      starts_.push_back(starts_.back());
    else
      starts_.push_back(start);
  }
}

void FeedLines(PageLayout& layout, const NextLine& next,
               const std::function<bool(Page&)>& page_done) {
  LineRead read;
  while (next(read)) {
    layout.AddLine(read.text, read.end_marker, read.more_follows, read.goes_on);
    while (std::optional<Page> page = layout.TakeFinishedPage())
      if (!page_done(*page)) return;
    if (read.end_marker || !read.more_follows) break;
  }
  layout.Finish();
  while (std::optional<Page> page = layout.TakeFinishedPage())
    if (!page_done(*page)) return;
}

std::optional<Page> LayOutIndexedPage(PageLayout& fresh, const PageIndex& index, int32_t number,
                                      const NextLine& next) {
  if (number < 1 || number > index.Pages()) return std::nullopt;
  fresh.Resume(index.StartOf(number).point, index.BodyTop());
  fresh.SetFirstKeptPage(number);
  std::optional<Page> found;
  FeedLines(fresh, next, [&](Page& page) {
    // An earlier page is passed over; a later one ends the search with nothing found.
    if (page.number != number) return page.number < number;
    found = std::move(page);
    return false;
  });
  return found;
}

}  // namespace layout
