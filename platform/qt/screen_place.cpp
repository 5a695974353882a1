#include "platform/qt/screen_place.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) return false;
        if (event->type() == QEvent::Show) {
            QPoint at = window_.frameGeometry().topLeft();
            if (!placed_) {
                QRect frame = window_.frameGeometry();
                frame.moveCenter(window_.screen()->availableGeometry().center());
                at = frame.topLeft();
                placed_ = true;
            }
            moveInsideScreen(window_, at);
        } else if (event->type() == QEvent::Resize && window_.isVisible()) {
            moveInsideScreen(window_, window_.frameGeometry().topLeft());
        }
        return false;
    }

private:
    QWidget& window_;
    bool placed_ = false;
};

}  // namespace

void keepInsideScreen(QWidget& window) { window.installEventFilter(new ScreenKeeper(window)); }

QPoint insideArea(const QRect& frame, const QRect& area) {
    const int x = std::max(std::min(frame.x(), area.x() + area.width() - frame.width()), area.x());
    const int y = std::max(std::min(frame.y(), area.y() + area.height() - frame.height()), area.y());
    return {x, y};
}

void moveInsideScreen(QWidget& window, QPoint frameAt) {
    QRect frame = window.frameGeometry();
    frame.moveTopLeft(frameAt);
    const QPoint at = insideArea(frame, window.screen()->availableGeometry());
    if (at != window.frameGeometry().topLeft()) window.move(at);
}
