#include "view/page_geometry.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "view/printer_settings.h"
#include "platform/app_error.h"
#include "support/view_fixture.h"

TEST(PageGeometry, ZoomOption) {
  const std::pair<float, int> options[] = {{40, 0}, {45, 0},   {45.1f, 1}, {65, 1},
                                           {65.5f, 2}, {85, 2}, {85.5f, 3}, {100, 3}};
  for (auto [zoom, index] : options) EXPECT_EQ(ZoomOptionIndex(zoom), index) << zoom;
}

using GeometryTest = ViewFixture;

TEST_F(GeometryTest, PrinterPassTakesTheLinesFromThePrinter) {
  Window();
  ASSERT_TRUE(ApplyPrinter());
  EXPECT_EQ(App.LinesPerPage, 61);  // 792 points, 1 cm, 12-point lines
  EXPECT_FLOAT_EQ(App.PageAspect, 792.0f / 576.0f);
  EXPECT_FLOAT_EQ(App.FullPageWidth, 576 * 20);
  // At 100 per cent the picture is the printable width, and 61 screen lines plus the margins.
  const PagePicture* picture = Window().picView();
  EXPECT_FLOAT_EQ(App.PageHeight,
                  static_cast<float>(2 * 567 + 61 * picture->TextHeight("A")));
}

TEST_F(GeometryTest, EqualSizesNudgeTheScreenFontSmaller) {
  // 12 points realise exactly on both devices: the screen font goes 0.2 point down.
  Form1& form = Window();
  ASSERT_TRUE(ApplyPrinter());
  ASSERT_TRUE(form.PictureSize(true));
  EXPECT_FLOAT_EQ(form.picView()->Font().size, 11.8f);
  // A printer size above the screen's nudges it up.
  App.FontSize = 11;  // printer 11.04 at 600 dpi, screen 11.25 at 96 dpi: down
  platform::Printer().SetFontSize(11);
  ASSERT_TRUE(form.PictureSize(true));
  EXPECT_FLOAT_EQ(form.picView()->Font().size, 11.05f);
  App.FontSize = 10;  // printer 9.96, screen 9.75: up
  platform::Printer().SetFontSize(10);
  ASSERT_TRUE(form.PictureSize(true));
  EXPECT_FLOAT_EQ(form.picView()->Font().size, 9.95f);
}

TEST_F(GeometryTest, ZoomPassTakesTheZoomTheFontReached) {
  Form1& form = Window();
  App.FontSize = 11;
  App.ZoomPercent = 45;  // asks 4.95 points: 7 pixels at 96 dpi, read back as 5.25
  ASSERT_TRUE(ApplyPrinter());
  EXPECT_NEAR(App.ZoomPercent, 47.727272, 1e-4);
  EXPECT_EQ(form.lblZoom->text().toStdString(), "Zoom: 47.727%");
  EXPECT_TRUE(form.optZoom[1]->isChecked());

  // A size the font reaches exactly leaves the zoom and the option buttons alone.
  App.UpdatingControls = true;
  form.optZoom[3]->setChecked(true);
  App.UpdatingControls = false;
  App.FontSize = 10;
  App.ZoomPercent = 45;  // 4.5 points = 6 pixels exactly
  ASSERT_TRUE(form.PictureSize(true));
  ASSERT_TRUE(form.PictureSize(false));
  EXPECT_FLOAT_EQ(App.ZoomPercent, 45);
  EXPECT_EQ(form.lblZoom->text().toStdString(), "Zoom: 45.0%");
  EXPECT_TRUE(form.optZoom[3]->isChecked());
  // The picture is LinesPerPage zoomed lines plus the zoomed margins, in the page's proportions.
  const double a = form.picView()->TextHeight("A");
  EXPECT_FLOAT_EQ(App.PageHeight, static_cast<float>(2 * 567 * 0.45 + App.LinesPerPage * a));
  EXPECT_NEAR(App.PageWidth, App.PageHeight / App.PageAspect, 0.01);
}

TEST_F(GeometryTest, ZoomCaptionSelectsTheNearestOption) {
  Form1& form = Window();
  const struct {
    float zoom;
    int option;
    const char* caption;
  } cases[] = {{45, 0, "Zoom: 45.0%"},   {62.5f, 1, "Zoom: 62.5%"}, {65, 1, "Zoom: 65.0%"},
               {85, 2, "Zoom: 85.0%"},   {85.5f, 3, "Zoom: 85.5%"}, {100, 3, "Zoom: 100.0%"}};
  for (const auto& c : cases) {
    App.ZoomPercent = c.zoom;
    App.UpdatingControls = true;  // left set by someone else: the caption clears it
    form.ShowZoomCaption();
    EXPECT_TRUE(form.optZoom[static_cast<size_t>(c.option)]->isChecked()) << c.zoom;
    EXPECT_EQ(form.lblZoom->text().toStdString(), c.caption);
    EXPECT_FALSE(App.UpdatingControls);
    EXPECT_FALSE(form.Frame1->isEnabled());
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
      {"orientation the printer refuses", [] { App.Orientation = 3; }, font_text},
      {"font size the printer refuses", [this] { printer.RefuseFontSizes(11.5f, 12.5f); },
       font_text},
  };
  for (const Case& c : cases) {
    App.Orientation = 1;
    printer.AcceptAllFontSizes();
    messages.shown.clear();
    c.arrange();
    EXPECT_FALSE(ApplyPrinter()) << c.what;
    ASSERT_EQ(messages.shown.size(), 1u) << c.what;
    EXPECT_EQ(messages.shown[0].text, c.text) << c.what;
    EXPECT_EQ(messages.shown[0].title, "Error Printer Setting");
    EXPECT_EQ(messages.shown[0].icon, platform::MessageIcon::Exclamation);
  }

  App.Orientation = 1;
  printer.AcceptAllFontSizes();
  printer.SetUnreachable(true);
  messages.shown.clear();
  EXPECT_FALSE(ApplyPrinter());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text.rfind("Warning! ", 0), 0u) << messages.shown[0].text;
  EXPECT_NE(messages.shown[0].text.find(" (482)"), std::string::npos) << messages.shown[0].text;
}

TEST_F(GeometryTest, MarginsTakingThePageStillGiveAPicture) {
  App.MarginTopBottom = App.MarginBottom = 14;  // 2 x 14 cm > 792 points
  Window();
  EXPECT_TRUE(ApplyPrinter());
  EXPECT_LE(App.LinesPerPage, 0);
}
