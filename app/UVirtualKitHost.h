#pragma once

// Runs the virtual kit beside the main window (--virtual-kit): its listener
// on 127.0.0.1 and a free port, and its window (VirtualKitWindow.qml) placed
// to the right of the main window, with the sound of its buzzer (context
// property "kitSound" beside "kit").

#include "UVirtualKit.h"
#include "UVirtualKitListener.h"
#include "UVirtualKitSound.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

class QQmlEngine;

class TVirtualKitHost : public QObject
{
    Q_OBJECT

public:
    // The buzzer sounds on the PC's default audio output...
    explicit TVirtualKitHost(QObject *parent = nullptr);
    // ...or on the given one.
    explicit TVirtualKitHost(std::unique_ptr<TAudioOutput> audio, QObject *parent = nullptr);
    ~TVirtualKitHost() override;

    // Starts listening on 127.0.0.1 (a free port); false with *error when
    // it cannot.
    bool Start(QString *error);
    quint16 Port() const { return FListener.port(); }

    // Shows the kit's window beside mainWindow.
    bool ShowWindow(QQmlEngine &engine, QQuickWindow *mainWindow);

    TVirtualKit &Kit() { return FKit; }
    TVirtualKitSound &Sound() { return FSound; }
    QQuickWindow *Window() const { return FWindow; }

private:
    TVirtualKit FKit;
    TVirtualKitListener FListener;
    TVirtualKitSound FSound;
    QPointer<QQuickWindow> FWindow;
};
