/*
 * Turns the command line, the environment and the settings into TAppOptions, sets the Qt Quick
 * style, and schedules the work that follows the window's appearance. ChosenLanguage reads the
 * language from a reduced parse first, so that AddAppOptions' help texts come out translated.
 * ReadAppOptions then reads the full parser, checks each value and stops at the first error.
 * ScheduleStartupSteps chains timers that click through the form and, in screenshot mode, grab the
 * windows with GrabAppWindows and exit. OpenDatabaseAfterFirstFrame creates the database on
 * whichever comes first, the first swapped frame or a timer, and hands it to the caller and the
 * form.
 */
#include "UStartup.h"

#include "UAppLanguage.h"
#include "UFormDatabase.h"
#include "UMain.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QPainter>
#include <QGuiApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

const QString OPT_WORKDIR = QStringLiteral("workdir");
const QString OPT_USER_DATA = QStringLiteral("user-data");
const QString OPT_KIT_HOST = QStringLiteral("kit-host");
const QString OPT_KIT_PORT = QStringLiteral("kit-port");
const QString OPT_LOCAL_PORT = QStringLiteral("local-port");
const QString OPT_STYLE = QStringLiteral("style");
const QString OPT_CHECK_NETWORK = QStringLiteral("check-network");
const QString OPT_SCREENSHOT = QStringLiteral("screenshot");
const QString OPT_OPEN_ROW = QStringLiteral("open-row");
const QString OPT_START_CAR = QStringLiteral("start-car");
const QString OPT_OPEN_FILE = QStringLiteral("open-file");
const QString OPT_SELECT_EVENT = QStringLiteral("select-event");
const QString OPT_PLAY = QStringLiteral("play");
const QString OPT_VIRTUAL_KIT = QStringLiteral("virtual-kit");
const QString OPT_IMPORT_LAB = QStringLiteral("import-lab");
const QString OPT_LANG = QStringLiteral("lang");

// The options that take a value: given on the command line, the value may
// not be empty (an empty --kit-host is a mistake, never "the default").
const QStringList VALUE_OPTIONS = {OPT_WORKDIR, OPT_KIT_HOST, OPT_KIT_PORT, OPT_LOCAL_PORT, OPT_STYLE,
                                   OPT_SCREENSHOT, OPT_OPEN_ROW, OPT_OPEN_FILE, OPT_SELECT_EVENT, OPT_LANG};

// The command line value, else the environment value ("" when neither is
// given; an environment variable set to nothing counts as not set).
QString Pick(const QCommandLineParser &parser, const QString &option,
             const QProcessEnvironment &env, const char *envName)
{
    // A command line value is returned untrimmed, because ReadAppOptions has already refused one
    // that trims to empty. The environment value is trimmed, so a variable holding only spaces
    // counts as unset.
    if (parser.isSet(option))
        return parser.value(option);
    return env.value(QString::fromLatin1(envName)).trimmed();
}

// Empty text leaves *port untouched, so the value from the settings stays. For example, "70000"
// parses but exceeds 65535 and fails, "12a" fails toUInt, and "0" passes only with allowZero (the
// local port).
bool ReadPort(const QString &text, const QString &what, bool allowZero, quint16 *port,
              QString *error)
{
    if (text.isEmpty())
        return true; // not given
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535 || (value == 0 && !allowZero)) {
        *error = QCoreApplication::translate("Startup", "Porta inválida para %1: %2").arg(what, text);
        return false;
    }
    *port = static_cast<quint16>(value);
    return true;
}

} // namespace

void AddAppOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QCoreApplication::translate("Startup", "Zentrik: programa companheiro dos kits de robótica Zentrik."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Entries with a third element take a value. Each of them is also listed in VALUE_OPTIONS,
    // which is what subjects it to the empty-value check.
    parser.addOptions({
        {OPT_WORKDIR, QCoreApplication::translate("Startup", "Pasta de trabalho (padrão: a pasta atual)."), QCoreApplication::translate("Startup", "pasta")},
        {OPT_USER_DATA, QCoreApplication::translate("Startup", "Usa como pasta de trabalho a pasta de dados do usuário (como o menu do sistema abre o programa).")},
        {OPT_KIT_HOST, QCoreApplication::translate("Startup", "Endereço do kit (padrão 192.168.4.1)."), QCoreApplication::translate("Startup", "endereço")},
        {OPT_KIT_PORT, QCoreApplication::translate("Startup", "Porta UDP do kit (padrão 1025)."), QCoreApplication::translate("Startup", "porta")},
        {OPT_LOCAL_PORT, QCoreApplication::translate("Startup", "Porta UDP local (padrão 1025; 0 = qualquer)."), QCoreApplication::translate("Startup", "porta")},
        {OPT_STYLE, QCoreApplication::translate("Startup", "Estilo: desktop, android ou ios."), QCoreApplication::translate("Startup", "estilo")},
        {OPT_CHECK_NETWORK, QCoreApplication::translate("Startup", "Mostra o estado da rede e sai.")},
        {OPT_SCREENSHOT, QCoreApplication::translate("Startup", "Salva uma imagem da janela e sai."), QCoreApplication::translate("Startup", "arquivo")},
        {OPT_OPEN_ROW, QCoreApplication::translate("Startup", "Abre esta linha do menu ao iniciar (0 a 8)."),
         QCoreApplication::translate("Startup", "linha")},
        {OPT_START_CAR, QCoreApplication::translate("Startup", "Liga o carro depois de abrir a linha.")},
        {OPT_OPEN_FILE, QCoreApplication::translate("Startup", "Num laboratório, abre o arquivo desta posição da lista (0 = o primeiro)."),
         QCoreApplication::translate("Startup", "posição")},
        {OPT_SELECT_EVENT, QCoreApplication::translate("Startup", "Depois, seleciona o evento desta posição (0 = o primeiro)."),
         QCoreApplication::translate("Startup", "posição")},
        {OPT_PLAY, QCoreApplication::translate("Startup", "Depois, aperta PLAY.")},
        {OPT_VIRTUAL_KIT, QCoreApplication::translate("Startup", "Usa um kit virtual, numa janela ao lado (sem o kit de verdade).")},
        {OPT_IMPORT_LAB, QCoreApplication::translate("Startup", "Importa os arquivos .zlab dados e sai, sem abrir a janela.")},
        {OPT_LANG, QCoreApplication::translate("Startup", "Idioma: pt (português) ou en (inglês); sem esta opção, o da configuração ou o do sistema."),
         QCoreApplication::translate("Startup", "idioma")},
    });
    parser.addPositionalArgument(QCoreApplication::translate("Startup", "arquivos"),
                                 QCoreApplication::translate("Startup", "Arquivos de laboratório (.zlab) a importar."),
                                 QCoreApplication::translate("Startup", "[arquivo.zlab...]"));
}

namespace {

// The language from --lang, then the environment, then the setting, then
// the system's locale.
bool ChooseLanguage(const QCommandLineParser &parser, const QProcessEnvironment &env, const QSettings &settings,
                    TLanguage *language, QString *error)
{
    // parser.value gives an empty string when --lang is absent, which leaves the choice to
    // Choose's later sources.
    return TAppLanguage::Choose(parser.value(OPT_LANG), env.value(QString::fromLatin1(ENV_UI_LANGUAGE)),
                                settings.value(QString::fromLatin1(SETTING_UI_LANGUAGE)).toString(),
                                TAppLanguage::SystemUiLocale(), language, error);
}

} // namespace

TLanguage ChosenLanguage(const QStringList &arguments, const QProcessEnvironment &env,
                         const QSettings &settings)
{
    // Only --lang matters here: everything else is read (and refused) once
    // the texts speak the chosen language.
    QCommandLineParser parser;
    parser.addOption({OPT_LANG, QString(), OPT_LANG});
    // Only the program name and the --lang forms are copied, so an option this small parser does
    // not know cannot make parse fail. For example, prog --style ios --lang en a.zlab keeps prog,
    // --lang and en.
    QStringList known{arguments.value(0)};
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--lang")) {
            // The next argument is taken as the value even when it looks like an option or is
            // missing (value gives an empty string past the end), and i skips over it.
            known << a << arguments.value(i + 1);
            ++i;
        } else if (a.startsWith(QLatin1String("--lang="))) {
            known << a;
        }
    }
    TLanguage language = TLanguage::Portuguese;
    QString ignored;
    // Any failure, whether of parsing or of the value, falls back to the locale's language. The
    // error text is dropped because ReadAppOptions reports it later, in the chosen language.
    if (!parser.parse(known) || !ChooseLanguage(parser, env, settings, &language, &ignored))
        return TAppLanguage::ForLocale(TAppLanguage::SystemUiLocale()); // the full reading says what is wrong
    return language;
}

