#pragma once
// Qt's events of a game window turned into window messages: keys as
// virtual-key codes of the German keyboard layout, mouse buttons, the wheel,
// moves of the cursor and of the window, and closing.

#include <cstdint>
#include <functional>

#include "platform/window_messages.h"

class QEvent;
class QKeyEvent;

using WindowMessageSink = std::function<void(WindowMessage message, int32_t wParam, int32_t lParam)>;

// Hands the messages an event stands for to the sink; true when the event
// was one of them (the window then need not handle it).
bool translateWindowEvent(QEvent* event, const WindowMessageSink& sink);
// The virtual-key code of a key event; 0 for a key without one.
int32_t virtualKeyOf(const QKeyEvent& event);
