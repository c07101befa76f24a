#pragma once

#include <cstdint>

namespace layout {

// Where a layout stands in its pages between two body slots.
struct FillState {
  int32_t pages_begun = 0;
  bool open = false;           // a page is open
  bool break_pending = false;  // the open page is full: the next body slot begins another
  int32_t line_count = 0;      // slots taken in the column being filled, the header block's too
  int32_t header_slots = 0;    // the slots the open page's header block took
  int32_t column = 0;          // the open page's column being filled, from 0
};

// How body slots and form feeds fill pages, the one rule of it: the page layout breaks its pages
// so a slot at a time, and the parallel page index so many slots at once.
//
// A page's column is full once its slots (its header block's among them) reach the lines per
// page, checked after each slot, so a column always gets one body slot at the least. A full
// column is followed by the next one below the header block; a full last column leaves the page
// full, and the next slot begins the next page; a slot after which nothing follows leaves its
// page open, so a text that ends exactly at a page end gets no empty page after it. A form feed
// finishes the page, and with no page begun makes an empty one.
class PageFill {
 public:
  // What begins and finishes the pages the rule asks for.
  class Pages {
   public:
    // Begins page `number` (its header block); false when no page may be begun (the page limit).
    virtual bool BeginPage(int32_t number, int32_t& header_slots) = 0;
    virtual void FinishPage() = 0;
    // The next column of the open page is begun.
    virtual void NewColumn() {}

   protected:
    ~Pages() = default;
  };

  PageFill(int32_t lines_per_page, int columns)
      : lines_per_page_(lines_per_page), columns_(columns) {}

  // Makes the open page ready for a body slot: a full page is finished and, when none is open,
  // the next one begun. False when it could not be.
  bool Ready(FillState& state, Pages& pages) const;
  // Takes up to `count` body slots of a page Ready readied, as many as its column being filled
  // holds; more text follows the last of them unless `more_follows` is false. The slots taken.
  int64_t Take(FillState& state, int64_t count, bool more_follows, Pages& pages) const;
  // `count` body slots in a row, over as many pages as they fill. False when a page could not be
  // begun.
  bool AddSlots(FillState& state, int64_t count, bool more_follows, Pages& pages) const;
  // A form feed: the open page is finished, or an empty one made.
  bool FormFeed(FillState& state, Pages& pages) const;
  // The next page begun / the open page finished, as the rule's steps above do it.
  bool Open(FillState& state, Pages& pages) const;
  void Close(FillState& state, Pages& pages) const;
  // The text has ended: the open page is finished; a text without a page gets its one page.
  void End(FillState& state, Pages& pages) const;

 private:
  int32_t lines_per_page_;
  int columns_;
};

// Pages only counted, their header blocks taking the slots given: page 1's and every later
// page's (`later_only`: every page is a later one, for a count that begins after page 1).
class CountedPages final : public PageFill::Pages {
 public:
  CountedPages(int32_t first_header, int32_t later_header, bool later_only = false)
      : first_(first_header), later_(later_header), later_only_(later_only) {}
  bool BeginPage(int32_t number, int32_t& header_slots) override {
    header_slots = number == 1 && !later_only_ ? first_ : later_;
    return true;
  }
  void FinishPage() override {}

 private:
  int32_t first_, later_;
  bool later_only_;
};

}  // namespace layout
