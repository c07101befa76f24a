#include "print/page_printer.h"

#include "platform/printer_device.h"

PagePrinter::PagePrinter(platform::PrinterDevice& printer)
    : layout::DeviceMeasure(printer), printer_(printer) {}

void PagePrinter::PrintPage(const layout::Page& page) {
  if (first_page_) {
    printer_.StartDoc();
    first_page_ = false;
  } else {
    printer_.NewPage();
  }
  printer_.PutPage(page, layout::RunGrids(page));
}
