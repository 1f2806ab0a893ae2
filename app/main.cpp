#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>

#include "UVersionInfo.h"

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Zentrik"));
    QGuiApplication::setOrganizationName(QStringLiteral("Zentrik"));
    QGuiApplication::setApplicationVersion(GetAppVersion());

    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("versionText"),
                                             QStringLiteral("Versão: ") + GetAppVersion());
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
