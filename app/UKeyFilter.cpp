/*
 * Filters key and focus events before the window sees them: presses go to keyDown, releases to
 * keyUp. An arrow's release is held in FPendingKey behind a single-shot timer, so a repeat's
 * release-and-press pair cancels it instead of stopping the car.
 */
#include "UKeyFilter.h"

#include <QKeyEvent>

TKeyFilter::TKeyFilter(THandlers handlers, QObject *parent)
    : QObject(parent), FHandlers(std::move(handlers))
{
    FReleaseTimer.setSingleShot(true);
    FReleaseTimer.setInterval(KEY_REPEAT_WINDOW_MS);
    // PreciseTimer keeps the short window close to its set length instead of letting it be
    // coarsened.
    FReleaseTimer.setTimerType(Qt::PreciseTimer);
    connect(&FReleaseTimer, &QTimer::timeout, this, &TKeyFilter::FlushRelease);
}

bool TKeyFilter::IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

bool TKeyFilter::HandleKeyEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Back) {
        // An open list closes on Escape by itself; the page stays.
        if (event->type() == QEvent::KeyPress && !event->isAutoRepeat())
            FEscapeToList = FHandlers.listHasKeys && FHandlers.listHasKeys();
        // Decided once per press, so a list that closes on this press still gets its release.
        if (FEscapeToList) {
            if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat())
                FEscapeToList = false;
            return false;
        }
    }
    const bool driving = IsArrow(key) && FHandlers.arrowsDrive && FHandlers.arrowsDrive();
    // Escape and Back are consumed even when repeated, unless an open list took the press.
    if (event->isAutoRepeat())
        return driving || key == Qt::Key_Escape || key == Qt::Key_Back; // a held key changes nothing
    if (event->type() == QEvent::KeyPress) {
        if (FPendingKey == key) {
            // The release just seen was a repeat: the key is still held.
            FPendingKey = 0;
            FReleaseTimer.stop();
            return driving;
        }
        // A press of any other key first sends the pending arrow's release, so the handlers see
        // releases and presses in order.
        FlushRelease();
        FHandlers.keyDown(key, event->modifiers());
        return driving || key == Qt::Key_Escape || key == Qt::Key_Back;
    }
    if (IsArrow(key)) {
        FlushRelease();
        // A newer arrow release replaces an older pending one only after flushing it.
        FPendingKey = key;
        FReleaseTimer.start();
        return driving;
    }
    FlushRelease();
    int released = key;
    FHandlers.keyUp(released);
    // A non-arrow release is consumed only when keyUp set the key to 0.
    return released == 0;
}

void TKeyFilter::FlushRelease()
{
    if (FPendingKey == 0)
        return;
    const int key = FPendingKey;
    FPendingKey = 0;
    FReleaseTimer.stop();
    ApplyRelease(key);
}

void TKeyFilter::ApplyRelease(int key)
{
    int released = key;
    FHandlers.keyUp(released);
}

bool TKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return HandleKeyEvent(static_cast<QKeyEvent *>(event));
    case QEvent::FocusOut:
        // The pending release is dropped, not sent. focusLost is left to deal with the held key.
        FPendingKey = 0;
        FReleaseTimer.stop();
        if (FHandlers.focusLost)
            FHandlers.focusLost();
        break;
    default:
        break;
    }
    return false;
}
