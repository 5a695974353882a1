/*
 * Wraps a Qt window that owns its own OpenGL context and passes every event to a handler given at
 * construction before Qt sees it. The caller makes the context with createContext after
 * construction, shows the window with showAndWaitExposed, then draws between makeCurrent and
 * swapBuffers. Each swap runs the beforeSwap hook and, while limitFrames is set, sleeps until one
 * screen refresh has passed since the last swap. lastSwap is shared by swapBuffers and frameDue,
 * so a caller can skip drawing while the current frame is still young.
 */
#include "platform/gl/gl_window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QScreen>
#include <QSurfaceFormat>
#include <cstring>
#include <thread>

// The surface type must be set before the native window is created, or the OpenGL context cannot
// be made current on it.
GLWindow::GLWindow(std::function<bool(QEvent*)> eventHandler) : handler(std::move(eventHandler)) {
    setSurfaceType(QSurface::OpenGLSurface);
}

// Releases the context from this thread before the unique_ptr destroys the context and QWindow
// destroys the surface.
GLWindow::~GLWindow() {
    if (context) context->doneCurrent();
}

// The same format goes to the window and the context so the two match. Below 24 colour bits the
// channel sizes keep the format's defaults.
bool GLWindow::createContext(int colourBits, int depthBits) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    format.setDepthBufferSize(depthBits);
    if (colourBits >= 24) {
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
    }
    setFormat(format);
    // Creates the native window, which the context needs before it can be made current on it.
    create();
    context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create()) {
        // A failed context is dropped, so makeCurrent, swapBuffers and the granted-bits queries
        // see no context.
        context.reset();
        return false;
    }
    return true;
}

bool GLWindow::makeCurrent() { return context && context->makeCurrent(this); }

void GLWindow::swapBuffers() {
    if (!context) return;
    if (beforeSwap) beforeSwap();
    context->swapBuffers(this);
    if (limitFrames) waitOutFrame();
}

// Falls back to 60 Hz when there is no screen or it reports 1 Hz or less; 60 Hz gives 1/60 s,
// about 16.7 ms.
std::chrono::steady_clock::duration GLWindow::refreshInterval() const {
    const qreal rate = screen() && screen()->refreshRate() > 1 ? screen()->refreshRate() : 60.0;
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

// Limit off means a frame is always due.
bool GLWindow::frameDue() const {
    return !limitFrames || std::chrono::steady_clock::now() >= lastSwap + refreshInterval();
}

// After a sleep lastSwap moves to the planned due time rather than to the wake-up time, so frames
// stay on a steady grid. A swap that is already late restarts the grid from now, so a slow frame
// is not followed by a burst of catching up.
void GLWindow::waitOutFrame() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point due = lastSwap + refreshInterval();
    const Clock::time_point now = Clock::now();
    if (now < due) {
        std::this_thread::sleep_until(due);
        lastSwap = due;
    } else {
        lastSwap = now;
    }
}

int GLWindow::grantedColourBits() const {
    if (!context) return 0;
    const QSurfaceFormat format = context->format();
    return format.redBufferSize() + format.greenBufferSize() + format.blueBufferSize();
}

int GLWindow::grantedDepthBits() const { return context ? context->format().depthBufferSize() : 0; }

int GLWindow::pixelWidth() const { return static_cast<int>(width() * devicePixelRatio() + 0.5); }

int GLWindow::pixelHeight() const { return static_cast<int>(height() * devicePixelRatio() + 0.5); }

bool GLWindow::showAndWaitExposed(bool fullScreen) {
    if (fullScreen) {
        // Without a window manager nobody else sizes a full-screen window.
        setGeometry(screen()->geometry());
        showFullScreen();
    } else {
        show();
    }
    requestActivate();
    QElapsedTimer timer;
    timer.start();
    while (!isExposed() && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return isExposed();
}

QFunctionPointer GLWindow::procAddress(const char* name) const {
    return context ? context->getProcAddress(name) : nullptr;
}

// When the handler takes the event, QWindow's own handling is skipped.
bool GLWindow::event(QEvent* event) {
    if (handler && handler(event)) return true;
    return QWindow::event(event);
}

// Needs whole-token matches: a match must follow the start of the list or a space, and must be
// followed by a space or the end. In "GL_ARB_foobar GL_ARB_foo", the name "GL_ARB_foo" first
// matches inside "GL_ARB_foobar", which fails the end test; the search then goes on past that
// match and finds the second token.
bool hasExtensionToken(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) return true;
    }
    return false;
}
