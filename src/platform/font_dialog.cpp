#include "platform/font_dialog.h"

#include <QCheckBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/text_decode.h"

namespace platform {
namespace {

FontDialogSeam*& Seam() {
  static FontDialogSeam* seam = nullptr;
  return seam;
}

// The dialog starts from the character height, as the record asks; the tenths are only the
// fallback for a record without a height.
double StartPoints(const FontDialogRequest& request) {
  if (request.height != 0 && request.dpi > 0)
    return std::abs(static_cast<double>(request.height)) * 72.0 / request.dpi;
  return request.point_size / 10.0;
}

std::optional<FontDialogAnswer> RunQtDialog(const FontDialogRequest& request) {
  QFont start(DecodeText(request.face));
  const double points = StartPoints(request);
  if (points > 0) start.setPointSizeF(points);
  start.setWeight(static_cast<QFont::Weight>(std::clamp(request.weight, 1, 1000)));
  start.setItalic(request.italic);
  // A face known only by an alias (Courier New standing for Liberation Mono) is not in the
  // dialog's list: it starts on the face that is really drawn instead of the first one listed.
  if (!QFontDatabase::hasFamily(start.family())) start.setFamily(QFontInfo(start).family());

  QFontDialog dialog(start, request.owner);
  dialog.setWindowTitle(DecodeText(request.title));
  // Underline and strike-out are not part of the body font: their group is left out, and the
  // sample beside it keeps the height it had.
  QGroupBox* effects = nullptr;
  for (QCheckBox* effect : dialog.findChildren<QCheckBox*>())
    if (auto* group = qobject_cast<QGroupBox*>(effect->parentWidget())) effects = group;
  if (effects) {
    const int height = effects->sizeHint().height();
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
      if (group != effects) group->setMinimumHeight(height);
    effects->hide();
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;

  const QFont chosen = dialog.selectedFont();
  double chosen_points = chosen.pointSizeF();
  if (chosen_points <= 0) chosen_points = QFontInfo(chosen).pointSizeF();  // a pixel-sized font
  FontDialogAnswer answer;
  answer.face = EncodeText(chosen.family());
  answer.point_size = static_cast<int32_t>(std::nearbyint(chosen_points * 10));
  answer.weight = WeightOnHundredScale(chosen.weight());
  answer.italic = chosen.italic();
  return answer;
}

}  // namespace

int32_t WeightOnHundredScale(int toolkit_weight) {
  // Qt 6 weights are already the OpenType ones (DemiBold 600, Bold 700).
  return std::clamp(toolkit_weight, 100, 900);
}

std::optional<FontDialogAnswer> ShowFontDialog(const FontDialogRequest& request) {
  if (Seam()) return Seam()->Choose(request);
  return RunQtDialog(request);
}

void SetFontDialogSeam(FontDialogSeam* seam) {
  Seam() = seam;
}

}  // namespace platform
