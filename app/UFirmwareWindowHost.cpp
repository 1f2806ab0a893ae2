#include "UFirmwareWindowHost.h"

#include "UFormWindows.h"
#include "UMain.h"

#include <QQuickWindow>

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
    connect(FForm.get(), &TFrmFirmware::hideRequested, FWindow, [this] {
        if (FWindow && FWindow->isVisible())
            FWindow->hide();
    });
    return true;
}

void TFirmwareWindowHost::Open()
{
    if (!Create())
        return;
    if (FMainWindow) {
        const QRect main = FMainWindow->geometry();
        FWindow->setPosition(main.center() - QPoint(FWindow->width() / 2, FWindow->height() / 2));
    }
    FForm->FormShow();
    FWindow->show();
    FWindow->raise();
    FWindow->requestActivate();
}
