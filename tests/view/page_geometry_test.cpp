#include "view/page_geometry.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <cmath>

#include "platform/number_format.h"

#include "platform/app_error.h"
#include "support/view_fixture.h"
#include "view/printer_settings.h"

TEST(PageGeometry, ZoomOption) {
  const std::pair<float, int> options[] = {{40, 0},    {45, 0}, {45.1f, 1}, {65, 1},
                                           {65.5f, 2}, {85, 2}, {85.5f, 3}, {100, 3}};
  for (auto [zoom, index] : options) EXPECT_EQ(ZoomOptionIndex(zoom), index) << zoom;
}

using GeometryTest = ViewFixture;

TEST_F(GeometryTest, PrinterPassTakesTheLinesFromThePrinter) {
  Window();
  ASSERT_TRUE(ApplyPrinter());
  EXPECT_EQ(app.LinesPerPage, 61);  // 792 points, 1 cm, 12-point lines
  EXPECT_FLOAT_EQ(app.PageAspect, 792.0f / 576.0f);
  EXPECT_DOUBLE_EQ(app.PrintableWidth, 576);
  EXPECT_DOUBLE_EQ(app.PrintableHeight, 792);
  // At 100 per cent the picture is the printable area at the screen's 96 dots per inch.
  const PagePicture* picture = Window().pageView();
  EXPECT_EQ(picture->size(), QSize(768, 1056));
  EXPECT_EQ(picture->Font(), app.BodyFont());
}

