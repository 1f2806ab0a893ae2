#pragma once

// Opens the firmware window when the main window asks for it: the first
// time it makes the REST client, the firmware window's form class and its
// form description (FirmwareWindow.qml); every time it centres the window on
// the main window, within the screen that shows the main window, runs the
// form's show step and shows it modally. Closing
// only hides the window; the same one comes back next time.

#include "UFormFirmware.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

#include <memory>

class QQmlEngine;

class TDMdatabase;
class TFMain;

class TFirmwareWindowHost : public QObject
{
    Q_OBJECT

public:
    TFirmwareWindowHost(QQmlEngine &engine, TFMain &mainForm, QObject *parent = nullptr);
    ~TFirmwareWindowHost() override;

    // Where the window's services come from; set before the first opening.
    void SetDatabase(TDMdatabase *database) { FDatabase = database; }
    void SetSettings(const TRestSettings &settings, const QString &settingsPath);
    void SetMainWindow(QQuickWindow *window) { FMainWindow = window; }

    // Opens the window (from the main window's firmware button).
    void Open();

    TFrmFirmware *Form() const { return FForm.get(); }

    // Where a window of size goes: centred on main, kept on screen.
    static QPoint PlaceOnScreen(const QRect &main, const QSize &size, const QRect &screen);
    QQuickWindow *Window() const { return FWindow; }

private:
    bool Create();

    QQmlEngine &FEngine;
    TFMain &FMainForm;
    QPointer<QQuickWindow> FMainWindow;
    TDMdatabase *FDatabase = nullptr;
    TRestSettings FSettings;
    QString FSettingsPath;

    std::unique_ptr<TFrmREST> FRest;
    std::unique_ptr<TFrmFirmware> FForm;
    QPointer<QQuickWindow> FWindow;
};