bool ReadAppOptions(const QCommandLineParser &parser, const QProcessEnvironment &env,
                    const QSettings &settings, TAppOptions *options, QString *error)
{
    // This runs before any value is used. Without it, --kit-host= with nothing or only spaces
    // would give Pick an empty string, and the environment or the setting would be used silently.
    for (const QString &option : VALUE_OPTIONS) {
        if (parser.isSet(option) && parser.value(option).trimmed().isEmpty()) {
            *error = QCoreApplication::translate("Startup", "A opção --%1 precisa de um valor.").arg(option);
            return false;
        }
    }
    // The options are filled in a local copy and written to *options only at the end, so any
    // failure leaves *options unchanged.
    TAppOptions o;
    // The settings supply the starting kit host and ports, and a non-empty command line or
    // environment value replaces them.
    o.kit = TKitSettings::fromSettings(settings);
    const QString host = Pick(parser, OPT_KIT_HOST, env, "ZENTRIK_KIT_HOST");
    if (!host.isEmpty()) {
        const QString problem = KitHostProblem(host);
        if (!problem.isEmpty()) {
            *error = QCoreApplication::translate("Startup", "Endereço do kit inválido: %1 (%2)").arg(host, problem);
            return false;
        }
        o.kit.host = host.trimmed();
    }
    if (!ReadPort(Pick(parser, OPT_KIT_PORT, env, "ZENTRIK_KIT_PORT"), QCoreApplication::translate("Startup", "o kit"),
                  false, &o.kit.port, error))
        return false;
    if (!ReadPort(Pick(parser, OPT_LOCAL_PORT, env, "ZENTRIK_LOCAL_PORT"),
                  QCoreApplication::translate("Startup", "a porta local"), true, &o.kit.localPort, error))
        return false;

    // --workdir wins when both it and --user-data are given.
    if (parser.isSet(OPT_WORKDIR)) {
        o.workDir = parser.value(OPT_WORKDIR);
    } else if (parser.isSet(OPT_USER_DATA)) {
        // Started from the desktop menu, the current folder is the home
        // folder: the labs and images go to the user's data folder instead.
        o.workDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(o.workDir); // a failure shows as the database's folder error
    } else {
        o.workDir = TDMdatabase::DefaultWorkDir();
    }
    // The order is command line, then ZENTRIK_STYLE, then the ui/style setting, then
    // DEFAULT_UI_STYLE. The name is not checked here; ApplyQuickStyle handles an unknown one.
    o.style = Pick(parser, OPT_STYLE, env, "ZENTRIK_STYLE");
    if (o.style.isEmpty())
        o.style = settings.value(QString::fromLatin1(SETTING_UI_STYLE), QString::fromLatin1(DEFAULT_UI_STYLE))
                      .toString();
    o.checkNetwork = parser.isSet(OPT_CHECK_NETWORK);
    // value gives an empty string when --screenshot is absent, and the empty string means no
    // screenshot.
    o.screenshot = parser.value(OPT_SCREENSHOT);
    if (parser.isSet(OPT_OPEN_ROW)) {
        bool ok = false;
        o.openRow = parser.value(OPT_OPEN_ROW).toInt(&ok);
        // The row must lie within 0 to LAB_PROG, and text such as "3x" fails toInt.
        if (!ok || o.openRow < 0 || o.openRow > LAB_PROG) {
            *error = QCoreApplication::translate("Startup", "Linha do menu inválida: %1").arg(parser.value(OPT_OPEN_ROW));
            return false;
        }
    }
    o.startCar = parser.isSet(OPT_START_CAR);
    // Each pair writes its position through a pointer into o. A position that is not given stays
    // -1, which ScheduleStartupSteps reads as not asked.
    for (const auto &[option, target] : {std::pair{OPT_OPEN_FILE, &o.openFile}, {OPT_SELECT_EVENT, &o.selectEvent}}) {
        if (!parser.isSet(option))
            continue;
        bool ok = false;
        *target = parser.value(option).toInt(&ok);
        if (!ok || *target < 0) {
            *error = QCoreApplication::translate("Startup", "Posição inválida: %1").arg(parser.value(option));
            return false;
        }
    }
    o.play = parser.isSet(OPT_PLAY);
    o.virtualKit = parser.isSet(OPT_VIRTUAL_KIT);
    // The language is chosen again, this time with the error kept, so a bad value from --lang, the
    // environment or the setting stops the start here.
    if (!ChooseLanguage(parser, env, settings, &o.language, error))
        return false;
    o.importLab = parser.isSet(OPT_IMPORT_LAB);
    // Positional files are kept even without --import-lab; only with --import-lab must there be at
    // least one.
    o.labFiles = parser.positionalArguments();
    if (o.importLab && o.labFiles.isEmpty()) {
        *error = QCoreApplication::translate("Startup", "A opção --import-lab precisa de pelo menos um arquivo .zlab.");
        return false;
    }
    *options = o;
    return true;
}

