#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/page_fill.h"
#include "layout/page_spec.h"
#include "layout/text_measure.h"
#include "platform/text_page.h"

// The one page layout of the program: lines of text in, pages of positioned runs out. The page
// view and the print job feed it the same lines with the same settings, at their own scale and
// through their own device's measure, so a page on the screen holds what the printed page holds.
namespace layout {

// One text drawn at one place in one font, and the page of them, as every device takes it.
using Run = platform::TextRun;
using Page = platform::TextPage;

// The page being laid out, with a current position and font as a drawing surface has them.
class PageCursor {
 public:
  PageCursor(const PageSpec& spec, TextMeasure& measure, int32_t number);

  const PageSpec& Spec() const { return spec_; }
  int32_t Number() const { return page_.number; }

  // The current font. A size the device cannot realise raises 380 and changes nothing.
  void SetFontName(const std::string& name);
  void SetFontSize(float points);
  void SetFontBold(bool bold);
  void SetFontItalic(bool italic);
  void SetFont(const FontSpec& font);
  const FontSpec& Font() const { return font_; }

  // The width of a text (bytes as read) in the current font.
  double TextWidth(std::string_view text);

  double CurrentX = 0;
  double CurrentY = 0;
  // Where a text laid out is cut: the page's edge, or for a body line its right margin.
  double RightEdge;

  // Lays a text (bytes as read: UTF-8, else Windows-1252) with its top-left corner at the
  // current position, keeping of it only what can show before the page's right edge (a form
  // feed never shows). With a line end the position then goes to x 0 and one line of the
  // current font down; without, to right behind the text.
  void Print(std::string_view text, bool line_end);
  // The same for text known to be UTF-8.
  void PrintUtf8(std::string_view utf8, bool line_end);

  Page Take() { return std::move(page_); }

 private:
  uint16_t FontIndex();

  const PageSpec& spec_;
  TextMeasure& measure_;
  FontSpec font_;
  double line_height_ = 0;
  Page page_;
};

// The header block at the top of one page: the header line (page 1 in its own size and bold,
// later pages in 6 points) with its placeholders filled in from the header's facts, the page
// number "- n -" at the right, ending one width of "XXX" before the page's right edge, and an
// empty line. `line_count` becomes 3 when a block was laid out, whatever the filled-in text. A
// size the device refuses leaves the block as far as it got. The body font is restored.
void LayOutPageHeader(PageCursor& page, const HeaderSettings& header, int32_t page_number,
                      int32_t& line_count);

// Lays the text out page by page, one line at a time as it is read, so that the callers keep
// their own progress, yields and cancel between lines.
//
// A page holds `lines_per_page` line slots; a header block takes three. A page is broken when
// it is full and more text follows, and the next page is begun by the next line, so a text that
// ends exactly at a page end gets no empty page after it. The body of every page starts where
// page 1's body started under its header.
//
// The text as the usual text printers take it: tabs go to the next stop every `tab_size`
// columns; a form feed ends the page (the text before it on its line stays on the page, the
// text after it begins the next; a form feed with no page begun gives an empty page, one at
// the very end none); with `wrap` a line too long for the wrap width goes on in the next slots.
// An empty text still gives its one page.
//
// With columns, the slots of a page are those of its first column, and every column has as
// many: the body fills the first column below the header block, then the next, at the same
// height; a page is full when its last column is. With line numbers, the first body line of a
// line (and of each part of it after a form feed) has the line's number, from 1, counting every
// line end, right-aligned in a column of six digits (more past 999,999) and a blank at the
// column's left; the text and the continuations of a wrapped line begin after it.
class PageLayout final : private PageFill::Pages {
 public:
  // Lays out the header block of a page (DrawPageHeader on the screen, the print job's own on
  // paper): the header settings are theirs to take as the page begins.
  using HeaderStep = std::function<void(PageCursor& page, int32_t page_number, int32_t& lines)>;

  // `measure` is the device's, which places the text; `paper` decides where lines wrap (the
  // device's measure when none is given): the screen and the printer hand the same one, so
  // their lines break alike.
  PageLayout(PageSpec spec, TextMeasure& measure, HeaderStep header, TextMeasure* paper = nullptr);
  PageLayout(const PageLayout&) = delete;
  PageLayout& operator=(const PageLayout&) = delete;

  // One line as the reader gave it. `end_marker`: the reader reported the end instead of a
  // line (the first page is begun by it all the same, without a body line). `more_follows`:
  // the file is not at its end after this line. `goes_on`: this is a piece of a longer line,
  // which goes on in the next call; a line of any length is laid out whole so, with only a
  // piece of it held at a time (a cut line keeps its first kMaxLineBytes). False when the line
  // would begin a page beyond the page limit of the PageSpec: the full page is finished, the
  // line is not laid out.
  bool AddLine(std::string_view line, bool end_marker, bool more_follows, bool goes_on = false);

  // The text has ended: the page being filled is finished; a text without any line gets its
  // one page.
  void Finish();

  // The oldest finished page not taken yet.
  std::optional<Page> TakeFinishedPage();

