#pragma once
// A top-level window with an OpenGL context of the compatibility profile,
// double-buffered, for immediate-mode drawing on the one GUI thread.

#include <QWindow>
#include <chrono>
#include <functional>
#include <memory>

class QOpenGLContext;

class GLWindow : public QWindow {
public:
    // Every event of the window goes to the handler first; what it does not
    // take (returns false) Qt handles as usual.
    explicit GLWindow(std::function<bool(QEvent*)> eventHandler);
    ~GLWindow() override;

    // Makes the context on the window with the colour and depth bits asked
    // for (colour 24 or more asks for 8 bits a channel); false when none can
    // be made.
    bool createContext(int colourBits, int depthBits);
    bool makeCurrent();
    // Called with the context current just before each buffer swap, while
    // the finished frame is still in the back buffer.
    std::function<void()> beforeSwap;
    void swapBuffers();
    // At most one frame a refresh of the screen: the context swaps with the
    // refresh where the driver honours it, and a swap that came sooner waits
    // out the rest of its frame. Tests and benchmarks that draw as fast as
    // they can turn it off.
    bool limitFrames = true;
    // With the limit on, false while the frame presented last is younger
    // than one refresh: a screen that only shows the progress of work skips
    // its frame then, so the work never waits for the screen.
    bool frameDue() const;
    // The bits the context was granted: red + green + blue, and depth.
    int grantedColourBits() const;
    int grantedDepthBits() const;
    // The drawable in device pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    // Shows the window and pumps events until it can be drawn on (at most
    // two seconds); false when it never became exposed.
    bool showAndWaitExposed(bool fullScreen);
    QFunctionPointer procAddress(const char* name) const;

protected:
    bool event(QEvent* event) override;

private:
    std::chrono::steady_clock::duration refreshInterval() const;
    void waitOutFrame();
    std::function<bool(QEvent*)> handler;
    std::unique_ptr<QOpenGLContext> context;
    std::chrono::steady_clock::time_point lastSwap;
};

// True when the space-separated list holds the name as a whole token.
bool hasExtensionToken(const char* list, const char* name);
