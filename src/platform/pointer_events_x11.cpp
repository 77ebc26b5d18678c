/*
 * Records where the X server reported pointer presses, releases and motions, so a widget can
 * recover the device-pixel position that the toolkit's rounded coordinates lose. A filter object,
 * made once and owned by the application, sees each native event, turns core and X Input ones into
 * ServerPointerEvent, and writes them into a shared ring of recent events. FindServerPointerEvent
 * searches that ring from newest to oldest. Nothing is recorded until NoteServerPointerEvents has
 * installed the filter, and the filter never consumes an event.
 */
#include "platform/pointer_events_x11.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <array>
#include <cstdlib>

namespace platform {

namespace {

// Ring size: older events are overwritten, so a lookup can reach only the last 64 noted events of
// every kind together.
constexpr std::size_t KeptEvents = 64;
std::array<ServerPointerEvent, KeptEvents> g_events;
// Slot the next event goes to; once the ring has wrapped, it is also the oldest event's slot.
std::size_t g_nextEvent = 0;

// Overwrites the oldest slot and advances cyclically: after slot 63 is written, g_nextEvent
// becomes 0.
void Keep(const ServerPointerEvent& event) {
    g_events[g_nextEvent] = event;
    g_nextEvent = (g_nextEvent + 1) % KeptEvents;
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

// X Input sends coordinates as 16.16 fixed point: 98304 becomes 1.5, keeping the sub-pixel part.
qreal FromFixed(std::int32_t value) {
    return value / 65536.0;
}

// A child of the application: it is called as long as the application runs, and goes with it.
class ServerPointerNotes final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ServerPointerNotes(xcb_connection_t* connection)
        : QObject(QCoreApplication::instance()) {
        constexpr char Name[] = "XInputExtension";
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof Name - 1, Name), nullptr);
        if (reply != nullptr) {
            // When the extension is absent or the query fails, the opcode stays -1, which no
            // unsigned extension byte equals, so every generic event is skipped.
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
        // The high bit marks an event sent by another client; masking lets such events be noted
        // like the server's own.
        switch (generic->response_type & 0x7F) {
            case XCB_BUTTON_PRESS:
            case XCB_BUTTON_RELEASE:
            case XCB_MOTION_NOTIFY: {
                // The three core events share this layout.
                const auto* core = static_cast<const xcb_button_press_event_t*>(message);
                const std::uint8_t type = generic->response_type & 0x7F;
                Keep({core->time,
                      type == XCB_BUTTON_PRESS     ? PointerEventKind::Press
                      : type == XCB_BUTTON_RELEASE ? PointerEventKind::Release
                                                   : PointerEventKind::Move,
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
                      input->eventType == InputButtonPress     ? PointerEventKind::Press
                      : input->eventType == InputButtonRelease ? PointerEventKind::Release
                                                               : PointerEventKind::Move,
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

}  // namespace

void NoteServerPointerEvents(xcb_connection_t* connection) {
    // QPointer turns null when the application destroys its child filter, so a later application
    // object gets a new one.
    static QPointer<ServerPointerNotes> notes;
    if (notes != nullptr || connection == nullptr || QCoreApplication::instance() == nullptr) {
        return;
    }
    notes = new ServerPointerNotes(connection);
}

const ServerPointerEvent* FindServerPointerEvent(
    std::uint32_t time, PointerEventKind kind,
    const std::function<bool(const ServerPointerEvent&)>& match) {
    // Walks from newest to oldest: with g_nextEvent 0, i = 1 reads slot 63. Adding KeptEvents
    // first keeps the unsigned index from wrapping below zero.
    for (std::size_t i = 1; i <= KeptEvents; ++i) {
        const ServerPointerEvent& noted = g_events[(g_nextEvent + KeptEvents - i) % KeptEvents];
        if (noted.time == time && noted.kind == kind && match(noted)) {
            // Points into the ring, so this slot is overwritten once 64 more events have been
            // noted.
            return &noted;
        }
    }
    return nullptr;
}

}  // namespace platform
