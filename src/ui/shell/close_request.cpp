/*
 * Watches X11 client messages for the window manager's WM_DELETE_WINDOW on one window, and queues
 * onClose when a different widget is the active modal one. The watch is a child of the window, so
 * it is destroyed with it, and its destructor removes the application-wide native event filter.
 * The filter never consumes an event, so the toolkit's own handling is unchanged.
 */
#include "ui/shell/close_request.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <cstring>

namespace ui {

namespace {

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    // Blocking round trip to the server; an only_if_exists of 0 creates the atom if needed, and a
    // failed reply yields XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (reply == nullptr) {
        return XCB_ATOM_NONE;
    }
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// A child of the window, so that it goes with it; the application holds the filter meanwhile.
class BlockedCloseWatch final : public QObject, public QAbstractNativeEventFilter {
public:
    BlockedCloseWatch(QWidget& window, xcb_connection_t* connection, std::function<void()> onClose)
        : QObject(&window),
          window_(&window),
          protocols_(InternAtom(connection, "WM_PROTOCOLS")),
          deleteWindow_(InternAtom(connection, "WM_DELETE_WINDOW")),
          onClose_(std::move(onClose)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~BlockedCloseWatch() override {
        if (QCoreApplication* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || message == nullptr || window_ == nullptr) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Masking with 0x7F drops the bit the server sets on events sent through SendEvent, which
        // is how window managers deliver this request.
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
            return false;
        }
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        // The close request is a 32-bit WM_PROTOCOLS message whose first word is WM_DELETE_WINDOW,
        // addressed to this window's native id.
        if (client->format != 32 || client->type != protocols_ ||
            client->data.data32[0] != deleteWindow_ ||
            client->window != static_cast<xcb_window_t>(window_->internalWinId())) {
            return false;
        }
        const QWidget* box = QApplication::activeModalWidget();
        // When no modal widget is active, or the window itself is the modal one, the toolkit
        // receives the close normally, so there is nothing to do.
        if (box != nullptr && box != window_) {
            // Not now: the event being handled is the server's, and the close may end the box.
            QMetaObject::invokeMethod(
                this, [this] { onClose_(); }, Qt::QueuedConnection);
        }
        return false;  // the toolkit goes on as ever
    }

private:
    // Becomes null once the window is destroyed, which the filter checks before reading
    // internalWinId.
    QPointer<QWidget> window_;
    xcb_atom_t protocols_;
    xcb_atom_t deleteWindow_;
    std::function<void()> onClose_;
};

}  // namespace

void WatchBlockedCloseRequests(QWidget& window, std::function<void()> onClose) {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    // Not leaked: the window owns it as a child.
    new BlockedCloseWatch(window, x11->connection(), std::move(onClose));
}

}  // namespace ui
