/*
 * Draws one laid-out page as glyphs and gives the same page as text to screen readers. ShowPage
 * and Cls replace the page and clear prepared_; the next paint then calls Prepare, which realises
 * the fonts into faces_ and places the glyphs of the drawable runs in runs_. Painting maps those
 * glyphs to the widget by the zoom, so SetZoom leaves them valid, while a new resolution in
 * SetPaper does not. Several page changes between two paints thus cost one preparation.
 */
#include "view/page_picture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "layout/paper_measure.h"
#include "platform/device_font.h"
#include "platform/shaped_text.h"
#include "platform/text_decode.h"
#include "platform/units.h"

namespace {

// Glyphs are placed at this pixel size, where their advances are the face's design units (as
// the PDF writer places them), and scaled to the page from there.
constexpr int kUnits = 1000;

// What a screen reader reads of the picture: the text of the page shown, as a read-only text.
class PageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit PageAccessible(PagePicture* picture)
      : QAccessibleWidget(picture, QAccessible::Document) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The caller gets a bare void pointer, so it has to be the address of the text interface's
    // base, which differs from this object's own.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
  }
  QString text(QAccessible::Text t) const override {
    // The page's text doubles as the value, to match the value change that TellPageChanged
    // announces.
    if (t == QAccessible::Value) return Whole();
    return QAccessibleWidget::text(t);
  }

  // The text interface: no selection, the caret at the page's start.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return Whole().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Whole().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // One range without attributes covers the whole text, and its end is never before the offset
  // asked for.
  QString attributes(int offset, int* start, int* end) const override {
    *start = 0;
    *end = std::max(offset, characterCount());
    return {};
  }

 private:
  // Built anew from the page at each call, so no copy can go stale. Offsets into it count UTF-16
  // units, not the bytes of PageText.
  QString Whole() const {
    return QString::fromStdString(static_cast<PagePicture*>(widget())->PageText());
  }
};

// Null for another class lets Qt go on to its other factories.
QAccessibleInterface* PageAccessibleFactory(const QString& key, QObject* object) {
  if (key == QLatin1String("PagePicture") && object && object->isWidgetType())
    return new PageAccessible(static_cast<PagePicture*>(object));
  return nullptr;
}

}  // namespace

PagePicture::PagePicture(QWidget* parent, double twips_per_pixel_x, double twips_per_pixel_y)
    : QWidget(parent), tpp_x_(twips_per_pixel_x), tpp_y_(twips_per_pixel_y) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  p.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
  setPalette(p);
  // Qt no longer erases the widget before a paint, so paintEvent has to fill the exposed area
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // The static's initialiser runs once, however many pictures are made.
  static const bool factory = (QAccessible::installFactory(PageAccessibleFactory), true);
  (void)factory;
}

std::string PagePicture::PageText() const {
  // Runs come line by line (and column by column); a run further down, or back to the left,
  // begins a line. Runs of one line (its number, its text; the header's parts) are read with a
  // blank between them.
  std::string text;
  const Run* before = nullptr;
  for (const Run& run : page_.runs) {
    const std::string_view part = page_.RunText(run);
    // Runs "12" at x 0, y 10, "Text" at x 40, y 10 and "Next" at x 0, y 22 read as "12 Text", a
    // line break, "Next".
    if (before && (run.y != before->y || run.x <= before->x)) {
      text += '\n';
    } else if (before && !text.empty() && text.back() != ' ' && !part.empty() &&
               part.front() != ' ') {
      text += ' ';
    }
    text += part;
    before = &run;
  }
  return text;
}

void PagePicture::TellPageChanged() {
  // Without an active accessibility client the page's text is not even built.
  if (!QAccessible::isActive()) return;
  QAccessibleValueChangeEvent changed(this, QString::fromStdString(PageText()));
  QAccessible::updateAccessibility(&changed);
}

double PagePicture::PixelsPerPoint() const {
  // The horizontal scale. A point is 20 twips, so at 15 twips a pixel 100 per cent gives 1.33
  // pixels a point and 150 per cent gives 2.
  return kTwipsPerPoint / tpp_x_ * zoom_ / 100.0;
}

void PagePicture::SetPaper(double width_points, double height_points, double dpi) {
  // Another resolution realises the fonts at other sizes, so the glyphs must be placed again; a
  // new paper size alone only resizes the widget.
  if (dpi != dpi_) prepared_ = false;
  paper_width_ = width_points;
  paper_height_ = height_points;
  dpi_ = dpi;
  Resize();
}

