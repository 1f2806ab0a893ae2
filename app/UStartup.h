#pragma once

// Start-up helpers of the program entry: the command line, the settings, the
// Qt Quick Controls style, and the screenshot mode used to look at the
// window without a person.

#include "KitEndpoint.h"
#include "UAppLanguage.h"
#include "UFormREST.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCoreApplication;
class QImage;
class QCommandLineParser;
class QQuickWindow;
class QSettings;
class TDMdatabase;
class TFMain;

// Settings keys of the window (the kit keys live in TKitSettings).
inline constexpr const char *SETTING_UI_STYLE = "ui/style";
// The style used when neither the command line nor the settings name one.
inline constexpr const char *DEFAULT_UI_STYLE = "android";

struct TAppOptions {
    QString workDir;         // the work folder
    TKitSettings kit;        // where the kit is
    QString style;           // as asked ("desktop", "android", "ios" or a Qt style name)
    bool checkNetwork = false;
    QString screenshot;      // grab the window into this PNG and quit
    int openRow = -1;        // menu row to open at start (-1: stay on the menu)
    bool startCar = false;   // then switch the start switch on
    int openFile = -1;       // on a lab's files page, open this entry
    int selectEvent = -1;    // then select this event
    bool play = false;       // then press PLAY
    bool virtualKit = false; // drive the virtual kit in a window beside the main one
    bool importLab = false;  // import labFiles without a window and end
    QStringList labFiles;    // .zlab files given (opened from the desktop: imported in the window)
    TLanguage language = TLanguage::Portuguese; // the texts' language (--lang, ZENTRIK_LANG, ui/language, the locale)
};

// The language to apply before the options are declared (their help texts
// are translated): --lang from arguments, else ZENTRIK_LANG, else the
// setting, else the system's locale. A bad value gives the locale's; the
// full reading (ReadAppOptions) then refuses it with a message.
TLanguage ChosenLanguage(const QStringList &arguments, const QProcessEnvironment &env,
                         const QSettings &settings);

// Declares the options on parser: --workdir, --user-data, --kit-host, --kit-port,
// --local-port, --style, --check-network, --screenshot, --open-row,
// --start-car, --open-file, --select-event, --play, --virtual-kit,
// --import-lab, --lang and the .zlab files as positional arguments, plus
// --help and --version. Its texts are translated: apply the language first.
void AddAppOptions(QCommandLineParser &parser);

// The options in force: command line first, then the environment
// (ZENTRIK_KIT_HOST, ZENTRIK_KIT_PORT, ZENTRIK_LOCAL_PORT, ZENTRIK_STYLE,
// ZENTRIK_WORKDIR, ZENTRIK_LANG), then the settings, then the defaults. An option given
// with an empty value, or a malformed value (a port out of range, a kit host
// that is neither an IPv4 address nor a host name), gives false and a
// readable *error; an environment variable set to nothing counts as unset.
bool ReadAppOptions(const QCommandLineParser &parser, const QProcessEnvironment &env,
                    const QSettings &settings, TAppOptions *options, QString *error);

// The catalogue's address and keys from the settings; ZENTRIK_CATALOGUE_URL
// in the environment takes the place of the address (a stand-in service).
TRestSettings ReadFirmwareSettings(const QSettings &settings, const QProcessEnvironment &env);

// The Qt Quick Controls style for a style name: "desktop" -> Fusion,
// "android" -> Material, "ios" -> Universal; Qt's own style names pass as
// they are. Empty for an unknown name.
QString QuickStyleFor(const QString &name);

// Sets the style (before any QML is loaded) with its colours; an unknown
// name falls back to the default with a warning. Returns the style set.
QString ApplyQuickStyle(const QString &name);

// The application's visible windows as one picture: the main window, then
// the others (the virtual kit's) beside it.
QImage GrabAppWindows(QQuickWindow *mainWindow);

// Once the window is shown: opens the menu row (and switches the car on),
// as a person would; in screenshot mode then waits for the window to
// settle, saves a PNG and quits.
void ScheduleStartupSteps(TFMain &form, QQuickWindow *window, const TAppOptions &options);

// The latest the database waits for the window's first frame (a window that
// is not drawn, such as one started minimized, still gets its database).
inline constexpr int DATABASE_OPEN_LATEST_MS = 1000;

// Opens the work folder's database once the window has drawn its first
// frame, so the window comes up without waiting for SQLite and its checks:
// a failure, or what the user must know about the file (moved aside, opened
// read-only, locked by another program), goes to the form's message box, the
// module (nullptr when it could not be made) to opened, which keeps it, then
// to the form (AttachDatabase). A database locked by another program reaches
// the form once the lock goes. Call form.SetDatabasePending() before the
// window shows.
void OpenDatabaseAfterFirstFrame(QQuickWindow *window, TFMain &form, const QString &workDir,
                                 std::function<void(std::unique_ptr<TDMdatabase>)> opened);
