#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/translations.h"
#include "support/view_fixture.h"
#include "view/main_window.h"

namespace {

class PanelTextsFitTest : public ViewFixture {};

std::string Name(const QWidget* control) {
  QString caption = control->property("text").toString();
  if (caption.isEmpty()) caption = control->accessibleName();
  return control->metaObject()->className() + std::string(" '") + caption.toStdString() + "'";
}

QString Plain(QString text) {
  return text.remove(QLatin1Char('&'));
}

// The room a caption takes in its control: the text, and before it the indicator and its spacing
// for a check box or an option.
int CaptionWidth(const QWidget* control) {
  const QStyle* style = control->style();
  const int text =
      control->fontMetrics().horizontalAdvance(Plain(control->property("text").toString()));
  if (qobject_cast<const QCheckBox*>(control))
    return text + style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, control) +
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, control);
  if (qobject_cast<const QRadioButton*>(control))
    return text + style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, control) +
           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, control);
  return text;
}

// Whether a button's caption fits inside its bevel, where the style draws it.
bool CaptionInsideBevel(const QPushButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  const QRect inside =
      button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  const QFontMetrics metrics = button->fontMetrics();
  return inside.width() >= metrics.horizontalAdvance(Plain(button->text())) &&
         inside.height() >= metrics.height();
}

// Whether the column just inside a control's right edge carries ink of its text: a caption cut
// there runs into it; one that fits ends before it.
bool InkAtRightEdge(const QImage& panel, const QWidget* control) {
  const QRect place = control->geometry();
  const int text_grey = qGray(control->palette().color(QPalette::WindowText).rgb());
  const int ground_grey = qGray(control->palette().color(QPalette::Window).rgb());
  const int x = place.right();
  for (int y = place.top(); y <= place.bottom(); ++y) {
    const int grey = qGray(panel.pixel(x, y));
    if (std::abs(grey - text_grey) < std::abs(grey - ground_grey)) return true;
  }
  return false;
}

// Every caption of the panel fits its control, at the font and in the language this test
// program runs with (its run at a font of 150 per cent, in Italian and in German, below): each
// text whole beside its indicator, no control over another or out of the panel, and no caption's
// ink cut at its control's right edge in the panel as drawn.
TEST_F(PanelTextsFitTest, EveryCaptionFitsItsControl) {
  MainWindow& form = Window();
  if (const char* dpi = std::getenv("FOLVANE_TEST_FONT_DPI")) {
    ASSERT_EQ(form.logicalDpiY(), std::atoi(dpi));
  }
  if (const char* language = std::getenv("FOLVANE_TEST_LANGUAGE")) {
    ASSERT_EQ(platform::TranslationLanguage(), language);
  }

  std::vector<QWidget*> captioned;
  for (QWidget* control : form.panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (control != form.fontLabel && control != form.pageBox &&
        control->property("text").isValid() && !control->property("text").toString().isEmpty())
      captioned.push_back(control);
  ASSERT_GE(captioned.size(), 16u);

  for (const QWidget* control : captioned) {
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
      EXPECT_TRUE(CaptionInsideBevel(button)) << Name(control);
      continue;
    }
    EXPECT_GE(control->width(), CaptionWidth(control)) << Name(control);
    EXPECT_GE(control->height(), control->fontMetrics().height()) << Name(control);
  }
  // Close stands over the panel, in the window.
  EXPECT_TRUE(CaptionInsideBevel(form.closeButton));
  // The columns box's field beside its arrow holds its widest choice.
  QStyleOptionComboBox option;
  option.initFrom(form.columnsBox);
  const QRect field = form.columnsBox->style()->subControlRect(
      QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, form.columnsBox);
  for (int i = 0; i < form.columnsBox->count(); ++i)
    EXPECT_GE(field.width(),
              form.columnsBox->fontMetrics().horizontalAdvance(form.columnsBox->itemText(i)));
  EXPECT_GE(field.height(), form.columnsBox->fontMetrics().height());

  // Each control in the panel's frame and clear of every other; Close over the panel too.
  const QRect inside = form.panel->contentsRect();
  std::vector<std::pair<QRect, std::string>> places;
  for (QWidget* control : form.panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    places.emplace_back(control->geometry(), Name(control));
  places.emplace_back(form.closeButton->geometry().translated(-form.panel->pos()),
                      Name(form.closeButton));
  for (size_t i = 0; i < places.size(); ++i) {
    EXPECT_TRUE(inside.contains(places[i].first)) << places[i].second;
    for (size_t j = i + 1; j < places.size(); ++j)
      EXPECT_FALSE(places[i].first.intersects(places[j].first))
          << places[i].second << " and " << places[j].second;
  }
  // The window holds the whole panel.
  EXPECT_LE(form.panel->geometry().right(), form.width());
  EXPECT_LE(form.panel->geometry().bottom(), form.minimumHeight());

  // The page box holds a page and a count of three digits still growing whole, inside its frame
  // and the two pixels a text box keeps on either side.
  form.pageBox->SetPage(3, 120, true);
  QStyleOptionFrame box;
  box.initFrom(form.pageBox);
  box.lineWidth = form.pageBox->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &box);
  const QRect text_area =
      form.pageBox->style()->subElementRect(QStyle::SE_LineEditContents, &box, form.pageBox);
  EXPECT_GE(text_area.width() - 2 * 2,
            form.pageBox->fontMetrics().horizontalAdvance(form.pageBox->text()))
      << form.pageBox->text().toStdString();
  EXPECT_GE(text_area.height(), form.pageBox->fontMetrics().height());

  const QImage drawn = form.panel->grab().toImage();
  ASSERT_EQ(drawn.size(), form.panel->size());
  for (const QWidget* control : captioned) {
    if (qobject_cast<const QPushButton*>(control)) continue;  // the bevel's edge is dark
    EXPECT_FALSE(InkAtRightEdge(drawn, control)) << Name(control);
  }
}

