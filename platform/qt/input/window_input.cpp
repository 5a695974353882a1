/*
 * Turns Qt key, mouse, wheel, move, leave and close events into WindowMessage calls on a sink,
 * with wParam and lParam packed as window_messages.h describes. Keys pass through virtualKeyOf,
 * which checks keypad keys first, then letters, digits and function keys by range, then the layout
 * table. The return value tells the window whether Qt's own handling may be skipped. Window moves
 * and leave events are reported but still handed on to Qt.
 */
#include "platform/qt/input/window_input.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWheelEvent>

namespace {

struct KeyCode {
    int qtKey;
    int32_t code;
};

// Keys by what Qt reports, whatever the modifier made of them: the German
// layout puts these characters on the keys with these codes. AltGr is the
// control key, as the system's own keyboard reports it with Ctrl, so that
// AltGr+Q types the chat table's @.
constexpr KeyCode kKeys[] = {
    {Qt::Key_Backspace, 8},     {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},        {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},          {Qt::Key_AltGr, 17},
    {Qt::Key_Escape, 27},       {Qt::Key_Space, 32},        {Qt::Key_End, 35},
    {Qt::Key_Home, 36},         {Qt::Key_Left, 37},         {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},        {Qt::Key_Down, 40},         {Qt::Key_Delete, 46},
    {Qt::Key_Equal, 48},        {Qt::Key_Exclam, 49},       {Qt::Key_QuoteDbl, 50},
    {Qt::Key_section, 51},      {Qt::Key_Dollar, 52},       {Qt::Key_Percent, 53},
    {Qt::Key_Ampersand, 54},    {Qt::Key_Slash, 55},        {Qt::Key_ParenLeft, 56},
    {Qt::Key_BracketLeft, 56},  {Qt::Key_ParenRight, 57},   {Qt::Key_BracketRight, 57},
    {Qt::Key_Udiaeresis, 186},  {Qt::Key_Plus, 187},        {Qt::Key_Asterisk, 187},
    {Qt::Key_AsciiTilde, 187},  {Qt::Key_Comma, 188},       {Qt::Key_Semicolon, 188},
    {Qt::Key_Minus, 189},       {Qt::Key_Underscore, 189},  {Qt::Key_Period, 190},
    {Qt::Key_Colon, 190},       {Qt::Key_NumberSign, 191},  {Qt::Key_Apostrophe, 191},
    {Qt::Key_Odiaeresis, 192},  {Qt::Key_ssharp, 219},      {Qt::Key_Question, 219},
    {Qt::Key_Backslash, 219},   {Qt::Key_AsciiCircum, 220}, {Qt::Key_Dead_Circumflex, 220},
    {Qt::Key_degree, 220},      {Qt::Key_acute, 221},       {Qt::Key_Dead_Acute, 221},
    {Qt::Key_QuoteLeft, 221},   {Qt::Key_Dead_Grave, 221},  {Qt::Key_Adiaeresis, 222},
    {Qt::Key_Less, 226},        {Qt::Key_Greater, 226},     {Qt::Key_Bar, 226},
    {Qt::Key_At, 81},
};

// The keypad's digits and signs.
constexpr KeyCode kKeypad[] = {
    {Qt::Key_2, 98},    {Qt::Key_Down, 98},  {Qt::Key_4, 100}, {Qt::Key_Left, 100}, {Qt::Key_6, 102},
    {Qt::Key_Right, 102}, {Qt::Key_8, 104}, {Qt::Key_Up, 104}, {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},
    {Qt::Key_Minus, 109}, {Qt::Key_Slash, 111},
};

// Buttons other than left, middle and right send nothing.
void mouseButton(const QMouseEvent& event, bool down, const WindowMessageSink& sink) {
    switch (event.button()) {
    case Qt::LeftButton: sink(down ? WindowMessage::leftDown : WindowMessage::leftUp, 0, 0); break;
    case Qt::MiddleButton: sink(down ? WindowMessage::middleDown : WindowMessage::middleUp, 0, 0); break;
    case Qt::RightButton: sink(down ? WindowMessage::rightDown : WindowMessage::rightUp, 0, 0); break;
    default: break;
    }
}

// Coordinates are truncated toward zero (10.7 becomes 10) and packed as two signed 16-bit halves.
int32_t cursorOf(const QMouseEvent& event) {
    const QPointF at = event.position();
    return packPoint(int32_t(at.x()), int32_t(at.y()));
}

}  // namespace

int32_t virtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (event.modifiers() & Qt::KeypadModifier)
        for (const KeyCode& entry : kKeypad)
            if (entry.qtKey == key) return entry.code;
    // Qt's codes for A to Z and 0 to 9 are their uppercase ASCII values, which are also the
    // virtual-key codes.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return int32_t(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return int32_t(key);
    // F1 gives 112 and F12 gives 123.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 112 + int32_t(key - Qt::Key_F1);
    for (const KeyCode& entry : kKeys)
        if (entry.qtKey == key) return entry.code;
    return 0;
}

bool translateWindowEvent(QEvent* event, const WindowMessageSink& sink) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const int32_t code = virtualKeyOf(key);
        // Keys without a code are still reported as handled, so Qt does nothing further with them.
        if (code == 0) return true;
        // An auto-repeated press sets lParam bit 30. Repeated releases are dropped, so holding a
        // key gives one keyDown, then repeated keyDowns with bit 30 set, then one keyUp.
        if (event->type() == QEvent::KeyPress) sink(WindowMessage::keyDown, code, key.isAutoRepeat() ? 1 << 30 : 0);
        else if (!key.isAutoRepeat()) sink(WindowMessage::keyUp, code, 0);
        return true;
    }
    case QEvent::MouseButtonPress:
    // A double click counts as one more press.
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        // The cursor position goes out before the button message, so the procedure reads the
        // button against the place of the click.
        sink(WindowMessage::mouseMove, 0, cursorOf(mouse));
        mouseButton(mouse, true, sink);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        sink(WindowMessage::mouseMove, 0, cursorOf(mouse));
        mouseButton(mouse, false, sink);
        return true;
    }
    case QEvent::MouseMove:
        sink(WindowMessage::mouseMove, 0, cursorOf(static_cast<const QMouseEvent&>(*event)));
        return true;
    case QEvent::Wheel:
        // Only the vertical delta is passed on, 120 per notch on common wheels.
        sink(WindowMessage::mouseWheel, static_cast<const QWheelEvent&>(*event).angleDelta().y(), 0);
        return true;
    case QEvent::Move: {
        const QPoint at = static_cast<const QMoveEvent&>(*event).pos();
        sink(WindowMessage::windowMoved, 0, packPoint(at.x(), at.y()));
        // Reported but left unhandled, so Qt still processes the move.
        return false;
    }
    case QEvent::Leave:
        // A cursor outside the window neither scrolls nor picks.
        sink(WindowMessage::mouseMove, 0, packPoint(-1, -1));
        return false;
    case QEvent::Close:
        // Marked handled, so QWindow's own close handling is not run; what happens next is up to
        // whoever receives destroy.
        sink(WindowMessage::destroy, 0, 0);
        return true;
    default: return false;
    }
}
