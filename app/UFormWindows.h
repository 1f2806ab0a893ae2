#pragma once

// Makes the windows from their form descriptions, the files of the QML
// module Zentrik (resources/qml), and hands each window its own form object
// as the typed required property the description declares. Nothing is set
// on an engine's context, so one process may hold several windows, forms
// and engines (as the tests do).

#include <QString>
#include <QUrl>
#include <QVariantMap>

class QObject;
class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;
class QWindow;
class TFMain;

// Where the module's files land (its resource prefix is "/").
inline const QUrl MAIN_WINDOW_QML(QStringLiteral("qrc:/Zentrik/Main.qml"));
inline const QUrl FIRMWARE_WINDOW_QML(QStringLiteral("qrc:/Zentrik/FirmwareWindow.qml"));
inline const QUrl VIRTUAL_KIT_WINDOW_QML(QStringLiteral("qrc:/Zentrik/VirtualKitWindow.qml"));

// The main window's form, as Main.qml's required property "form". The
// engine owns the window; nullptr when it could not be made (the engine has
// printed why).
QQuickWindow *LoadMainWindow(QQmlApplicationEngine &engine, TFMain &form);

// A window of url made in engine with its required properties set (name ->
// value). The caller owns the window; nullptr, with a warning that says
// why, when it could not be made.
QQuickWindow *CreateFormWindow(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties);

// The application ends with its main window: once it hides (closed, or the
// back action on the menu), the event loop is told to quit, whatever other
// window is still open (the virtual kit's, the firmware window).
void QuitWithMainWindow(QWindow *window);