void PagePicture::SetZoom(double percent) {
  zoom_ = percent;
  Resize();
}

void PagePicture::Resize() {
  // The white area is the paper's at the zoom, whole pixels; the page is drawn from its corner.
  const double scale = PixelsPerPoint();
  // Despite its name this is the vertical scale, from the screen's twips per pixel down the page.
  const double across = kTwipsPerPoint / tpp_y_ * zoom_ / 100.0;
  resize(std::max(0, static_cast<int>(std::lround(paper_width_ * scale))),
         std::max(0, static_cast<int>(std::lround(paper_height_ * across))));
  update();
}

void PagePicture::SetWidthTwips(double twips) {
  // In the default rounding mode a half goes to the even pixel: 37.5 twips at 15 a pixel make 2.5,
  // hence 2.
  resize(std::max(0, static_cast<int>(std::nearbyint(twips / tpp_x_))), height());
}
void PagePicture::SetHeightTwips(double twips) {
  resize(width(), std::max(0, static_cast<int>(std::nearbyint(twips / tpp_y_))));
}
double PagePicture::WidthTwips() const {
  return width() * tpp_x_;
}
double PagePicture::HeightTwips() const {
  return height() * tpp_y_;
}

void PagePicture::SetLeftTwips(double twips) {
  // Kept unrounded beside the whole-pixel move, so LeftTwips returns what was set, while
  // WidthTwips is read back from pixels.
  left_twips_ = twips;
  move(static_cast<int>(std::nearbyint(twips / tpp_x_)), y());
}
void PagePicture::SetTopTwips(double twips) {
  top_twips_ = twips;
  move(x(), static_cast<int>(std::nearbyint(twips / tpp_y_)));
}
double PagePicture::LeftTwips() const {
  return left_twips_;
}
double PagePicture::TopTwips() const {
  return top_twips_;
}

void PagePicture::ShowPage(layout::Page page) {
  page_ = std::move(page);
  prepared_ = false;
  update();
  // Comes after page_ is replaced, because the event carries the new page's text.
  TellPageChanged();
}

void PagePicture::Cls() {
  page_ = layout::Page();
  prepared_ = false;
  update();
  TellPageChanged();
}

