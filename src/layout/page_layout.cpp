#include "layout/page_layout.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "layout/header_fields.h"
#include "layout/line_breaks.h"
#include "layout/page_rules.h"
#include "layout/text_columns.h"
#include "platform/app_error.h"
#include "platform/ascii_advances.h"
#include "platform/text_decode.h"
#include "platform/utf8_cut.h"

namespace layout {
namespace {

size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// How much of a run can show in `room` before the right edge: a glyph that shows is a device
// pixel wide at the least (some room left for marks of no width), so a long line is kept only
// as far as it can reach the edge. Counted in characters, cut between them.
size_t ShownBytes(std::string_view utf8, double room, double pixel) {
  if (!(room > 0)) return 0;
  const double most = pixel > 0 ? 2.0 * room / pixel + 16 : static_cast<double>(utf8.size());
  if (static_cast<double>(utf8.size()) <= most) return utf8.size();
  const size_t characters = static_cast<size_t>(most);
  size_t bytes = 0;
  for (size_t n = 0; n < characters && bytes < utf8.size(); ++n)
    bytes += Utf8SequenceLength(static_cast<unsigned char>(utf8[bytes]));
  return std::min(bytes, utf8.size());
}

}  // namespace

PageCursor::PageCursor(const PageSpec& spec, TextMeasure& measure, int32_t number)
    : RightEdge(spec.page_width), spec_(spec), measure_(measure), font_(spec.body) {
  line_height_ = measure_.LineHeight(font_);
  page_.number = number;
}

void PageCursor::SetFont(const FontSpec& font) {
  const double height = measure_.LineHeight(font);  // raises before anything changes
  font_ = font;
  line_height_ = height;
}

void PageCursor::SetFontName(const std::string& name) {
  FontSpec font = font_;
  font.name = name;
  SetFont(font);
}

void PageCursor::SetFontSize(float points) {
  FontSpec font = font_;
  font.size = points;
  SetFont(font);
}

void PageCursor::SetFontBold(bool bold) {
  SetFont({font_.name, font_.size, bold, font_.italic});
}

void PageCursor::SetFontItalic(bool italic) {
  SetFont({font_.name, font_.size, font_.bold, italic});
}

double PageCursor::TextWidth(std::string_view text) {
  return measure_.TextWidth(font_, platform::DecodeToUtf8(text));
}

uint16_t PageCursor::FontIndex() {
  std::vector<FontSpec>& fonts = page_.fonts;
  if (!fonts.empty() && fonts.back() == font_) return static_cast<uint16_t>(fonts.size() - 1);
  for (size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i] == font_) return static_cast<uint16_t>(i);
  if (fonts.size() >= std::numeric_limits<uint16_t>::max()) throw OverflowError();
  fonts.push_back(font_);
  return static_cast<uint16_t>(fonts.size() - 1);
}

void PageCursor::Print(std::string_view bytes, bool line_end) {
  std::string text = platform::DecodeToUtf8(bytes);
  std::erase(text, '\f');
  PrintUtf8(text, line_end);
}

void PageCursor::PrintUtf8(std::string_view text, bool line_end) {
  if (!text.empty()) {
    const size_t shown = ShownBytes(text, RightEdge - CurrentX, measure_.PixelWidth());
    if (shown > 0) {
      if (page_.text.size() + shown > std::numeric_limits<uint32_t>::max()) throw OverflowError();
      // A run for each body line and a few for the header, in one allocation.
      if (page_.runs.empty())
        page_.runs.reserve(static_cast<size_t>(std::clamp(spec_.lines_per_page, 0, 1 << 12)) *
                               static_cast<size_t>(spec_.Columns()) +
                           4);
      page_.runs.push_back(Run{CurrentX, CurrentY, static_cast<uint32_t>(page_.text.size()),
                               static_cast<uint32_t>(shown), FontIndex(),
                               platform::AsciiAdvances::Printable(text.substr(0, shown))});
      page_.text.append(text.substr(0, shown));
    }
    if (!line_end) CurrentX += measure_.TextWidth(font_, text.substr(0, shown));
  }
  if (line_end) {
    CurrentX = 0;
    CurrentY += line_height_;
  }
}