QString QuickStyleFor(const QString &name)
{
    // Matching ignores case and surrounding spaces. For example, " Material " becomes "material",
    // misses the three aliases, then equals the lowercased "Material" in the loop and is returned
    // with Qt's capitalisation.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("desktop"))
        return QStringLiteral("Fusion");
    if (n == QLatin1String("android"))
        return QStringLiteral("Material");
    if (n == QLatin1String("ios"))
        return QStringLiteral("Universal");
    for (const char *qt : {"Basic", "Fusion", "Material", "Universal", "Imagine"}) {
        if (n == QString::fromLatin1(qt).toLower())
            return QString::fromLatin1(qt);
    }
    return {};
}

QString ApplyQuickStyle(const QString &name)
{
    QString style = QuickStyleFor(name);
    if (style.isEmpty()) {
        qCWarning(lcApp) << "unknown style" << name << "- using" << DEFAULT_UI_STYLE;
        // DEFAULT_UI_STYLE is "android", so the fallback gives Material.
        style = QuickStyleFor(QString::fromLatin1(DEFAULT_UI_STYLE));
    }
    // The kit's colours, for the styles that take an accent.
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_MATERIAL_ACCENT"))
        qputenv("QT_QUICK_CONTROLS_MATERIAL_ACCENT", "#1E90FF");
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_MATERIAL_PRIMARY"))
        qputenv("QT_QUICK_CONTROLS_MATERIAL_PRIMARY", "#1E2A38");
    if (!qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_UNIVERSAL_ACCENT"))
        qputenv("QT_QUICK_CONTROLS_UNIVERSAL_ACCENT", "#1E90FF");
    // Each colour variable above is set only when the environment lacks it, so a value the user
    // already set wins.
    QQuickStyle::setStyle(style);
    return style;
}

QImage GrabAppWindows(QQuickWindow *mainWindow)
{
    QList<QQuickWindow *> windows{mainWindow};
    // Only visible Quick windows join besides the main one, while the main window is included
    // whether it is visible or not.
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(w);
        if (quick && quick != mainWindow && quick->isVisible())
            windows << quick;
    }
    if (windows.size() == 1)
        return mainWindow->grabWindow();
    // Side by side, the main window first, tops aligned.
    constexpr int gap = 16;
    QList<QImage> images;
    // Starting at -gap cancels the gap counted after the last image. For example, images 800 and
    // 400 wide give -16 + 816 + 416 = 1216, which is 800 + 16 + 400.
    int width = -gap;
    int height = 0;
    for (QQuickWindow *w : std::as_const(windows)) {
        images << w->grabWindow();
        width += images.last().width() + gap;
        // The sheet takes the tallest window's height, so a shorter window leaves the fill colour
        // showing below it.
        height = std::max(height, images.last().height());
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(0xdd, 0xe3, 0xea));
    QPainter painter(&sheet);
    int x = 0;
    for (const QImage &image : std::as_const(images)) {
        painter.drawImage(x, 0, image);
        x += image.width() + gap;
    }
    return sheet;
}