// The options set the zoom as they say, at any font size: the picture is the paper's area at
// that scale, and the caption and the Zoom key say it.
TEST_F(GeometryTest, ZoomOptionsSetTheZoomExactly) {
  MainWindow& form = Window();
  app.FontSize = 11;  // 60 per cent of it reaches no whole number of screen pixels
  ASSERT_TRUE(ApplyPrinter());
  const struct {
    int option;
    float zoom;
    QSize size;
    const char* caption;
  } cases[] = {{0, 40, {307, 422}, "Zoom: 40.0%"},
               {1, 60, {461, 634}, "Zoom: 60.0%"},
               {2, 80, {614, 845}, "Zoom: 80.0%"},
               {3, 100, {768, 1056}, "Zoom: 100.0%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    form.zoomOptions[static_cast<size_t>(c.option)]->click();
    EXPECT_EQ(app.ZoomPercent, c.zoom);
    EXPECT_EQ(app.Fit, layout::ZoomFit::None);
    EXPECT_EQ(form.pageView()->size(), c.size);
    EXPECT_EQ(form.zoomLabel->text().toStdString(), c.caption);
    EXPECT_EQ(ZoomSetting(app), platform::FormatZoom(c.zoom));
  }
}

// A stored zoom between the options is kept as it is: no zoom the screen font reaches replaces
// it.
TEST_F(GeometryTest, AStoredZoomIsKeptAsItIs) {
  MainWindow& form = Window();
  app.FontSize = 11;
  app.ZoomPercent = 61.364f;
  ASSERT_TRUE(ApplyPrinter());
  form.ShowZoomCaption();
  EXPECT_FLOAT_EQ(app.ZoomPercent, 61.364f);
  EXPECT_EQ(form.zoomLabel->text().toStdString(), "Zoom: 61.364%");
  EXPECT_TRUE(form.zoomOptions[1]->isChecked());
  EXPECT_EQ(form.pageView()->width(), std::lround(768 * 0.61364));
}

TEST(PageGeometry, FitZoom) {
  using layout::ZoomFit;
  const struct {
    ZoomFit fit;
    double frame_w, frame_h, zoom;
  } cases[] = {
      {ZoomFit::Width, 384, 100, 50},    // the width alone
      {ZoomFit::Page, 384, 100, 10},     // the height limits, held to 10 per cent
      {ZoomFit::Page, 384, 2000, 50},    // the width limits
      {ZoomFit::Page, 768, 528, 50},     // the height limits
      {ZoomFit::Width, 7680, 100, 400},  // held to 400 per cent
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(FitZoom(c.fit, 768, 1056, c.frame_w, c.frame_h), c.zoom)
        << c.frame_w << " x " << c.frame_h;
}

// Fit page and Fit width take the zoom from the frame and
// follow the window's size; the Zoom key says which.
TEST_F(GeometryTest, FitChoicesFollowTheFrame) {
  MainWindow& form = Window();
  ASSERT_TRUE(ApplyPrinter());
  form.show();
  form.panel->setEnabled(true);
  const auto expect_fit = [&](layout::ZoomFit fit, const char* setting) {
    const double page_w = 768, page_h = 1056;
    EXPECT_EQ(app.Fit, fit);
    EXPECT_NEAR(app.ZoomPercent,
                FitZoom(fit, page_w, page_h, form.frame->width() - 1, form.frame->height() - 1),
                1e-3);
    EXPECT_LE(form.pageView()->width(), form.frame->width());
    if (fit == layout::ZoomFit::Page) {
      EXPECT_LE(form.pageView()->height(), form.frame->height());
    }
    EXPECT_EQ(form.horizontalBar->maximum(), 0);
    EXPECT_EQ(ZoomSetting(app), setting);
  };
  form.fitOptions[0]->click();
  expect_fit(layout::ZoomFit::Page, "page");
  EXPECT_TRUE(form.fitOptions[0]->isChecked());
  EXPECT_FALSE(form.zoomOptions[3]->isChecked());
  const float small = app.ZoomPercent;
  form.resize(form.width() + 200, form.height() + 300);
  expect_fit(layout::ZoomFit::Page, "page");
  EXPECT_GT(app.ZoomPercent, small);

  form.fitOptions[1]->click();
  expect_fit(layout::ZoomFit::Width, "width");
  form.resize(form.width() - 100, form.height());
  expect_fit(layout::ZoomFit::Width, "width");

  // An option leaves the fit.
  form.zoomOptions[2]->click();
  EXPECT_EQ(app.Fit, layout::ZoomFit::None);
  EXPECT_EQ(app.ZoomPercent, 80);
  form.resize(form.width() - 100, form.height());
  EXPECT_EQ(app.ZoomPercent, 80);
}

TEST_F(GeometryTest, ZoomCaptionSelectsTheNearestOption) {
  MainWindow& form = Window();
  const struct {
    float zoom;
    int option;
    const char* caption;
  } cases[] = {{45, 0, "Zoom: 45.0%"}, {62.5f, 1, "Zoom: 62.5%"}, {65, 1, "Zoom: 65.0%"},
               {85, 2, "Zoom: 85.0%"}, {85.5f, 3, "Zoom: 85.5%"}, {100, 3, "Zoom: 100.0%"}};
  for (const auto& c : cases) {
    app.ZoomPercent = c.zoom;
    form.ShowZoomCaption();
    EXPECT_EQ(app.ZoomPercent, c.zoom);  // checked by the program: no click of the option
    EXPECT_TRUE(form.zoomOptions[static_cast<size_t>(c.option)]->isChecked()) << c.zoom;
    EXPECT_EQ(form.zoomLabel->text().toStdString(), c.caption);
    EXPECT_FALSE(form.panel->isEnabled());
  }
}

TEST_F(GeometryTest, PrinterFaultsGiveTheirMessages) {
  Window();
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string text;
  };
  const std::string font_text = "FontName= 'Courier New'\rFontSize= 12\r\rNot valid Font settings.";
  const Case cases[] = {
      {"orientation the printer refuses", [this] { app.Orientation = 3; }, font_text},
      {"font size the printer refuses", [this] { printer.RefuseFontSizes(11.5f, 12.5f); },
       font_text},
  };
  for (const Case& c : cases) {
    app.Orientation = 1;
    printer.AcceptAllFontSizes();
    messages.shown.clear();
    c.arrange();
    EXPECT_FALSE(ApplyPrinter()) << c.what;
    ASSERT_EQ(messages.shown.size(), 1u) << c.what;
    EXPECT_EQ(messages.shown[0].text, c.text) << c.what;
    EXPECT_EQ(messages.shown[0].title, "Error Printer Setting");
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
  }

  app.Orientation = 1;
  printer.AcceptAllFontSizes();
  printer.SetUnreachable(true);
  messages.shown.clear();
  EXPECT_FALSE(ApplyPrinter());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.rfind("Warning! ", 0), 0u) << messages.shown[0].text;
  EXPECT_NE(messages.shown[0].text.find(" (482)"), std::string::npos) << messages.shown[0].text;
}

TEST_F(GeometryTest, MarginsTakingThePageStillGiveAPicture) {
  app.MarginTopBottom = app.MarginBottom = 14;  // 2 x 14 cm > 792 points
  Window();
  EXPECT_TRUE(ApplyPrinter());
  EXPECT_LE(app.LinesPerPage, 0);
}
