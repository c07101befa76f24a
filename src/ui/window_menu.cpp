#include "ui/window_menu.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>

#include "platform/text_decode.h"
#include "platform/translations.h"
#include "ui/about_box.h"
#include "view/main_window.h"

namespace {

// The window commands of the menu; About carries kAboutCommandId.
enum WindowCommand {
  kRestore = 1,
  kMinimize,
  kMaximize,
  kClose,
  kOpen,
  kExport,
  kPrintDialog,
  kFileInformation
};

// Owns a window's menu and opens it from the right button over the window's panel. A child of
// the window, so both go with it.
class WindowMenuHook : public QObject {
 public:
  WindowMenuHook(QWidget* window, QWidget* panel)
      : QObject(window), window_(window), menu_(new QMenu(window)) {
    setObjectName(QStringLiteral("WindowMenuHook"));
    menu_->setObjectName(QStringLiteral("SystemMenu"));
    if (qobject_cast<MainWindow*>(window)) {
      // Each with the window's key for it, shown beside it; the key itself is the window's.
      Add(kOpen, QString::fromStdString(platform::Tr("window menu", "&Open...")),
          Qt::CTRL | Qt::Key_O);
      Add(kExport, QString::fromStdString(platform::Tr("window menu", "&Export PDF...")),
          Qt::CTRL | Qt::SHIFT | Qt::Key_E);
      Add(kPrintDialog, QString::fromStdString(platform::Tr("window menu", "&Print...")),
          Qt::CTRL | Qt::SHIFT | Qt::Key_P);
      Add(kFileInformation,
          QString::fromStdString(platform::Tr("window menu", "File &Information")),
          Qt::CTRL | Qt::Key_I);
      menu_->addSeparator();
    }
    Add(kRestore, QString::fromStdString(platform::Tr("window menu", "&Restore")));
    Add(kMinimize, QString::fromStdString(platform::Tr("window menu", "Mi&nimize")));
    Add(kMaximize, QString::fromStdString(platform::Tr("window menu", "Ma&ximize")));
    menu_->addSeparator();
    Add(kClose, QString::fromStdString(platform::Tr("window menu", "&Close")));
    QObject::connect(menu_, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    QObject::connect(menu_, &QMenu::triggered, this,
                     [this](QAction* action) { Command(action->data().toInt()); });
    // The context menu of a control without one of its own comes up to the panel.
    panel->installEventFilter(this);
  }

  QMenu* Menu() const { return menu_; }

  void Add(int id, const QString& caption, QKeyCombination key = {}) {
    QAction* action = menu_->addAction(caption);
    action->setData(id);
    if (key.key() == Qt::Key_unknown) return;
    // Shown in the menu; as a key it is only the open menu's, so the window's own shortcut is
    // never ambiguous with it.
    action->setShortcut(QKeySequence(key));
    action->setShortcutContext(Qt::WidgetShortcut);
  }

  void ShowAt(const QPoint& global_position) { menu_->popup(global_position); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ContextMenu) return QObject::eventFilter(watched, event);
    ShowAt(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }

 private:
  // Restore, Minimize and Maximize offered as the window's state allows.
  void UpdateCommands() {
    const bool minimized = window_->isMinimized(), maximized = window_->isMaximized();
    for (QAction* action : menu_->actions()) {
      switch (action->data().toInt()) {
        case kRestore:
          action->setEnabled(minimized || maximized);
          break;
        case kMinimize:
          action->setEnabled(!minimized);
          break;
        case kMaximize:
          action->setEnabled(!maximized);
          break;
        default:
          break;
      }
    }
  }

  void Command(int id) {
    switch (id) {
      case kAboutCommandId:
        ShowAbout();
        break;
      case kOpen:  // as Ctrl+O
        if (auto* form = qobject_cast<MainWindow*>(window_)) form->ChooseFileToOpen();
        break;
      case kExport:  // as Ctrl+Shift+E
        if (auto* form = qobject_cast<MainWindow*>(window_)) emit form->ExportClicked();
        break;
      case kFileInformation:  // as Ctrl+I
        if (auto* form = qobject_cast<MainWindow*>(window_)) form->ShowFileInformation();
        break;
      case kPrintDialog:  // as Ctrl+Shift+P
        if (auto* form = qobject_cast<MainWindow*>(window_); form && form->printButton->isEnabled())
          emit form->PrintDialogClicked();
        break;
      case kRestore:
        window_->showNormal();
        break;
      case kMinimize:
        window_->showMinimized();
        break;
      case kMaximize:
        window_->showMaximized();
        break;
      case kClose:  // through the window's close handling
        window_->close();
        break;
      default:
        break;
    }
  }

  QWidget* window_;
  QMenu* menu_;
};

WindowMenuHook* HookOf(QWidget* window) {
  return window ? window->findChild<WindowMenuHook*>(QStringLiteral("WindowMenuHook"),
                                                     Qt::FindDirectChildrenOnly)
                : nullptr;
}

// The main window's menu comes from its control panel: a right click on its background already
// shows the file's information.
QWidget* PanelOf(QWidget* window) {
  if (auto* form = qobject_cast<MainWindow*>(window); form && form->panel) return form->panel;
  return window;
}

}  // namespace

void HookWindowMenu(QWidget* window, const std::string& Text) {
  const std::string caption = Text.empty()
                                  ? platform::Tr("window menu", "About...")
                                  : platform::Fill(platform::Tr("window menu", "About %1"), {Text});
  InsertWindowMenuItem(window, kAboutCommandId, caption, true);
}

void InsertWindowMenuItem(QWidget* window, int ItemId, const std::string& Text,
                          bool WithSeparator) {
  if (!window) return;
  WindowMenuHook* hook = HookOf(window);
  if (!hook) hook = new WindowMenuHook(window, PanelOf(window));
  if (WithSeparator) hook->Menu()->addSeparator();
  // An ampersand in the text is shown, not taken for a mnemonic.
  hook->Add(ItemId, platform::DecodeText(Text).replace(QChar('&'), QStringLiteral("&&")));
}

QMenu* SystemMenu(QWidget* window) {
  WindowMenuHook* hook = HookOf(window);
  return hook ? hook->Menu() : nullptr;
}

void ShowSystemMenu(QWidget* window, const QPoint& global_position) {
  if (WindowMenuHook* hook = HookOf(window)) hook->ShowAt(global_position);
}