// The check above in a run of its own at a font of 150 per cent (QT_FONT_DPI=144, without Qt's
// scaling of the whole window, which would grow the controls with the texts) in English, Italian
// and German, and at the usual font in Italian and German.
TEST_F(PanelTextsFitTest, EveryCaptionFitsAtALargeFontInEveryLanguage) {
  const QString translations =
      QCoreApplication::applicationDirPath() + QStringLiteral("/../share/folvane/translations");
  ASSERT_TRUE(QFileInfo::exists(translations + QStringLiteral("/folvane_it.qm")))
      << "the build tree's translations are built with the program, in "
      << translations.toStdString();
  const struct {
    const char* dpi;
    const char* locale;
    const char* language;
  } runs[] = {
      {"144", "en_GB.UTF-8", "en"}, {"144", "it_IT.UTF-8", "it"}, {"144", "de_DE.UTF-8", "de"},
      {"96", "it_IT.UTF-8", "it"},  {"96", "de_DE.UTF-8", "de"},
  };
  for (const auto& run : runs) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
      environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(run.locale));
    environment.insert(QStringLiteral("FOLVANE_TRANSLATIONS"), translations);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    environment.insert(QStringLiteral("QT_FONT_DPI"), QString::fromLatin1(run.dpi));
    environment.insert(QStringLiteral("FOLVANE_TEST_FONT_DPI"), QString::fromLatin1(run.dpi));
    environment.insert(QStringLiteral("FOLVANE_TEST_LANGUAGE"), QString::fromLatin1(run.language));
    QProcess check;
    check.setProcessEnvironment(environment);
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PanelTextsFitTest.EveryCaptionFitsItsControl")});
    ASSERT_TRUE(check.waitForFinished(60000)) << run.locale;
    const QString output = QString::fromLocal8Bit(check.readAll());
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit) << run.locale;
    EXPECT_EQ(check.exitCode(), 0) << run.dpi << " dpi, " << run.locale << ":\n"
                                   << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
  }
}

}  // namespace
