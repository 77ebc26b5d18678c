// The pixel a pointer event happened in. Above display scale 1 one of the toolkit's pixels spans
// several device pixels (two at scale 2), and the toolkit gives a press, release or movement
// rounded to its own pixels: the right and lower half of every pixel would answer for its
// neighbour, so the last device column of a button would be the next button's. Every device
// pixel belongs to the pixel it was drawn in, the one whose square holds the device pixel's
// corner; the place is taken down to it from where the X server put the event, to the device
// pixel. User-interface thread only.
#pragma once

#include <QPoint>
#include <QPointF>

class QMouseEvent;
class QWidget;

namespace ui {

// Starts noting where the X server puts each press, release and movement on the program's
// windows. Once per run is enough; without X11 there is nothing to note, and the toolkit's own
// place of an event is all there is.
void NotePointerDevicePixels();

// The pixel of receiver that the event, delivered to receiver, happened in.
QPoint LogicalPixel(const QWidget& receiver, const QMouseEvent& event);

// The pixel a place given in fractions of pixels lies in.
QPoint LogicalPixel(QPointF position);

// Where the event happened on the screen of window, in the toolkit's pixels, exact to the device
// pixel.
QPointF ExactGlobalPosition(const QWidget& window, const QMouseEvent& event);

}  // namespace ui
