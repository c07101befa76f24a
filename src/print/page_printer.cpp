/*
 * Hands laid-out pages to the device in call order, making their grids first where the caller has
 * none.
 */
#include "print/page_printer.h"

#include "platform/printer_device.h"

PagePrinter::PagePrinter(platform::PrinterDevice& printer)
    : layout::DeviceMeasure(printer), printer_(printer) {}

void PagePrinter::PrintPage(layout::Page&& page) {
  // Made before the page is moved on below, as they are built from it.
  platform::RunGrids grids = layout::RunGrids(page);
  PrintPage(std::move(page), std::move(grids));
}

void PagePrinter::PrintPage(layout::Page&& page, platform::RunGrids&& grids,
                            std::shared_ptr<const platform::PagePreparation> prepared) {
  // Nothing sets this back to true, so one object serves a single document.
  if (first_page_) {
    printer_.StartDoc();
    first_page_ = false;
  } else {
    printer_.NewPage();
  }
  printer_.TakePage(std::move(page), std::move(grids), std::move(prepared));
}
