#include "UVirtualKitHost.h"

#include <QHostAddress>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

namespace {
Q_LOGGING_CATEGORY(lcVirtualKitHost, "zentrik.app.virtualkit")
const QUrl VIRTUAL_KIT_QML(QStringLiteral("qrc:/qml/VirtualKitWindow.qml"));
constexpr int WINDOW_GAP = 16;
} // namespace

TVirtualKitHost::TVirtualKitHost(QObject *parent)
    : TVirtualKitHost(std::make_unique<TSystemAudioOutput>(), parent)
{
}

TVirtualKitHost::TVirtualKitHost(std::unique_ptr<TAudioOutput> audio, QObject *parent)
    : QObject(parent), FListener(FKit), FSound(FKit, std::move(audio))
{
}

TVirtualKitHost::~TVirtualKitHost()
{
    delete FWindow;
    FListener.close();
}

bool TVirtualKitHost::Start(QString *error)
{
    return FListener.listen(QHostAddress(QHostAddress::LocalHost), 0, error);
}

bool TVirtualKitHost::ShowWindow(QQmlEngine &engine, QQuickWindow *mainWindow)
{
    if (!FWindow) {
        FContext = new QQmlContext(engine.rootContext(), this);
        FContext->setContextProperty(QStringLiteral("kit"), &FKit);
        FContext->setContextProperty(QStringLiteral("kitSound"), &FSound);
        QQmlComponent component(&engine, VIRTUAL_KIT_QML);
        QObject *object = component.create(FContext);
        FWindow = qobject_cast<QQuickWindow *>(object);
        if (!FWindow) {
            qCWarning(lcVirtualKitHost) << "cannot create the virtual kit's window:" << component.errorString();
            delete object;
            return false;
        }
    }
    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        FWindow->setPosition(main.right() + WINDOW_GAP, main.top());
    }
    FWindow->show();
    return true;
}
