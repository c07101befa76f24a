#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/settings.h"
#include "view/page_picture.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The main window: the grey viewing area `frame` with the page pictures and two scroll bars on
// the left, the control panel `Frame1` on the right. Geometry is kept in twips and converted at
// the screen's twips per pixel.
class Form1 : public QWidget, public WindowPlacementSource {
  Q_OBJECT

 public:
  // The one main window: Get() creates it (built, not yet loaded) when it does not exist.
  static Form1& Get();
  static Form1* Existing();
  // Ends the window's life (the program's end; tests between cases).
  static void Destroy();

  // The load step: caption, layout gaps, scroll steps, the page-number and header switches
  // from the settings, the English captions. Runs once, before the window is shown.
  void Load();
  bool Loaded() const { return loaded_; }

  // Page geometry (printer pass when check_size, else zoom pass); false after a shown error.
  bool PictureSize(bool CheckSize);
  void ShowZoomCaption();
  // Lays the text file out into the page pictures.
  void BuildPages();

  // Window place and size in twips, and its state.
  float WindowLeft() const override;
  float WindowTop() const override;
  float WindowWidth() const override;
  float WindowHeight() const override;
  WindowState WindowShowState() const override;
  void SetWindowLeft(int32_t twips);
  void SetWindowTop(int32_t twips);
  void SetWindowWidth(int32_t twips);
  void SetWindowHeight(int32_t twips);

  double TwipsPerPixelX() const { return tpp_x_; }
  double TwipsPerPixelY() const { return tpp_y_; }

  // The page pictures: element 0 belongs to the layout, the others to the last pagination.
  PagePicture* picView(int index) const;
  int PictureCount() const { return static_cast<int>(pictures_.size()); }

  // Controls, for the handlers of the print, font and setup commands and for tests.
  QWidget* frame = nullptr;
  QScrollBar* Hscb = nullptr;
  QScrollBar* Vscb = nullptr;
  QGroupBox* Frame1 = nullptr;
  QPushButton* cmdPrint = nullptr;
  QPushButton* cmdClose = nullptr;
  QLabel* lblPage = nullptr;
  QLabel* LblPag = nullptr;
  QScrollBar* scbPag = nullptr;
  QLabel* lblZoom = nullptr;
  std::array<QRadioButton*, 4> optZoom{};
  QCheckBox* chkHeader = nullptr;
  QCheckBox* chkNumPag = nullptr;
  QLineEdit* lblFont = nullptr;
  QPushButton* cmdFont = nullptr;
  QPushButton* cmdSetup = nullptr;

  // The body font's description shown in lblFont.
  static std::string FontDescription();
  void SetFontLine(const std::string& text);

  // Five layout gaps taken at load (twips).
  struct Gaps {
    int16_t Frame1Left = 0, VscbLeft = 0, HscbTop = 0, FrameWidth = 0, FrameHeight = 0;
  };
  const Gaps& LayoutGaps() const { return gaps_; }

  // Handlers, public for tests that drive them as the events would.
  void OnHeaderClicked();
  void OnPageNumbersClicked();
  void OnZoomClicked(int index);
  void OnPageChanged();
  void OnHscbChanged();
  void OnVscbChanged();
  void ShowFileInformation();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  Form1();
  ~Form1() override;

  void Place(QWidget* w, double left, double top, double width, double height);
  void ResizeHandling();
  void CloseHandling();
  void DrawPageHeader(int32_t& PageIndex, float& LeftX, int32_t& PageNumber, int32_t& LineCount);
  PagePicture* CreatePicture(int index);
  void DestroyPicturesAfterFirst();
  void SetScrollRanges();
  int TwipsToPixelsX(double twips) const;
  int TwipsToPixelsY(double twips) const;

  double tpp_x_, tpp_y_;
  bool loaded_ = false;
  bool closed_ = false;
  Gaps gaps_;
  std::vector<PagePicture*> pictures_;
};