void LayOutPageHeader(PageCursor& page, const HeaderSettings& header, int32_t page_number,
                      int32_t& line_count) {
  const PageSpec& spec = page.Spec();
  const std::string number = "- " + std::to_string(page_number) + " -";
  auto number_x = [&] { return spec.page_width - page.TextWidth(number) - page.TextWidth("XXX"); };
  auto block_end = [&] {
    page.Print("", true);
    page.Print("", true);
    line_count = 3;
  };
  try {
    // The block keeps its slots whatever the words filled in: only the text differs.
    const std::string shown = FillInHeader(header.text, header.facts, page_number);
    if (!header.text.empty()) {
      page.SetFontName("Times New Roman");
      page.SetFontItalic(false);
      if (page_number == 1) {
        page.SetFontSize(header.first_page_size);
        page.SetFontBold(true);
        page.CurrentX = spec.LeftMargin();
        page.PrintUtf8(shown, false);
        if (!header.page_numbers) block_end();  // else the number ends the line
      } else {
        page.SetFontSize(6);
        page.SetFontBold(false);
        page.CurrentX = spec.LeftMargin();
        page.PrintUtf8(shown, false);
        if (header.page_numbers) {
          page.SetFontSize(spec.body.size);
          page.SetFontBold(true);
          page.CurrentX = number_x();
          page.Print(number, false);
        }
        block_end();
      }
    }
    if (header.page_numbers && (page_number == 1 || header.text.empty())) {
      page.SetFontName("Times New Roman");
      page.SetFontSize(spec.body.size);
      page.SetFontBold(true);
      page.SetFontItalic(false);
      page.CurrentX = number_x();
      page.Print(number, false);
      block_end();
    }
  } catch (const std::exception&) {
    // A header the device cannot draw (a size it refuses, say) is left as far as it got.
  }
  try {
    page.SetFont(spec.body);
  } catch (const std::exception&) {
  }
}

PageLayout::PageLayout(PageSpec spec, TextMeasure& measure, HeaderStep header, TextMeasure* paper)
    : spec_(std::move(spec)),
      measure_(measure),
      paper_(paper ? *paper : measure),
      header_(std::move(header)),
      rule_(spec_.lines_per_page, spec_.Columns()) {}

bool PageLayout::AddLine(std::string_view line, bool end_marker, bool more_follows, bool goes_on) {
  if (end_marker) {
    // A read that failed inside a line ends the line with what came of it.
    if (line_open_) {
      const bool laid = TakeText("", true, true, false);
      ++lines_ended_;
      if (!laid) return false;
    }
    line_open_ = false;
    if (fill_.break_pending) {
      if (!more_follows) return true;  // no page is begun for the end marker
      rule_.Close(fill_, *this);
    }
    // The first page is begun by whatever is read first, the end marker too.
    return PageOpen() || fill_.pages_begun > 0 || rule_.Open(fill_, *this);
  }
  const bool continues = line_open_;  // this piece goes on from the line's piece before
  if (!line_open_) line_had_feed_ = false;
  line_open_ = goes_on;
  // Counting cut lines, a line's text matters only in whether it is empty, which its bytes tell
  // as well as its decoded text would (no byte decodes to nothing, and tabs only widen it): it
  // is neither decoded nor expanded.
  if (count_only_ && !spec_.wrap && line.find('\f') == std::string_view::npos) {
    const bool laid = TakeCut(line, !goes_on, !goes_on, goes_on || more_follows);
    if (!goes_on) ++lines_ended_;
    return laid;
  }
  std::string text = platform::DecodeToUtf8(line, continues);
  size_t from = 0;
  for (;;) {
    const size_t feed = text.find('\f', from);
    if (feed == std::string::npos) {
      if (from > 0) text.erase(0, from);
      const bool laid = TakeText(std::move(text), !goes_on, !goes_on, goes_on || more_follows);
      if (!goes_on) ++lines_ended_;
      return laid;
    }
    // Around a form feed only the text is a line; the feed ends the page.
    if (!TakeText(text.substr(from, feed - from), true, false, true)) return false;
    line_had_feed_ = true;
    if (!FormFeed()) return false;
    from = feed + 1;
  }
}

