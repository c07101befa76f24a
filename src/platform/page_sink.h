#pragma once

#include <memory>
#include <vector>

#include "platform/text_cluster.h"
#include "platform/text_page.h"

namespace platform {

// The clusters of each run of a page that stands on the grid of its font's advance (a
// fixed-pitch font's text other than printable ASCII), as the layout counts their columns; empty
// for every other run.
using RunGrids = std::vector<std::vector<TextCluster>>;

// What a sink works out of a page ahead, on another thread, to take with the page (the shaping of
// its text): its own, and nobody else's to look into.
class PagePreparation {
 public:
  virtual ~PagePreparation() = default;
};

// A sink's work on pages ahead, for one thread: made on any, used on that one alone.
class PagePreparer {
 public:
  virtual ~PagePreparer() = default;
  // Null where there is nothing to work out of the page.
  virtual std::unique_ptr<PagePreparation> Prepare(const TextPage& page, const RunGrids& grids) = 0;
};

// What takes laid-out pages as they are: each run at its place, in its font realised as the
// device realises it, with no position or font of its own to be set run by run.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Draws the runs of `page` on the page being made; `grids` has one entry for each run.
  virtual void PutPage(const TextPage& page, const RunGrids& grids) = 0;
  // The same for a page the caller has done with, which the sink may keep instead of a copy;
  // with what a preparer of this sink made of it, if anything, which the sink may hold on to
  // while it draws the page. The page drawn is the same.
  virtual void TakePage(TextPage&& page, RunGrids&& grids,
                        std::shared_ptr<const PagePreparation> prepared = nullptr) {
    (void)prepared;
    PutPage(page, grids);
  }
  // A preparer for another thread, or null for a sink that takes pages as they are.
  virtual std::unique_ptr<PagePreparer> MakePreparer() const { return nullptr; }
};

}  // namespace platform
