#pragma once
// Qt's events run until a condition holds, for the tests and benchmarks
// that play over loopback sockets on the event loop.

#include <QCoreApplication>
#include <QElapsedTimer>

// Pumps the events until the condition holds; false when it did not within
// the milliseconds given.
template <class Condition>
bool pumpEventsUntil(Condition done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}
