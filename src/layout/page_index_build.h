#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

#include "layout/page_index.h"
#include "layout/page_layout.h"

namespace layout {

// One reader of a text for one thread: its lines as the file class reads them (pieces of long
// lines, the reader's end report), from any offset at which a line begins.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Whether every byte LF of the text ends a line, so that parts cut after one read alike apart
  // (not so in UTF-16).
  virtual bool CutsAtLineFeeds() = 0;
  virtual int64_t Length() = 0;
  // Reading goes on from `offset`, where a line begins.
  virtual void Seek(int64_t offset) = 0;
  virtual int64_t Position() = 0;
  virtual bool AtEnd() = 0;
  // The next line or piece of one; more_follows says whether the text goes on after it.
  virtual void Read(LineRead& read) = 0;
  // The offset just past the first LF in [from, to), or -1 when there is none.
  virtual int64_t AfterLineFeed(int64_t from, int64_t to) = 0;
};

// The parts a large text is cut into for its index: big enough that a part costs far more than
// handing it to a thread, small enough that every core gets many.
inline constexpr int64_t kIndexChunkBytes = int64_t{4} << 20;

// What an index is made of and who hears of it.
struct IndexJob {
  // A layout of the text's spec and header for one thread, measuring with fonts of its own (it is
  // used on that thread alone, made on the building thread); the index counts with it.
  std::function<std::shared_ptr<PageLayout>()> make_layout;
  // A reader of the text of its own, likewise.
  std::function<std::unique_ptr<LineSource>()> open_source;
  size_t threads = 0;       // 0: platform::ThreadCount()
  int64_t chunk_bytes = 0;  // 0: kIndexChunkBytes (tests cut small texts into many parts)
  // The first part, read before the others begin, whose pages are known at once: 0, a
  // sixteenth of a part.
  int64_t first_bytes = 0;
  // Called on the building thread before each line of an index made in one pass, and before
  // each part's pages join an index made in parts, with the pages begun so far.
  std::function<void(int32_t pages)> before_step;
  // Called on the building thread as the index grows: after each line, or each part joined,
  // with the pages finished so far, the offset read up to and the text's length as read.
  std::function<void(const PageIndex& index, int32_t finished, int64_t position, int64_t length)>
      progress;
};

// Builds the page index of a text into `index`: the same starts, page for page, as one count-only
// layout fed every line in turn gives. A text of more than one part is cut after line feeds
// into parts whose lines and slots threads find at once (first the line ends before each part,
// when wrapped numbered lines need the count for the number's width); the state of the pages
// at each part's start follows from the parts before it by the fill rule, and then the starts
// within each part are found at once, joined in order as they come. A text that cannot be cut
// so (UTF-16, a page limit), one part long, or one thread asked for, is indexed in one pass.
// `finished`: the pages laid out whole so far, also when a fault raised by the layout or the
// reader ends the build (the pages found before it stay in `index`). False when `stop` ended it.
bool BuildPageIndex(const IndexJob& job, PageIndex& index, int32_t& finished,
                    const std::stop_token& stop);

}  // namespace layout
