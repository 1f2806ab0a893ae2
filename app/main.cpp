// The program entry: wires the application, the main window's form class,
// the database module and the form description.

#include "Connectivity.h"
#include "UAppLanguage.h"
#include "NetworkReport.h"
#include "UFirmwareWindowHost.h"
#include "UFormDatabase.h"
#include "UFormWindows.h"
#include "ULabFileActions.h"
#include "ULabImportCommand.h"
#include "UMain.h"
#include "UQuitSignals.h"
#include "UStartup.h"
#include "UVersionInfo.h"
#include "UVirtualKitHost.h"
#include "UZenConnectivity.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

int main(int argc, char *argv[])
{
    // Before anything can log (Qt warns while the application object is made).
    TQuitOnSignals::KeepRunningOnBrokenPipe();

    // The arguments as given: the application object takes some of Qt's own
    // options (such as -style) out of argv. The network report, the help and
    // the version need no window, nor a display.
    QStringList arguments;
    bool windowless = false;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
        for (const char *option : {"--check-network", "--help", "-h", "--help-all", "--version", "-v", "--import-lab"})
            windowless = windowless || std::strcmp(argv[i], option) == 0;
    }

    std::unique_ptr<QCoreApplication> app;
    if (windowless)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Zentrik"));
    QCoreApplication::setOrganizationName(QStringLiteral("Zentrik"));
    QCoreApplication::setApplicationVersion(GetAppVersion());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    if (!windowless) {
        // The desktop entry's name ties the window to its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("zentrik"));
        QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/images/zentrik.svg")));
    }

    // The language first: the help, the messages and the windows speak it.
    QSettings settings;
    if (!TAppLanguage::Apply(ChosenLanguage(arguments, QProcessEnvironment::systemEnvironment(), settings)))
        qCWarning(lcApp) << "the English translation could not be loaded: the texts stay Portuguese";

    QCommandLineParser parser;
    AddAppOptions(parser);
    parser.process(arguments);

    TAppOptions options;
    QString error;
    if (!ReadAppOptions(parser, QProcessEnvironment::systemEnvironment(), settings, &options, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    if (options.importLab)
        return RunLabImportCommand(options.workDir, options.labFiles, stdout, stderr);

    if (options.checkNetwork) {
        TZenConnectivity connectivity;
        std::fputs(NetworkReportText(connectivity).toUtf8().constData(), stdout);
        return 0;
    }

    // Ctrl+C, a stop request or a closed terminal quits like closing the
    // window: the open activity is left and the kit stops first (on
    // aboutToQuit). Taken before the window is made, so a signal that comes
    // while it loads is acted on as soon as the event loop runs.
    const TQuitOnSignals quitOnSignals;

    ApplyQuickStyle(options.style);

    // The virtual kit listens on loopback; the application drives it as it
    // would drive a kit, on a network that looks like a kit's.
    std::unique_ptr<TVirtualKitHost> virtualKit;
    if (options.virtualKit) {
        virtualKit = std::make_unique<TVirtualKitHost>();
        if (!virtualKit->Start(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        options.kit.host = QStringLiteral("127.0.0.1");
        options.kit.port = virtualKit->Port();
        options.kit.localPort = 0;
    }

    std::unique_ptr<TDMdatabase> database; // outlives the window's queries
    TFMain form;
    form.SetKitSettings(options.kit);
    if (virtualKit)
        form.SetConnectivityService(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_VIRTUAL")));
    form.FormCreate();
    form.SetDatabasePending(); // opened after the window's first frame

    QQmlApplicationEngine engine;
    QQuickWindow *window = LoadMainWindow(engine, form);
    if (!window)
        return 1;
    form.AttachWindow(window);
    QuitWithMainWindow(window);
    if (virtualKit)
        virtualKit->ShowWindow(engine, window);

    // The firmware window, made the first time the firmware button asks.
    TFirmwareWindowHost firmwareWindow(engine, form);
    firmwareWindow.SetMainWindow(window);
    firmwareWindow.SetSettings(ReadFirmwareSettings(settings, QProcessEnvironment::systemEnvironment()),
                               settings.fileName());
    OpenDatabaseAfterFirstFrame(window, form, options.workDir,
                                [&database, &firmwareWindow, &form, files = options.labFiles](
                                    std::unique_ptr<TDMdatabase> opened) {
                                    database = std::move(opened);
                                    firmwareWindow.SetDatabase(database.get());
                                    // Files opened from the desktop: imported once the
                                    // form has taken the database.
                                    if (!files.isEmpty())
                                        QTimer::singleShot(0, &form, [&form, files] {
                                            form.LabFileActions()->ImportLabFiles(files);
                                        });
                                });
    ScheduleStartupSteps(form, window, options);
    return app->exec();
}
