#pragma once

// TLoading: a dimming veil with a spinning indicator and a message over a
// whole window while a long operation runs in the background. No instances:
// Show and Hide may be called from any thread; the work is done on the UI
// thread (at once when called there, otherwise posted, in order, and the
// caller goes on without waiting). One overlay at most is shown.
//
// The overlay's state is a TLoadingOverlay model, a child of the covered
// window's form class; the form description draws it (Loading.qml: the veil
// fades to 0.7 and the holder to 1.0 over LOADING_FADE_MS, a busy indicator
// 150 above the centre, the message in white below it, 100 narrower than the
// window) and, while it is shown, lets no click through to the controls
// under it.

#include <QObject>
#include <QPointer>
#include <QString>

inline constexpr int LOADING_FADE_MS = 200;
inline constexpr double LOADING_VEIL_OPACITY = 0.7;

class TLoadingOverlay : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool shown READ Shown NOTIFY shownChanged)
    Q_PROPERTY(QString message READ Message NOTIFY messageChanged)

public:
    explicit TLoadingOverlay(QObject *parent = nullptr);

    bool Shown() const { return FShown; }
    QString Message() const { return FMessage; }
    void SetShown(bool shown, const QString &message = QString());

signals:
    void shownChanged();
    void messageChanged();

private:
    bool FShown = false;
    QString FMessage;
};

class TLoading
{
public:
    // Builds the overlay over Frm (the window's form class) with msg.
    static void Show(QObject *Frm, const QString &msg);
    // Removes the overlay, if any.
    static void Hide();
    // The overlay model of Frm, made on first use (UI thread).
    static TLoadingOverlay *OverlayOf(QObject *Frm);
};
