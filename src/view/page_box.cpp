#include "view/page_box.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <algorithm>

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
    setText(QString::number(page_) + QStringLiteral(" of ") + QString::number(pages_) +
            (growing_ ? QStringLiteral("+") : QString()));
    setCursorPosition(0);
  }
  setModified(false);
}

void PageBox::Confirm() {
  static const QRegularExpression number(QStringLiteral("^\\s*\\d{1,9}\\s*$"));
  const QString typed = text();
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
