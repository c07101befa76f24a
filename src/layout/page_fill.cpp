/*
 * Counts body slots and form feeds into columns and pages. The caller's FillState carries all
 * progress, and Pages begins and finishes the pages themselves. Take only marks a full last column
 * with break_pending; Ready, FormFeed or End closes that page later, so Ready must succeed before
 * each Take.
 */
#include "layout/page_fill.h"

#include <algorithm>

#include "layout/page_rules.h"

namespace layout {

bool PageFill::Open(FillState& state, Pages& pages) const {
  int32_t header = 0;
  // The state changes only once BeginPage agrees, so a refusal leaves the page count as it was.
  if (!pages.BeginPage(state.pages_begun + 1, header)) return false;
  ++state.pages_begun;
  state.open = true;
  state.break_pending = false;
  state.line_count = state.header_slots = header;
  state.column = 0;
  return true;
}

void PageFill::Close(FillState& state, Pages& pages) const {
  pages.FinishPage();
  state.open = false;
  state.break_pending = false;
}

bool PageFill::Ready(FillState& state, Pages& pages) const {
  if (state.break_pending) Close(state, pages);
  return state.open || Open(state, pages);
}

int64_t PageFill::Take(FillState& state, int64_t count, bool more_follows, Pages& pages) const {
  // The count before the column is full, checked after each: one at the least.
  const int64_t room = std::max<int64_t>(1, int64_t{lines_per_page_} - state.line_count);
  const int64_t taken = std::min(count, room);
  state.line_count += static_cast<int32_t>(taken);
  // With 60 lines per page, 2 header slots and 100 slots to place, 58 are taken; the other 42 go
  // on in the next column, which starts again at 2.
  if (PageIsFull(state.line_count, lines_per_page_) && (taken < count || more_follows)) {
    if (state.column + 1 < columns_) {
      // The next column begins under the header block, with as many count as the first.
      ++state.column;
      state.line_count = state.header_slots;
      pages.NewColumn();
    } else {
      state.break_pending = true;
    }
  }
  return taken;
}

bool PageFill::AddSlots(FillState& state, int64_t count, bool more_follows, Pages& pages) const {
  while (count > 0) {
    if (!Ready(state, pages)) return false;
    count -= Take(state, count, more_follows, pages);
  }
  return true;
}

// A feed right after a full page closes that same page; going through Ready first would begin
// another and finish it empty.
bool PageFill::FormFeed(FillState& state, Pages& pages) const {
  state.break_pending = false;
  if (!state.open && !Open(state, pages)) return false;  // a page with nothing on it
  Close(state, pages);
  return true;
}

void PageFill::End(FillState& state, Pages& pages) const {
  state.break_pending = false;
  if (state.open) Close(state, pages);
  if (state.pages_begun == 0 && Open(state, pages)) Close(state, pages);
}

}  // namespace layout
