#pragma once

#include "layout/page_layout.h"
#include "layout/paper_measure.h"

namespace platform {
class PrinterDevice;
}

// The printer for the layout: its measure (the device's own realised fonts, in points; the page
// view lays its pages out with the same) and the sink that hands each laid-out page to it.
class PagePrinter : public layout::DeviceMeasure {
 public:
  explicit PagePrinter(platform::PrinterDevice& printer);

  // Puts one page on the printer as it was laid out: the first begins the device's document
  // (also when it holds no text), each later one a new page of it.
  void PrintPage(layout::Page&& page);
  // The same with the page's grids (layout::RunGrids) made already.
  void PrintPage(layout::Page&& page, platform::RunGrids&& grids,
                 std::shared_ptr<const platform::PagePreparation> prepared = nullptr);

 private:
  platform::PrinterDevice& printer_;
  bool first_page_ = true;
};