bool PageLayout::TakeText(std::string text, bool segment_ends, bool line_ends, bool more_follows) {
  // Tab stops count from the segment's start, across the pieces it comes in.
  ExpandTabs(text, spec_.tab_size, segment_ends && column_ == 0 ? nullptr : &column_);
  if (hanging_blanks_) {
    // Blanks after a piece that was laid out hang at its end, unseen, however many come.
    const size_t shown = text.find_first_not_of(' ');
    text.erase(0, shown == std::string::npos ? text.size() : shown);
    hanging_blanks_ = text.empty();
  }
  if (!spec_.wrap) return TakeCut(text, segment_ends, line_ends, more_follows);
  if (pending_.empty()) {
    pending_.swap(text);
  } else {
    pending_ += text;
  }
  if (!segment_ends) return LayOutWrapped(false, true);
  bool laid = true;
  if (SegmentIsLine(line_ends)) laid = LayOutWrapped(true, more_follows);
  EndSegment();
  return laid;
}

bool PageLayout::TakeCut(std::string_view text, bool segment_ends, bool line_ends,
                         bool more_follows) {
  // A cut line never shows more than its first kMaxLineBytes, which is all that is kept.
  const size_t room = kMaxLineBytes - std::min(kMaxLineBytes, pending_.size());
  pending_.append(text, 0, platform::Utf8CutLength(text, room));
  if (!segment_ends) return true;
  bool laid = true;
  if (SegmentIsLine(line_ends)) laid = AddBodyLine(pending_, more_follows);
  EndSegment();
  return laid;
}

// A line without a form feed is a line, also when empty.
bool PageLayout::SegmentIsLine(bool line_ends) const {
  return !pending_.empty() || (!segment_laid_ && line_ends && !line_had_feed_);
}

void PageLayout::EndSegment() {
  pending_.clear();
  column_ = 0;
  segment_laid_ = false;
  hanging_blanks_ = false;
}

bool PageLayout::LayOutWrapped(bool segment_ends, bool more_follows) {
  const double width = WrapWidth();
  const std::vector<size_t> pieces = WrapLine(pending_, width, spec_.body, paper_);
  // While the segment goes on, its last piece waits for the text that may still join it.
  const size_t laid = segment_ends ? pieces.size() : pieces.size() - 1;
  size_t at = 0;
  for (size_t i = 0; i < laid; ++i) {
    const bool more = i + 1 < pieces.size() || more_follows;
    if (!AddBodyLine(std::string_view(pending_).substr(at, pieces[i]), more)) return false;
    segment_laid_ = true;
    at += pieces[i];
  }
  pending_.erase(0, at);
  if (segment_ends || pending_.size() <= kMaxLineBytes) return true;
  // A waiting piece this long is one that ends in blanks (which hang at its end, however many
  // follow), or text of next to no width: it is laid out now, so that memory stays bounded.
  size_t cut = pending_.size();
  if (pending_.back() == ' ' && !paper_.Fits(spec_.body, pending_, width)) {
    hanging_blanks_ = true;
  } else {
    cut = platform::Utf8CutLength(pending_, kMaxLineBytes);
  }
  if (!AddBodyLine(std::string_view(pending_).substr(0, cut), true)) return false;
  segment_laid_ = true;
  pending_.erase(0, cut);
  return true;
}

bool PageLayout::AddBodyLine(std::string_view utf8, bool more_follows) {
  if (watch_) watch_(false);
  if (!rule_.Ready(fill_, *this)) return false;
  if (!counting_page_) DrawBodyLine(utf8);
  rule_.Take(fill_, 1, more_follows, *this);
  return true;
}

void PageLayout::NewColumn() {
  if (page_) page_->CurrentY = body_top_;
}

void PageLayout::DrawBodyLine(std::string_view utf8) {
  PageCursor& page = *page_;
  const double left = spec_.ColumnLeft(fill_.column);
  // A body line is cut where its column ends; the header runs to the page's edge.
  page.RightEdge = spec_.ColumnRight(fill_.column);
  page.CurrentX = left;
  if (spec_.line_numbers) {
    const NumberColumn& numbers = NumberColumnOfLine();
    if (!segment_laid_) {
      // Right-aligned in the body font; a line's continuations have none.
      const std::string number = std::to_string(lines_ended_ + 1);
      page.CurrentX = left + numbers.digits_width - measure_.TextWidth(spec_.body, number);
      page.PrintUtf8(number, false);
    }
    page.CurrentX = left + numbers.width;
  }
  page.PrintUtf8(utf8, true);
  page.RightEdge = spec_.page_width;
}

