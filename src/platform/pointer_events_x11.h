// Where the X server put each pointer press, release and movement on the program's windows, to
// the device pixel. The toolkit hands a widget these places rounded to its own pixels, which above
// display scale 1 span several device pixels; the server's own events say which device pixel was
// hit. Noted from the connection the toolkit reads its events from (the core events, and those of
// the X Input extension, which the toolkit selects instead where the server has it), as the
// toolkit passes each to its native event filters. User-interface thread only.
#pragma once

#include <QPointF>
#include <cstdint>
#include <functional>

struct xcb_connection_t;

namespace platform {

enum class PointerEventKind : std::uint8_t { Press, Release, Move };

// One pointer event as the X server sent it: its time, the window it was reported to, and where
// it happened on that window and on the screen, in device pixels.
struct ServerPointerEvent {
    std::uint32_t time = 0;
    PointerEventKind kind = PointerEventKind::Move;
    std::uint32_t window = 0;
    QPointF onWindow;
    QPointF onScreen;
};

// Starts noting the events of connection (the toolkit's); once per run, later calls do nothing.
// The noting lives as long as the application object.
void NoteServerPointerEvents(xcb_connection_t* connection);

// The newest noted event of that time and kind that match accepts, or nullptr: the newest few
// dozen are kept, and the toolkit delivers each soon after the server sent it.
const ServerPointerEvent* FindServerPointerEvent(
    std::uint32_t time, PointerEventKind kind,
    const std::function<bool(const ServerPointerEvent&)>& match);

}  // namespace platform
