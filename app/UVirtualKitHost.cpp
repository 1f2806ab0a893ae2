/*
 * Owns the virtual kit with its listener and buzzer sound, starts listening on the loopback
 * address, and makes the kit's window on first use, then places and shows it beside the main
 * window on each call.
 */
#include "UVirtualKitHost.h"

#include "UFormWindows.h"

#include <QHostAddress>

namespace {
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
    // Port 0 lets the system pick a free port, which Port() then reports.
    return FListener.listen(QHostAddress(QHostAddress::LocalHost), 0, error);
}

bool TVirtualKitHost::ShowWindow(QQmlEngine &engine, QQuickWindow *mainWindow)
{
    // FWindow is a QPointer, so it turns null if the window is destroyed and a later call makes a
    // new one.
    if (!FWindow) {
        FWindow = CreateFormWindow(engine, VIRTUAL_KIT_WINDOW_QML,
                                   {{QStringLiteral("kit"), QVariant::fromValue(&FKit)},
                                    {QStringLiteral("sound"), QVariant::fromValue(&FSound)}});
        if (!FWindow)
            return false;
    }
    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        FWindow->setPosition(main.right() + WINDOW_GAP, main.top());
    }
    FWindow->show();
    return true;
}
