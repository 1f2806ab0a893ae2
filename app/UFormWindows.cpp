/*
 * Loads QML form descriptions into windows and passes each its form as an initial property rather
 * than through the engine's context. It also ties the application's lifetime to the main window.
 */
#include "UFormWindows.h"

#include "UMain.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>

QQuickWindow *LoadMainWindow(QQmlApplicationEngine &engine, TFMain &form)
{
    engine.setInitialProperties({{QStringLiteral("form"), QVariant::fromValue(&form)}});
    engine.load(MAIN_WINDOW_QML);
    const QList<QObject *> roots = engine.rootObjects();
    // The last root is taken because windows loaded earlier on the same engine stay in
    // rootObjects.
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constLast());
}

QQuickWindow *CreateFormWindow(QQmlEngine &engine, const QUrl &url, const QVariantMap &properties)
{
    QQmlComponent component(&engine, url);
    // A component with errors is not created (Qt 6.4 would crash on it).
    if (!component.isReady()) {
        qCWarning(lcApp) << "cannot create the window of" << url << ":" << component.errorString();
        return nullptr;
    }
    QObject *object = component.createWithInitialProperties(properties);
    auto *window = qobject_cast<QQuickWindow *>(object);
    if (!window) {
        qCWarning(lcApp) << "cannot create the window of" << url << ":" << component.errorString();
        // An object that was made but is not a window is deleted here, so the caller gets nullptr
        // and owns nothing.
        delete object;
    }
    return window;
}

// The application instance is the connection's context, so the quit hook lasts as long as the
// application.
void QuitWithMainWindow(QWindow *window)
{
    // Queued: the window's own close handling (the leave) runs first.
    QObject::connect(window, &QWindow::visibleChanged, QCoreApplication::instance(), [](bool visible) {
        if (!visible)
            QCoreApplication::quit();
    }, Qt::QueuedConnection);
}