PageLayout::NumberColumn& PageLayout::NumberColumnOfLine() {
  const int digits = std::max<int>(6, static_cast<int>(std::to_string(lines_ended_ + 1).size()));
  if (number_column_.digits != digits) {
    number_column_ = NumberColumn{digits};
    number_column_.paper_width = paper_.TextWidth(spec_.body, std::string(digits, '0') + ' ');
  }
  // Measured on the page's device only when a page is drawn: counting needs the paper's alone.
  if (!number_column_.drawn && page_ && !counting_page_) {
    const FontSpec body = spec_.body;
    number_column_.digits_width = measure_.TextWidth(body, std::string(digits, '0'));
    number_column_.width = measure_.TextWidth(body, std::string(digits, '0') + ' ');
    number_column_.drawn = true;
  }
  return number_column_;
}

double PageLayout::WrapWidth() {
  const double column = spec_.ColumnWrapWidth();
  return spec_.line_numbers ? column - NumberColumnOfLine().paper_width : column;
}

bool PageLayout::FormFeed() {
  if (watch_) watch_(true);
  return rule_.FormFeed(fill_, *this);
}

bool PageLayout::BeginPage(int32_t number, int32_t& header_slots) {
  if (spec_.max_pages > 0 && number > spec_.max_pages) return false;
  counting_page_ = count_only_ || number < first_kept_page_;
  int32_t line_count = 0;
  page_.emplace(spec_, measure_, number);
  page_->CurrentY = spec_.TopMargin();
  // Counting, the header block of a page after the second takes the second's slots: only its
  // number differs, which moves the number but never takes a slot more.
  if (count_only_ && number > 2 && later_header_slots_ >= 0) {
    line_count = later_header_slots_;
  } else if (header_) {
    header_(*page_, number, line_count);
    if (number == 2) later_header_slots_ = line_count;
  }
  header_slots = line_count;
  if (number == 1) {
    body_top_ = page_->CurrentY;
  } else {
    page_->CurrentY = body_top_;
  }
  return true;
}

void PageLayout::Finish() {
  if (line_open_) {  // a text that ends inside a line
    TakeText("", true, true, false);
    ++lines_ended_;
  }
  line_open_ = false;
  rule_.End(fill_, *this);  // an empty text has its one page
}

void PageLayout::FinishPage() {
  if (page_) {
    ++pages_finished_;
    if (!counting_page_) finished_.push_back(page_->Take());
    page_.reset();
  } else if (ghost_page_) {
    ++pages_finished_;  // the other layout's page, which that layout holds
  }
  ghost_page_ = false;
}

std::optional<PageLayout::ResumePoint> PageLayout::ResumableHere() const {
  if (line_open_) return std::nullopt;  // inside a line that comes in pieces
  if (!PageOpen()) return ResumePoint{fill_.pages_begun, false, lines_ended_};
  if (fill_.break_pending) return ResumePoint{fill_.pages_begun, true, lines_ended_};
  return std::nullopt;
}

void PageLayout::Resume(const ResumePoint& point, double body_top) {
  page_.reset();
  finished_.clear();
  fill_ = FillState{};
  fill_.pages_begun = point.pages_before;
  fill_.open = fill_.break_pending = point.page_open;
  pages_finished_ = point.pages_before - (point.page_open ? 1 : 0);
  lines_ended_ = point.lines_before;
  line_open_ = false;
  pending_.clear();
  column_ = 0;
  segment_laid_ = hanging_blanks_ = false;
  ghost_page_ = point.page_open;
  body_top_ = body_top;
}

PageLayout::HeaderSlots PageLayout::CountedHeaderSlots() {
  HeaderSlots counted;
  if (!header_) return counted;
  for (const int32_t number : {1, 2}) {
    PageCursor page(spec_, measure_, number);
    page.CurrentY = spec_.TopMargin();
    header_(page, number, number == 1 ? counted.first : counted.later);
  }
  return counted;
}

void PageLayout::ResumeCounting(const FillState& fill, int64_t lines_before,
                                const HeaderSlots& headers) {
  Resume(ResumePoint{fill.pages_begun, false, lines_before}, 0);
  fill_ = fill;
  // The open page is counted as another layout's, which holds it.
  ghost_page_ = fill.open;
  counting_page_ = true;
  pages_finished_ = fill.pages_begun - (fill.open ? 1 : 0);
  later_header_slots_ = headers.later;
}

std::optional<Page> PageLayout::TakeFinishedPage() {
  if (finished_.empty()) return std::nullopt;
  Page page = std::move(finished_.front());
  finished_.pop_front();
  return page;
}

}  // namespace layout
