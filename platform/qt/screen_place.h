#pragma once
// Where the programs' own windows lie: wholly inside the available area of
// their screen (the part no panel of the desktop covers), wherever the window
// system would put them and however they grow while open.

#include <QPoint>
#include <QRect>

class QWidget;

// The window's frame on the screen. Before a window manager has framed a
// window at its first showing, Qt knows no frame: the window gets the frame
// the program's framed windows have, which the window manager gives it next.
QRect expectedFrame(const QWidget& window);

// The window opens centred in its screen's available area the first time,
// and is moved back inside whenever it is shown again or changes its size.
void keepInsideScreen(QWidget& window);
// The place for a window frame that wants to lie at `frame`, moved as little
// as it takes to lie inside `area`; a frame larger than the area keeps its
// top-left corner inside.
QPoint insideArea(const QRect& frame, const QRect& area);
// The window's frame (as expected) moved to `frameAt`, kept inside its
// screen's available area.
void moveInsideScreen(QWidget& window, QPoint frameAt);
