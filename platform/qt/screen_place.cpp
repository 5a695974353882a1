/*
 * Keeps top-level widgets inside their screen's available area. An event filter, owned by the
 * window, reacts to Show and Resize. Since Qt knows no frame before the window manager has added
 * one, expectedFrame borrows the frame margins of another framed top-level window.
 * moveInsideScreen clamps that expected frame with insideArea and moves the window only when the
 * clamped place differs.
 */
#include "platform/qt/screen_place.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame of a window that the window manager has framed already.
QMargins framedMargins(const QWidget& window) {
    // Hidden windows report no margins, so their last frame is not trusted.
    const QWindow* handle = window.windowHandle();
    return handle && window.isVisible() ? handle->frameMargins() : QMargins();
}

class ScreenKeeper : public QObject {
public:
    // Parented to the window, so the filter is deleted together with it.
    explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Show) {
            QPoint at = expectedFrame(window_).topLeft();
            // Only the first showing is centred; later showings keep the current place, clamped.
            if (!placed_) {
                QRect frame = expectedFrame(window_);
                frame.moveCenter(window_.screen()->availableGeometry().center());
                at = frame.topLeft();
                placed_ = true;
            }
            moveInsideScreen(window_, at);
        } else if (event->type() == QEvent::Resize && window_.isVisible()) {
            moveInsideScreen(window_, expectedFrame(window_).topLeft());
        }
        // Never consumes the event, so the window still gets its Show and Resize.
        return false;
    }

private:
    QWidget& window_;
    bool placed_ = false;
};

}  // namespace

QRect expectedFrame(const QWidget& window) {
    QMargins margins = framedMargins(window);
    // Frameless windows and child widgets keep empty margins. Other windows borrow the first
    // non-empty margins among the top-level widgets.
    if (margins.isNull() && window.isWindow() && !(window.windowFlags() & Qt::FramelessWindowHint))
        for (const QWidget* other : QApplication::topLevelWidgets()) {
            margins = framedMargins(*other);
            if (!margins.isNull()) break;
        }
    return window.geometry().marginsAdded(margins);
}

void keepInsideScreen(QWidget& window) { window.installEventFilter(new ScreenKeeper(window)); }

// Clamps against the far edge first and the near edge second, so the near edge wins. In an area
// (0,0,1920x1040), a 400-wide frame at x 1800 goes to min(1800, 1520) = 1520. A 2000-wide frame
// gives min(1800, -80) = -80, then max(-80, 0) = 0.
QPoint insideArea(const QRect& frame, const QRect& area) {
    const int x = std::max(std::min(frame.x(), area.x() + area.width() - frame.width()), area.x());
    const int y = std::max(std::min(frame.y(), area.y() + area.height() - frame.height()), area.y());
    return {x, y};
}

void moveInsideScreen(QWidget& window, QPoint frameAt) {
    const QRect expected = expectedFrame(window);
    QRect frame = expected;
    frame.moveTopLeft(frameAt);
    const QPoint at = insideArea(frame, window.screen()->availableGeometry());
    // Returning early when nothing moves avoids a move that would trigger further events for no
    // change.
    if (at == expected.topLeft()) return;
    // Until the window manager frames it, the window is put where it is
    // asked to be, and its frame then grows around it.
    const bool unframed = window.frameGeometry() == window.geometry();
    // A framed window's move places its frame. An unframed one is shifted by the borrowed left and
    // top margins, so the frame added later ends up at the clamped place.
    window.move(unframed ? at + (window.geometry().topLeft() - expected.topLeft()) : at);
}
