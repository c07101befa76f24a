#pragma once

#include <vector>

#include "platform/text_cluster.h"
#include "platform/text_page.h"

namespace platform {

// The clusters of each run of a page that stands on the grid of its font's advance (a
// fixed-pitch font's text other than printable ASCII), as the layout counts their columns; empty
// for every other run.
using RunGrids = std::vector<std::vector<TextCluster>>;

// What takes laid-out pages as they are: each run at its place, in its font realised as the
// device realises it, with no position or font of its own to be set run by run.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // Draws the runs of `page` on the page being made; `grids` has one entry for each run.
  virtual void PutPage(const TextPage& page, const RunGrids& grids) = 0;
  // The same for a page the caller has done with, which the sink may keep instead of a copy.
  virtual void TakePage(TextPage&& page, RunGrids&& grids) { PutPage(page, grids); }
};

}  // namespace platform
