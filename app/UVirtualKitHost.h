#pragma once

// Runs the virtual kit beside the main window (--virtual-kit): its listener
// on 127.0.0.1 and a free port, and its window (VirtualKitWindow.qml) placed
// to the right of the main window.

#include "UVirtualKit.h"
#include "UVirtualKitListener.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

class QQmlEngine;

class TVirtualKitHost : public QObject
{
    Q_OBJECT

public:
    explicit TVirtualKitHost(QObject *parent = nullptr);
    ~TVirtualKitHost() override;

    // Starts listening on 127.0.0.1 (a free port); false with *error when
    // it cannot.
    bool Start(QString *error);
    quint16 Port() const { return FListener.port(); }

    // Shows the kit's window beside mainWindow.
    bool ShowWindow(QQmlEngine &engine, QQuickWindow *mainWindow);

    TVirtualKit &Kit() { return FKit; }
    QQuickWindow *Window() const { return FWindow; }

private:
    TVirtualKit FKit;
    TVirtualKitListener FListener;
    QPointer<QQuickWindow> FWindow;
};
