#pragma once

#include <QLineEdit>
#include <cstdint>

// The page box of the control panel: "3 of 120" (while a pagination still finds pages, the
// count found so far and "+": "3 of 120+"), and a page number typed into it. Enter goes to the
// page typed, a number out of range to the nearest page; anything else is refused without a word
// and the box shows the page again. While it has the focus it holds only the page's number,
// selected, so that typing replaces it.
class PageBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit PageBox(QWidget* parent);

  // The page shown and the pages counted so far; `growing` while more may follow.
  void SetPage(int32_t page, int32_t pages, bool growing);
  int32_t Page() const { return page_; }
  int32_t Pages() const { return pages_; }

 signals:
  // A page number was typed and confirmed: the page to go to, 1 .. Pages().
  void PageTyped(int32_t page);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Confirm();
  void ShowPage();

  int32_t page_ = 1;
  int32_t pages_ = 0;
  bool growing_ = false;
};
