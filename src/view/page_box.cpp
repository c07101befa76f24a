/*
 * The box swaps between two texts: the bare page number while it has the focus, the caption with
 * the count otherwise. ShowPage writes both and clears the modified flag, which SetPage reads to
 * tell a user's typing from the box's own text. Confirm turns typed digits into a signal and
 * changes no page itself.
 */
#include "view/page_box.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <algorithm>
#include <string>

#include "platform/translations.h"

PageBox::PageBox(QWidget* parent) : QLineEdit(parent) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  connect(this, &QLineEdit::returnPressed, this, &PageBox::Confirm);
  ShowPage();
}

void PageBox::SetPage(int32_t page, int32_t pages, bool growing) {
  page_ = page;
  pages_ = pages;
  growing_ = growing;
  // Typing is not interrupted by the count a pagination adds.
  if (!hasFocus() || !isModified()) ShowPage();
}

void PageBox::ShowPage() {
  if (hasFocus()) {
    setText(QString::number(page_));
    selectAll();
  } else {
    // "3 of 120", "3 of 120+" while more pages may follow.
    const std::string count = std::to_string(pages_) + (growing_ ? "+" : "");
    setText(QString::fromStdString(
        platform::Fill(platform::Tr("main window", "%1 of %2"), {std::to_string(page_), count})));
    setCursorPosition(0);
  }
  setModified(false);
}

void PageBox::Confirm() {
  // Nine digits at most, so that toInt cannot overflow.
  static const QRegularExpression number(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
  const QString typed = text();
  // This overwrites the box, so the typed text is copied first. With 120 pages, "500" then emits
  // 120 and "0" emits 1.
  ShowPage();
  if (!number.match(typed).hasMatch() || pages_ < 1) return;
  const int32_t page = std::clamp<int32_t>(typed.trimmed().toInt(), 1, pages_);
  emit PageTyped(page);
}

void PageBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  ShowPage();
}

void PageBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  ShowPage();
}