void ScheduleStartupSteps(TFMain &form, QQuickWindow *window, const TAppOptions &options)
{
    // Nothing is scheduled unless a screenshot or a row is asked for, so --start-car, --open-file,
    // --select-event or --play given alone does nothing here.
    if (!window || (options.screenshot.isEmpty() && options.openRow < 0))
        return;
    // The lambdas capture this copy, so they do not depend on the caller's TAppOptions outliving
    // this call.
    const TAppOptions o = options;
    // Step by step through the event loop, as a person would.
    QTimer::singleShot(400, &form, [&form, window, o] {
        if (o.openRow >= 0)
            form.LVMenuItemClickEx(o.openRow);
        // Each step starts from the previous timer: 400 ms to the row, 300 ms more to the car and
        // lab steps, and 700 ms more to the grab, about 1.4 s in all. With form as the context,
        // the timers do not fire once the form is destroyed.
        QTimer::singleShot(300, &form, [&form, window, o] {
            if (o.startCar)
                form.Driving()->SetCarOn(true);
            // Positions past the end of a list are skipped without a message, because the list's
            // count is only known at this point.
            if (o.openFile >= 0 && o.openFile < form.LVLabFiles->Count())
                form.LVLabFilesItemClickEx(o.openFile);
            if (o.selectEvent >= 0 && o.selectEvent < form.LVEvents->Count())
                form.LVEventsItemClickEx(o.selectEvent);
            if (o.play)
                form.RctLabPlayOnceClick();
            if (o.screenshot.isEmpty())
                return;
            QTimer::singleShot(700, &form, [&form, window, o] {
                const QImage image = GrabAppWindows(window);
                const bool saved = image.save(o.screenshot);
                if (!saved)
                    qCWarning(lcApp) << "screenshot not saved:" << o.screenshot;
                // The car is switched off before the exit whether or not the image was saved, and
                // the exit code is 0 only for a saved image.
                if (form.Driving()->CarOn())
                    form.Driving()->SetCarOn(false);
                QCoreApplication::exit(saved ? 0 : 1);
            });
        });
    });
}

TRestSettings ReadFirmwareSettings(const QSettings &settings, const QProcessEnvironment &env)
{
    TRestSettings firmware = TRestSettings::Read(settings);
    // An unset or empty ZENTRIK_CATALOGUE_URL keeps the settings' address. This value is not
    // trimmed, unlike the values read through Pick.
    const QString url = env.value(QStringLiteral("ZENTRIK_CATALOGUE_URL"));
    if (!url.isEmpty())
        firmware.CatalogueUrl = url;
    return firmware;
}

void OpenDatabaseAfterFirstFrame(QQuickWindow *window, TFMain &form, const QString &workDir,
                                 std::function<void(std::unique_ptr<TDMdatabase>)> opened)
{
    // done lets the body run only once: the first call sets it, and the later call from the other
    // trigger returns at once.
    auto open = [&form, workDir, opened = std::move(opened), done = false]() mutable {
        if (std::exchange(done, true))
            return;
        QString error;
        std::unique_ptr<TDMdatabase> database = TDMdatabase::Create(workDir, &error);
        // On failure the form is told why, and the flow below still goes on with a null module:
        // opened receives nullptr, and so does AttachDatabase.
        if (!database) {
            form.ShowMessage(error);
            form.SetDatabaseUnavailable(error);
        } else if (!database->OpenNotice().isEmpty()) {
            // Moved aside (and where to), opened read-only, or locked.
            form.ShowMessage(database->OpenNotice());
        }
        // The raw pointer is taken before ownership moves to opened. The connections and
        // AttachDatabase use it afterwards, so the module lives only as long as whatever opened
        // stores it in.
        TDMdatabase *module = database.get();
        if (module && module->Waiting()) {
            // Locked by another program: the window goes on without it and
            // takes it up once the lock goes (the module tries again).
            form.SetDatabaseUnavailable(module->OpenNotice());
            // These connections have form as their context, so they are dropped if the form is
            // destroyed first.
            QObject::connect(module, &TDMdatabase::opened, &form, [&form, module] {
                if (!module->OpenNotice().isEmpty())
                    form.ShowMessage(module->OpenNotice());
                form.AttachDatabase(module);
            });
            QObject::connect(module, &TDMdatabase::openFailed, &form, [&form](const QString &message) {
                form.ShowMessage(message);
                form.SetDatabaseUnavailable(message);
            });
            // When the database is waiting, the form gets the module later through the opened
            // signal, not here.
            opened(std::move(database));
            return;
        }
        opened(std::move(database));
        form.AttachDatabase(module);
    };
    // One function for both ways in, so whichever comes first opens it.
    auto once = std::make_shared<decltype(open)>(std::move(open));
    // frameSwapped may come from the render thread: the opening is queued
    // to the UI thread.
    if (window)
        QObject::connect(window, &QQuickWindow::frameSwapped, &form, [once] { (*once)(); },
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    // With a window, this timer is a fallback after DATABASE_OPEN_LATEST_MS, and the frame
    // connection disconnects itself after its first call. Without a window, the database opens on
    // the next pass of the event loop. Both triggers share once, so whichever comes later finds
    // done already set.
    QTimer::singleShot(window ? DATABASE_OPEN_LATEST_MS : 0, &form, [once] { (*once)(); });
}
