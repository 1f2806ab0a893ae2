/*
 * Owns the REST client, the firmware form and its window, and builds them on the first Open
 * request from the main form. The form outlives its window: if the window was destroyed, the next
 * opening builds a new one around the same form.
 */
#include "UFirmwareWindowHost.h"

#include "UFormWindows.h"
#include "UMain.h"

#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

TFirmwareWindowHost::TFirmwareWindowHost(QQmlEngine &engine, TFMain &mainForm, QObject *parent)
    : QObject(parent), FEngine(engine), FMainForm(mainForm)
{
    connect(&FMainForm, &TFMain::FirmwareWindowRequested, this, &TFirmwareWindowHost::Open);
}

TFirmwareWindowHost::~TFirmwareWindowHost()
{
    // The form's workers end before the window and the REST client go.
    if (FForm)
        FForm->FormDestroy();
    delete FWindow;
    // The form is released before the REST client because its services hold a raw pointer to it.
    FForm.reset();
    FRest.reset();
}

void TFirmwareWindowHost::SetSettings(const TRestSettings &settings, const QString &settingsPath)
{
    FSettings = settings;
    FSettingsPath = settingsPath;
}

bool TFirmwareWindowHost::Create()
{
    if (FWindow)
        return true;
    // The form and REST client are made only once. A later call with no window (the QPointer was
    // cleared) reuses them.
    if (!FForm) {
        FRest = std::make_unique<TFrmREST>();
        FRest->SetKeys(FSettings.ClientKey, FSettings.ServiceKey);
        FForm = std::make_unique<TFrmFirmware>();
        TFrmFirmware::TServices services;
        services.Database = FDatabase;
        services.Connectivity = FMainForm.Connectivity();
        services.Rest = FRest.get();
        services.Settings = FSettings;
        services.SettingsPath = FSettingsPath;
        FForm->SetServices(std::move(services));
        FForm->FormCreate();
    }
    FWindow = CreateFormWindow(FEngine, FIRMWARE_WINDOW_QML,
                               {{QStringLiteral("form"), QVariant::fromValue(FForm.get())}});
    if (!FWindow)
        return false;
    if (FMainWindow)
        FWindow->setTransientParent(FMainWindow);
    // The window is the connection's context, so the connection goes when that window is
    // destroyed.
    connect(FForm.get(), &TFrmFirmware::hideRequested, FWindow, [this] {
        if (FWindow && FWindow->isVisible())
            FWindow->hide();
    });
    return true;
}

QPoint TFirmwareWindowHost::PlaceOnScreen(const QRect &main, const QSize &size, const QRect &screen)
{
    // Example: a main window centred at (500, 400) with a size of 300x200 gives (350, 300) before
    // the screen clamp.
    QPoint at = main.center() - QPoint(size.width() / 2, size.height() / 2);
    if (!screen.isValid())
        return at;
    // Centred on the main window, then moved in as little as needed to lie
    // wholly on its screen (its top left corner first, should it be larger).
    at.setX(std::max(screen.left(), std::min(at.x(), screen.right() + 1 - size.width())));
    // QRect's right and bottom are inclusive, hence the + 1. On a screen 1280 wide starting at 0,
    // a window 400 wide at x 900 is moved to 880.
    at.setY(std::max(screen.top(), std::min(at.y(), screen.bottom() + 1 - size.height())));
    return at;
}

void TFirmwareWindowHost::Open()
{
    if (!Create())
        return;
    // With no main window set, the position is left as it was. A main window with no screen passes
    // an invalid rect, which gives a plain centring.
    if (FMainWindow)
        FWindow->setPosition(PlaceOnScreen(FMainWindow->geometry(), FWindow->size(),
                                           FMainWindow->screen() ? FMainWindow->screen()->availableGeometry()
                                                                 : QRect()));
    FForm->FormShow();
    FWindow->show();
    FWindow->raise();
    FWindow->requestActivate();
}
