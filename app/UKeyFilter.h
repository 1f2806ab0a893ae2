#pragma once

// TKeyFilter: turns the window's key and focus events into the form's key
// handlers. Auto-repeats are dropped. Under X11 a held key also repeats as a
// release and a press that Qt does not always flag as a repeat, so the
// release of an arrow key takes effect only once KEY_REPEAT_WINDOW has passed
// without a press of the same key: until then the key counts as held (the
// real release's stop goes out that much later, no more). A press of another
// key first applies a release still waiting. Focus loss forgets the held key.

#include <QObject>
#include <QTimer>

#include <functional>

class QKeyEvent;

inline constexpr int KEY_REPEAT_WINDOW_MS = 40;

class TKeyFilter : public QObject
{
    Q_OBJECT

public:
    struct THandlers {
        std::function<void(int key, Qt::KeyboardModifiers modifiers)> keyDown;
        // May consume the key (set it to 0).
        std::function<void(int &key)> keyUp;
        // Arrow keys drive the car here, so no focused control gets them.
        std::function<bool()> arrowsDrive;
        // The window lost the focus: a held key's release goes elsewhere.
        std::function<void()> focusLost;
        // A selector's list is open: Escape (press and release) is its own.
        std::function<bool()> listHasKeys;
    };

    explicit TKeyFilter(THandlers handlers, QObject *parent = nullptr);

    // Handles a key press or release; true when the event is consumed.
    bool HandleKeyEvent(QKeyEvent *event);
    // Applies a release that is still waiting, now.
    void FlushRelease();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool IsArrow(int key);
    void ApplyRelease(int key);

    THandlers FHandlers;
    QTimer FReleaseTimer;
    int FPendingKey = 0; // an arrow whose release waits out the window
    bool FEscapeToList = false; // an Escape press went to an open list: so does its release
};
