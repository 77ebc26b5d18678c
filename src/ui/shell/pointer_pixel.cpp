/*
 * Gives the pixel of the toolkit's coordinates that a mouse event fell in, taken from where the X
 * server put the event when that can be found. Once NotePointerDevicePixels is running, each
 * lookup searches the noted server events with the same timestamp and kind. It converts a
 * candidate's device position to toolkit pixels and accepts it only within one pixel of the
 * toolkit's own rounded position. Without a match, the toolkit's position is floored instead.
 */
#include "ui/shell/pointer_pixel.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/pointer_events_x11.h"
#include "ui/shell/display_query.h"

namespace ui {

namespace {

using platform::PointerEventKind;
using platform::ServerPointerEvent;

// A device pixel's corner that lies on a pixel's edge can come out a hair short of it.
constexpr qreal PixelEdgeTolerance = 1.0 / 4096;

std::optional<PointerEventKind> KindOf(const QMouseEvent& event) {
    switch (event.type()) {
        case QEvent::MouseButtonPress:
        // The server sends only a press, so a double click is looked up as one.
        case QEvent::MouseButtonDblClick:
            return PointerEventKind::Press;
        case QEvent::MouseButtonRelease:
            return PointerEventKind::Release;
        case QEvent::MouseMove:
            return PointerEventKind::Move;
        default:
            return std::nullopt;
    }
}

qreal ScaleOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const qreal factor =
        handle != nullptr ? handle->devicePixelRatio() : window.devicePixelRatioF();
    // A non-positive ratio falls back to 1, keeping the division in LogicalPixel finite.
    return factor > 0 ? factor : 1.0;
}

// Within a pixel of the place the toolkit gave (its rounding of the same place).
bool Agrees(QPoint pixel, QPointF given) {
    // The tolerance is 1 because the toolkit's value is itself a rounding: for example, pixel
    // (12,6) agrees with given (12.5,7.0).
    return std::abs(pixel.x() - given.x()) <= 1.0 && std::abs(pixel.y() - given.y()) <= 1.0;
}

// The noted events the toolkit's event can be: the same time and kind, newest first.
const ServerPointerEvent* FindNoted(const QMouseEvent& event,
                                    const std::function<bool(const ServerPointerEvent&)>& match) {
    const std::optional<PointerEventKind> kind = KindOf(event);
    // Events made by the program or the toolkit have no timestamp, and no server event can match
    // them.
    if (!kind.has_value() || event.timestamp() == 0) {
        return nullptr;  // made by the program or the toolkit, not sent by the server
    }
    return platform::FindServerPointerEvent(static_cast<std::uint32_t>(event.timestamp()), *kind,
                                            match);
}

}  // namespace

void NotePointerDevicePixels() {
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                                   : nullptr;
    if (x11 != nullptr) {
        platform::NoteServerPointerEvents(x11->connection());
    }
}

QPoint LogicalPixel(QPointF position) {
    // floor, not truncation, so -0.5 lands in pixel -1; 3.9999 plus the tolerance lands in 4.
    return {static_cast<int>(std::floor(position.x() + PixelEdgeTolerance)),
            static_cast<int>(std::floor(position.y() + PixelEdgeTolerance))};
}

QPoint LogicalPixel(const QWidget& receiver, const QMouseEvent& event) {
    const QWidget* window = receiver.window();
    // The server gives the place on the top-level window, so the receiver's offset within it is
    // subtracted afterwards.
    const QPoint offset = receiver.mapTo(window, QPoint(0, 0));
    const auto windowId = static_cast<std::uint32_t>(window->internalWinId());
    const qreal factor = ScaleOf(*window);
    QPoint pixel;
    const ServerPointerEvent* noted = FindNoted(event, [&](const ServerPointerEvent& candidate) {
        if (windowId == 0 || candidate.window != windowId) {
            return false;
        }
        // At scale 2, device (41,20) becomes (20.5,10), which is pixel (20,10); an offset of (8,4)
        // leaves (12,6). The matcher writes pixel on each try, so it holds the accepted
        // candidate's value.
        pixel = LogicalPixel(candidate.onWindow / factor) - offset;
        return Agrees(pixel, event.position());
    });
    return noted != nullptr ? pixel : LogicalPixel(event.position());
}

QPointF ExactGlobalPosition(const QWidget& window, const QMouseEvent& event) {
    QPointF place;
    const ServerPointerEvent* noted = FindNoted(event, [&](const ServerPointerEvent& candidate) {
        // FromDevicePixels scales about the screen's top-left corner, the same way the toolkit
        // does.
        place = FromDevicePixels(window, candidate.onScreen);
        return Agrees(LogicalPixel(place), event.globalPosition());
    });
    return noted != nullptr ? place : event.globalPosition();
}

}  // namespace ui