// Once a page (and once the paper's resolution changes): every run's glyphs placed as on paper.
// A zoom only scales them.
void PagePicture::Prepare() {
  using platform::AsciiAdvances;
  faces_.clear();
  runs_.clear();
  prepared_ = true;
  const platform::RunGrids grids = layout::RunGrids(page_);
  std::vector<bool> made(page_.fonts.size(), false);
  faces_.resize(page_.fonts.size());
  std::vector<QFont> measured(page_.fonts.size());
  runs_.reserve(page_.runs.size());
  for (size_t r = 0; r < page_.runs.size(); ++r) {
    const layout::Run& run = page_.runs[r];
    // Skipped runs leave no entry, so an index into runs_ is not an index into page_.runs.
    if (run.length == 0 || run.font >= faces_.size()) continue;
    Face& face = faces_[run.font];
    if (!made[run.font]) {
      // A font is realised when a run first needs it. Marked before the attempt, a font that fails
      // is not tried again for each of its runs.
      made[run.font] = true;
      try {
        const platform::DeviceFont device =
            platform::RealiseDeviceFont(page_.fonts[run.font], dpi_);
        face.points = device.points;
        face.ascent = device.ascent;
        measured[run.font] = device.font;
      } catch (const std::exception&) {
        face.points = 0;  // a size no device realises: nothing to draw
      }
      if (face.points > 0) {
        QFont& font = measured[run.font];
        // The realised size is already kept in face.points; from here the font serves only for
        // outlines and advances in kUnits.
        font.setPixelSize(kUnits);
        font.setHintingPreference(QFont::PreferNoHinting);
        face.raw = QRawFont::fromFont(font);
        const QString ascii = AsciiAdvances::Characters();
        const QList<quint32> glyphs = face.raw.glyphIndexesForString(ascii);
        const QList<QPointF> advances =
            face.raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        if (!advances.isEmpty()) face.cell = advances[0].x();
        // The loops below index both lists by character, so they must be complete. Otherwise
        // ascii_ready stays false and the text takes the shaped path.
        if (glyphs.size() == static_cast<qsizetype>(AsciiAdvances::kCount) &&
            advances.size() == glyphs.size()) {
          // Glyph index 0 means that the face lacks the character. One such gap, or advances that
          // fail Uniform, also sends the face's text through ShapedText.
          face.ascii = AsciiAdvances::Measure(
              [&](size_t i) { return advances[static_cast<qsizetype>(i)].x(); });
          // Only a fixed-pitch face has no kerning: its ASCII text stands by the advances alone.
          face.ascii_ready =
              face.ascii.Uniform(0.001) &&
              std::none_of(glyphs.begin(), glyphs.end(), [](quint32 g) { return g == 0; });
          for (size_t i = 0; i < AsciiAdvances::kCount; ++i)
            face.ascii_glyph[i] = glyphs[static_cast<qsizetype>(i)];
        }
      }
    }
    if (face.points <= 0) continue;
    Prepared prepared;
    prepared.x = run.x;
    prepared.top = run.y;
    prepared.baseline = run.y + face.ascent;
    // A realised size of 10.5 points gives 0.0105, so an advance of 600 units is 6.3 points on the
    // page.
    prepared.scale = face.points / kUnits;
    // Only paintEvent's test for exposed runs uses this. A 10-point run at y 100 ends at 115,
    // which leaves room for what hangs below the baseline.
    prepared.bottom = run.y + face.points * 1.5;
    const std::string_view text = page_.RunText(run);
    if (face.ascii_ready && AsciiAdvances::Printable(text)) {
      QList<quint32> indexes;
      QList<QPointF> positions;
      indexes.reserve(static_cast<qsizetype>(text.size()));
      positions.reserve(static_cast<qsizetype>(text.size()));
      double x = 0;
      for (const char c : text) {
        // A blank gets no glyph but still moves x: "a b" at 600 units a character puts its glyphs
        // at 0 and 1200. Printable has vouched for the range of the index into ascii_glyph.
        if (c != ' ') {
          indexes.push_back(face.ascii_glyph[static_cast<size_t>(c - AsciiAdvances::kFirst)]);
          positions.push_back(QPointF(x, 0));
        }
        x += face.ascii.Of(c);
      }
      QGlyphRun glyphs;
      glyphs.setRawFont(face.raw);
      glyphs.setGlyphIndexes(indexes);
      glyphs.setPositions(positions);
      prepared.glyphs.push_back(std::move(glyphs));
    } else {
      const std::vector<platform::TextCluster>& grid = grids[r];
      // The grid needs a cell width, so without a measured blank the run is shaped with no grid at
      // all.
      const bool on_grid = !grid.empty() && face.cell > 0;
      const platform::ShapedText shaped(measured[run.font], platform::Utf8Text(text), true,
                                        on_grid ? &grid : nullptr, on_grid ? face.cell : 0);
      // A QGlyphRun holds a single raw font, so the shaped glyphs are gathered font by font. Each
      // keeps its own position, so the split does not move it.
      for (size_t f = 0; f < shaped.Fonts().size(); ++f) {
        QList<quint32> indexes;
        QList<QPointF> positions;
        for (const platform::ShapedText::Glyph& glyph : shaped.Glyphs()) {
          if (glyph.font != static_cast<int>(f)) continue;
          indexes.push_back(glyph.index);
          positions.push_back(glyph.position);
        }
        if (indexes.isEmpty()) continue;
        QGlyphRun glyphs;
        glyphs.setRawFont(shaped.Fonts()[f]);
        glyphs.setGlyphIndexes(indexes);
        glyphs.setPositions(positions);
        prepared.glyphs.push_back(std::move(glyphs));
      }
    }
    runs_.push_back(std::move(prepared));
  }
}

void PagePicture::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  painter.setPen(palette().color(QPalette::WindowText));
  if (!prepared_) Prepare();
  const double sx = PixelsPerPoint();
  const double sy = kTwipsPerPoint / tpp_y_ * zoom_ / 100.0;
  const QRect exposed = event->rect();
  // QRect::bottom is the last row inside, hence the added one: rows 0 to 99 at 2 pixels a point
  // reach down to 50 points.
  const double exposed_top = exposed.top() / sy, exposed_bottom = (exposed.bottom() + 1) / sy;
  for (const Prepared& run : runs_) {
    // The loop goes on after a run outside the area, since a later column brings runs back to the
    // top of the page.
    if (run.top > exposed_bottom || run.bottom < exposed_top) continue;
    // From the glyphs' units to the screen: the run's baseline at its place on the page.
    painter.setTransform(
        QTransform(sx * run.scale, 0, 0, sy * run.scale, sx * run.x, sy * run.baseline));
    for (const QGlyphRun& glyphs : run.glyphs) painter.drawGlyphRun(QPointF(0, 0), glyphs);
  }
  emit Painted();
}
