#include "ui/shell/pointer_pixel.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "ui/shell/display_query.h"

namespace ui {

namespace {

// A device pixel's corner that lies on a pixel's edge can come out a hair short of it.
constexpr qreal PixelEdgeTolerance = 1.0 / 4096;

enum class PointerKind : std::uint8_t { Press, Release, Move };

// One pointer event as the X server sent it: its time, the window it was reported to, and where
// it happened on that window and on the screen, in device pixels.
struct DeviceEvent {
    std::uint32_t time = 0;
    PointerKind kind = PointerKind::Move;
    std::uint32_t window = 0;
    QPointF onWindow;
    QPointF onScreen;
};

// The newest events; the toolkit delivers each soon after the server sent it.
constexpr std::size_t KeptEvents = 64;
std::array<DeviceEvent, KeptEvents> g_deviceEvents;
std::size_t g_nextDeviceEvent = 0;

void Keep(const DeviceEvent& event) {
    g_deviceEvents[g_nextDeviceEvent] = event;
    g_nextDeviceEvent = (g_nextDeviceEvent + 1) % KeptEvents;
}

// The pointer events of the X Input extension as they reach a client: the wire's device event,
// with the full sequence number the client library puts after its first 32 bytes.
struct InputDeviceEvent {
    std::uint8_t responseType;
    std::uint8_t extension;
    std::uint16_t sequence;
    std::uint32_t length;
    std::uint16_t eventType;
    std::uint16_t deviceId;
    std::uint32_t time;
    std::uint32_t detail;
    std::uint32_t root;
    std::uint32_t event;
    std::uint32_t child;
    std::uint32_t fullSequence;
    std::int32_t rootX;  // 16.16 fixed point
    std::int32_t rootY;
    std::int32_t eventX;
    std::int32_t eventY;
};
constexpr std::uint16_t InputButtonPress = 4;
constexpr std::uint16_t InputButtonRelease = 5;
constexpr std::uint16_t InputMotion = 6;

qreal FromFixed(std::int32_t value) {
    return value / 65536.0;
}

// A child of the application: it is called as long as the application runs, and goes with it.
class DevicePointerNotes final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit DevicePointerNotes(xcb_connection_t* connection)
        : QObject(QCoreApplication::instance()) {
        constexpr char Name[] = "XInputExtension";
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof Name - 1, Name), nullptr);
        if (reply != nullptr) {
            inputOpcode_ = reply->present != 0 ? reply->major_opcode : -1;
            std::free(reply);
        }
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t" || message == nullptr) {
            return false;
        }
        const auto* generic = static_cast<const xcb_generic_event_t*>(message);
        switch (generic->response_type & 0x7F) {
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE:
            case XCB_MOTION_NOTIFY: {
                // The three core events share this layout.
                const auto* core = static_cast<const xcb_button_press_event_t*>(message);
                const std::uint8_t type = generic->response_type & 0x7F;
                Keep({core->time,
                      type == XCB_BUTTON_PRESS     ? PointerKind::Press
                      : type == XCB_BUTTON_RELEASE ? PointerKind::Release
                                                   : PointerKind::Move,
                      core->event, QPointF(core->event_x, core->event_y),
                      QPointF(core->root_x, core->root_y)});
                break;
            }
            case XCB_GE_GENERIC: {
                const auto* input = static_cast<const InputDeviceEvent*>(message);
                if (input->extension != inputOpcode_ ||
                    (input->eventType != InputButtonPress &&
                     input->eventType != InputButtonRelease && input->eventType != InputMotion)) {
                    break;
                }
                Keep({input->time,
                      input->eventType == InputButtonPress     ? PointerKind::Press
                      : input->eventType == InputButtonRelease ? PointerKind::Release
                                                               : PointerKind::Move,
                      input->event, QPointF(FromFixed(input->eventX), FromFixed(input->eventY)),
                      QPointF(FromFixed(input->rootX), FromFixed(input->rootY))});
                break;
            }
            default:
                break;
        }
        return false;  // only noted: the toolkit handles every event as ever
    }

private:
    int inputOpcode_ = -1;
};

std::optional<PointerKind> KindOf(const QMouseEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return PointerKind::Press;
        case QEvent::MouseButtonRelease:
            return PointerKind::Release;
        case QEvent::MouseMove:
            return PointerKind::Move;
        default:
            return std::nullopt;
    }
}

qreal ScaleOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const qreal factor =
        handle != nullptr ? handle->devicePixelRatio() : window.devicePixelRatioF();
    return factor > 0 ? factor : 1.0;
}

// Within a pixel of the place the toolkit gave (its rounding of the same place).
bool Agrees(QPoint pixel, QPointF given) {
    return std::abs(pixel.x() - given.x()) <= 1.0 && std::abs(pixel.y() - given.y()) <= 1.0;
}

// The noted events the toolkit's event can be: the same time and kind, newest first.
template <typename Match>
const DeviceEvent* FindNoted(const QMouseEvent& event, Match match) {
    const std::optional<PointerKind> kind = KindOf(event);
    if (!kind.has_value() || event.timestamp() == 0) {
        return nullptr;  // made by the program or the toolkit, not sent by the server
    }
    const auto time = static_cast<std::uint32_t>(event.timestamp());
    for (std::size_t i = 1; i <= KeptEvents; ++i) {
        const DeviceEvent& noted =
            g_deviceEvents[(g_nextDeviceEvent + KeptEvents - i) % KeptEvents];
        if (noted.time == time && noted.kind == *kind && match(noted)) {
            return &noted;
        }
    }
    return nullptr;
}

}  // namespace

void NotePointerDevicePixels() {
    static QPointer<DevicePointerNotes> notes;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (notes != nullptr || x11 == nullptr || x11->connection() == nullptr) {
        return;
    }
    notes = new DevicePointerNotes(x11->connection());
}

QPoint LogicalPixel(QPointF position) {
    return {static_cast<int>(std::floor(position.x() + PixelEdgeTolerance)),
            static_cast<int>(std::floor(position.y() + PixelEdgeTolerance))};
}

QPoint LogicalPixel(const QWidget& receiver, const QMouseEvent& event) {
    const QWidget* window = receiver.window();
    const QPoint offset = receiver.mapTo(window, QPoint(0, 0));
    const auto windowId = static_cast<std::uint32_t>(window->internalWinId());
    const qreal factor = ScaleOf(*window);
    QPoint pixel;
    const DeviceEvent* noted = FindNoted(event, [&](const DeviceEvent& candidate) {
        if (windowId == 0 || candidate.window != windowId) {
            return false;
        }
        pixel = LogicalPixel(candidate.onWindow / factor) - offset;
        return Agrees(pixel, event.position());
    });
    return noted != nullptr ? pixel : LogicalPixel(event.position());
}

QPointF ExactGlobalPosition(const QWidget& window, const QMouseEvent& event) {
    QPointF place;
    const DeviceEvent* noted = FindNoted(event, [&](const DeviceEvent& candidate) {
        place = FromDevicePixels(window, candidate.onScreen);
        return Agrees(LogicalPixel(place), event.globalPosition());
    });
    return noted != nullptr ? place : event.globalPosition();
}

}  // namespace ui