  int32_t PagesBegun() const { return fill_.pages_begun; }
  int32_t PagesFinished() const { return pages_finished_; }

  // The state between two lines from which a layout of its own can go on and lay out the same
  // pages: there is one when no page is open or when the open page is full, so that the next
  // line can only finish it.
  struct ResumePoint {
    int32_t pages_before = 0;  // the next page begun is pages_before + 1
    bool page_open = false;    // a full page is open, the next line finishes it
    int64_t lines_before = 0;  // line ends before the next line: its number is one more
  };
  std::optional<ResumePoint> ResumableHere() const;
  // Goes on from a resume point of a layout of the same text and spec, before the same line.
  // `body_top`: where page 1's body began (BodyTop of that layout), kept by every later page.
  void Resume(const ResumePoint& point, double body_top);
  double BodyTop() const { return body_top_; }

  // Pages are broken as always, but their lines are not laid out and finished pages are not
  // kept: only the count of pages, for an index of where they begin. Text is measured only to
  // wrap it; the header step runs for pages 1 and 2, and every later page's block takes the
  // slots page 2's took (a header step must give every page after the first the same count).
  void SetCountOnly(bool count_only) { count_only_ = count_only; }
  // Pages before this number are only counted, as above, and not kept: a page laid out again
  // from far before it (a page inside a long line) costs little more than reading up to it.
  void SetFirstKeptPage(int32_t number) { first_kept_page_ = number; }
  const PageSpec& Spec() const { return spec_; }

  // What a parallel index needs of a count-only layout. The slots the header blocks of page 1
  // and of every later page take, as counting takes them (from the header step of pages 1 and 2).
  struct HeaderSlots {
    int32_t first = 0;
    int32_t later = 0;
  };
  HeaderSlots CountedHeaderSlots();
  // Where the pages stand between two lines and the line ends before the next line; counting
  // goes on from such a state of a layout of the same text and spec (a page open anywhere in it,
  // so unlike Resume only for counting), with page 1's and the later pages' header slots.
  FillState Fill() const { return fill_; }
  int64_t LinesEnded() const { return lines_ended_; }
  void ResumeCounting(const FillState& fill, int64_t lines_before, const HeaderSlots& headers);
  // Told of every body slot (false) and form feed (true) in the order they come, when set.
  void WatchSlots(std::function<void(bool form_feed)> watch) { watch_ = std::move(watch); }

 private:
  // Text of the open segment of a line (from its start or a form feed to a form feed or its
  // end); `segment_ends` when the segment ends after it, `line_ends` when the line does.
  bool TakeText(std::string text, bool segment_ends, bool line_ends, bool more_follows);
  bool TakeCut(std::string_view text, bool segment_ends, bool line_ends, bool more_follows);
  bool SegmentIsLine(bool line_ends) const;
  void EndSegment();
  bool LayOutWrapped(bool segment_ends, bool more_follows);
  bool AddBodyLine(std::string_view utf8, bool more_follows);
  // Draws a body line in the column being filled, with its number when it is a line's first.
  void DrawBodyLine(std::string_view utf8);
  // The number column of the line being laid out, measured once for each count of digits.
  struct NumberColumn {
    int digits = 0;
    double paper_width = 0;   // points on paper: the digits and the blank
    double digits_width = 0;  // the page's unit: where the digits end
    double width = 0;         // the page's unit: where the text begins
    bool drawn = false;       // the page's unit widths are measured
  };
  NumberColumn& NumberColumnOfLine();
  // What a wrapped line may take: its column's width less its number column.
  double WrapWidth();
  bool FormFeed();
  // The pages as the fill rule begins and finishes them.
  bool BeginPage(int32_t number, int32_t& header_slots) override;
  void FinishPage() override;
  void NewColumn() override;
  bool PageOpen() const { return fill_.open; }

  PageSpec spec_;
  TextMeasure& measure_;
  TextMeasure& paper_;
  HeaderStep header_;
  std::optional<PageCursor> page_;
  std::deque<Page> finished_;
  PageFill rule_;
  FillState fill_;
  bool ghost_page_ = false;  // resumed at an open page that another layout holds
  bool count_only_ = false;
  int32_t first_kept_page_ = 0;
  bool counting_page_ = false;       // the open page is only counted
  int32_t later_header_slots_ = -1;  // the slots page 2's header block took; -1 before it
  int64_t lines_ended_ = 0;          // line ends taken so far
  NumberColumn number_column_;
  int32_t pages_finished_ = 0;
  double body_top_ = 0;
  // A line that comes in pieces.
  bool line_open_ = false;       // a piece of it has come, its end not yet
  bool line_had_feed_ = false;   // it held a form feed so far
  std::string pending_;          // of the open segment: expanded, not laid out yet
  long column_ = 0;              // the tab column at the end of what the segment took
  bool segment_laid_ = false;    // a body line of the open segment has been laid out
  bool hanging_blanks_ = false;  // the last piece laid out ended in blanks that go on
  std::function<void(bool form_feed)> watch_;
};

}  // namespace layout
