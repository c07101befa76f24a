// Another program to drag a file from, for the tests under the tests' own X server: a window
// "Drag source" whose mouse press starts one drag of the file's URL (text/uri-list through XDND,
// as a file manager offers it). It tells on standard output how the drag goes, so that the test
// moves and releases the mouse at the right moments:
//   started               the drag runs: the pointer's moves now go to it
//   accepted | refused    the window under the pointer would take it | would not any more
//   dropped | cancelled   the button came up over a window that would take it | elsewhere
//   taken | not taken     the window it was dropped on took it | did not (its XdndFinished)
// and then ends.
//
// Usage: drag_source FILE X Y (the window's top left corner on the screen).
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void Say(const char* line) {
  // The test reads the lines while the drag runs.
  std::printf("%s\n", line);
  std::fflush(stdout);
}

// The target reads the file's URL from the source only while it takes the drop, after the
// button has come up: the source stays until the target says it has finished.
class FinishWatch : public QAbstractNativeEventFilter {
 public:
  explicit FinishWatch(xcb_connection_t* connection) {
    const char name[] = "XdndFinished";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free);
    if (reply) finished_ = reply->atom;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || finished_ == XCB_ATOM_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->type != finished_) return false;
    Say((client->data.data32[1] & 1) ? "taken" : "not taken");
    QCoreApplication::quit();
    return false;  // Qt's own drag ends on it too
  }

 private:
  xcb_atom_t finished_ = XCB_ATOM_NONE;
};

class DragSource : public QWidget {
 public:
  explicit DragSource(const QString& file) : file_(file) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || dragged_) return;
    dragged_ = true;
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file_)});
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // Qt drops only once a target has answered that it would take the drag; else the release
    // cancels it.
    QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
      Say(action == Qt::IgnoreAction ? "refused" : "accepted");
    });
    Say("started");
    if (drag->exec(Qt::CopyAction) == Qt::IgnoreAction) {
      Say("cancelled");
      QCoreApplication::quit();
    } else {
      Say("dropped");
    }
  }

 private:
  QString file_;
  bool dragged_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 4) {
    std::fprintf(stderr, "usage: drag_source FILE X Y\n");
    return 2;
  }
  auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) {
    std::fprintf(stderr, "drag_source: needs the xcb platform\n");
    return 2;
  }
  FinishWatch watch(x11->connection());
  app.installNativeEventFilter(&watch);
  DragSource window(QString::fromLocal8Bit(argv[1]));
  window.setWindowTitle(QStringLiteral("Drag source"));
  window.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 160, 120);
  window.show();
  return app.exec();
}
