// The program itself as a child process: start-up in an empty work folder,
// the screenshot mode, the network report and the command line.

#include "KitMonitor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

// Each slot starts ZENTRIK_EXE afresh in its own temporary folder, so no run sees another run's
// settings, database or work folders.
class TstAppProcess : public QObject
{
    Q_OBJECT

private slots:
    void startsInEmptyFolderAndDrawsWindow();
    void databaseErrorShownWindowStaysUp_data();
    void databaseErrorShownWindowStaysUp();
    void checkNetworkPrintsReport();
    void badOptionValuesAreRefused_data();
    void badOptionValuesAreRefused();
    void windowlessOptionsNeedNoDisplay_data();
    void windowlessOptionsNeedNoDisplay();
    void outputSpeaksTheChosenLanguage_data();
    void outputSpeaksTheChosenLanguage();
    void quitSignalLeavesTheCar_data();
    void quitSignalLeavesTheCar();
    void ignoredHangupKeepsDriving();
    void importLabFilesWithoutWindow();

private:
    // The program's environment: offscreen or the given platform, a private
    // settings folder, the fixed connectivity service with ssid.
    static QProcessEnvironment Environment(const QString &folder, const QString &ssid,
                                           const QString &platform = QStringLiteral("offscreen"))
    {
        // Starts from the caller's environment so the child still finds its libraries. DISPLAY and
        // WAYLAND_DISPLAY are dropped so that, under xcb, any window the program tries to make
        // fails instead of reaching a real screen.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        // Settings and the user's data folder land inside folder. The language test writes
        // config/Zentrik/Zentrik.ini here, and the --user-data check looks under data/.
        env.insert("XDG_CONFIG_HOME", folder + "/config");
        env.insert("XDG_DATA_HOME", folder + "/data");
        // The network report then shows ssid as the Wi-Fi network; several tests look for that
        // name in the output.
        env.insert("ZENTRIK_CONNECTIVITY", "fixed");
        env.insert("ZENTRIK_FIXED_SSID", ssid);
        // A ZENTRIK_WORKDIR from the caller's environment never reaches the child. The tests
        // choose the work folder through the working directory or --workdir.
        env.remove("ZENTRIK_WORKDIR");
        return env;
    }

    // Starts zentrik driving the smart car (opened and switched on, as a
    // person would) towards monitor, and waits until it does.
    static void StartDriving(QProcess &process, TKitMonitor &monitor)
    {
        // Only starts the process: the caller must already have set its environment, working
        // directory and channel mode. The kit address is the monitor's loopback port, so no
        // datagram leaves the machine.
        process.start(QStringLiteral(ZENTRIK_EXE),
                      {"--kit-host", "127.0.0.1", "--kit-port", QString::number(monitor.endpointSettings().port),
                       "--local-port", "0", "--open-row", "1", "--start-car"});
        // A failed QVERIFY here returns only from this helper, so each caller must check
        // QTest::currentTestFailed() before going on.
        QVERIFY(process.waitForStarted());
        // Select, mode, and the stop that repeats while the car stands.
        QVERIFY2(monitor.waitForCount(4, 30000), process.readAll().constData());
        // The first datagram is the select; the second must be the mode command.
        QCOMPARE(monitor.received().at(1).commandName, QStringLiteral("CAR_MODE"));
    }

    // Runs zentrik in folder with a private settings folder and the fixed
    // connectivity service; the kit is never the real address.
    // platform: the window system the program is given (offscreen draws
    // without a display; xcb without DISPLAY fails as soon as a window is made).
    int Run(const QString &folder, const QStringList &arguments, QByteArray *output = nullptr,
            const QString &ssid = QStringLiteral("ZTRIK_PROC"),
            const QString &platform = QStringLiteral("offscreen"))
    {
        QProcess process;
        process.setProcessEnvironment(Environment(folder, ssid, platform));
        process.setWorkingDirectory(folder);
        // stdout and stderr arrive in one stream, so a message is found wherever the program wrote
        // it.
        process.setProcessChannelMode(QProcess::MergedChannels);
        // The fixed options come first, so an option repeated in arguments overrides them (the
        // last one counts).
        process.start(QStringLiteral(ZENTRIK_EXE),
                      QStringList{"--kit-host", "127.0.0.1", "--local-port", "0"} + arguments);
        // After a minute the child is killed and reaped. Returning -1 fails every comparison the
        // tests make, since they all expect 0.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (output)
            *output = process.readAll();
        // A crash has no meaningful exit code, so it also becomes -1 rather than being read as a
        // success.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

void TstAppProcess::startsInEmptyFolderAndDrawsWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString shot = dir.filePath("menu.png");
    QByteArray output;
    // The working directory is the empty temporary folder, so the program must make its work
    // folders there before it can draw.
    QCOMPARE(Run(dir.path(), {"--screenshot", shot, "--open-row", "1"}, &output), 0);
    for (const char *folder : {"Data", "Logs", "Firmwares"})
        QVERIFY2(QFileInfo(dir.filePath(folder)).isDir(), folder);
    QVERIFY(QFileInfo::exists(dir.filePath("Data/ZentrikData.s3db")));
    const QImage image(shot);
    // The screenshot must have the window's full drawn size, not a blank or partial image.
    QCOMPARE(image.size(), QSize(358, 600));

    // --workdir puts the folders elsewhere.
    QTemporaryDir other;
    // The working directory stays dir, which already holds a database from the first run. Only
    // other having one proves --workdir was followed.
    QCOMPARE(Run(dir.path(), {"--workdir", other.path(), "--screenshot", shot}), 0);
    QVERIFY(QFileInfo::exists(other.filePath("Data/ZentrikData.s3db")));

    // --user-data (the desktop menu's way): the user's data folder, made if missing.
    QTemporaryDir home;
    // Environment puts XDG_DATA_HOME at home/data, so the database is expected under
    // data/Zentrik/Zentrik. No Data folder may appear in the working directory.
    QCOMPARE(Run(home.path(), {"--user-data", "--screenshot", shot}), 0);
    QVERIFY(QFileInfo::exists(home.filePath("data/Zentrik/Zentrik/Data/ZentrikData.s3db")));
    QVERIFY(!QFileInfo::exists(home.filePath("Data")));
}

// Two ways to break the database. Each row names a part of the text the error message box must
// show.
void TstAppProcess::databaseErrorShownWindowStaysUp_data()
{
    QTest::addColumn<bool>("dataIsFile");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("Data is a file") << true << QByteArray("Erro ao criar diretório");
    QTest::newRow("damaged database") << false << QByteArray("ZentrikData.s3db");
}

void TstAppProcess::databaseErrorShownWindowStaysUp()
{
    QFETCH(bool, dataIsFile);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    if (dataIsFile) {
        // Opening WriteOnly creates an empty file named Data, which blocks a folder of that name.
        // The file closes when blocker leaves this block, before the program starts.
        QFile blocker(dir.filePath("Data"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir(dir.path()).mkpath("Data"));
        QFile damaged(dir.filePath("Data/ZentrikData.s3db"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Bytes of 'x' lack the SQLite header, so the file exists but cannot be opened as a
        // database.
        damaged.write(QByteArray(4096, 'x'));
    }
    const QString shot = dir.filePath("shot.png");
    QByteArray output;
    // The window still comes up and draws; the error is in its message box.
    QCOMPARE(Run(dir.path(), {"--screenshot", shot}, &output), 0);
    QVERIFY(QFileInfo::exists(shot));
    QVERIFY2(output.contains("zentrik.app: message:") && output.contains(message), output.constData());
}

void TstAppProcess::checkNetworkPrintsReport()
{
    QTemporaryDir dir;
    QByteArray output;
    // The ssid passed here is what the fixed connectivity service reports.
    QCOMPARE(Run(dir.path(), {"--check-network"}, &output, "ZTRIK_1234"), 0);
    QVERIFY2(output.contains("ZTRIK_1234"), output.constData());
    // The report runs without a window or database, so no work folders may be made.
    QVERIFY(!QFileInfo::exists(dir.filePath("Data"))); // no window, no database
}

void TstAppProcess::badOptionValuesAreRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    // Shared ending of the refusal for a missing value. A host of only spaces counts as empty too.
    const QByteArray empty = "precisa de um valor";
    QTest::newRow("empty kit host") << QStringList{"--kit-host", ""} << QByteArray("--kit-host " + empty);
    QTest::newRow("blank kit host") << QStringList{"--kit-host", "  "} << QByteArray("--kit-host " + empty);
    QTest::newRow("empty kit port") << QStringList{"--kit-port", ""} << QByteArray("--kit-port " + empty);
    QTest::newRow("empty local port") << QStringList{"--local-port", ""} << QByteArray("--local-port " + empty);
    QTest::newRow("empty work folder") << QStringList{"--workdir", ""} << QByteArray("--workdir " + empty);
    QTest::newRow("empty menu row") << QStringList{"--open-row", ""} << QByteArray("--open-row " + empty);
    // 99999 is above the largest port, 65535; the row only requires the message to name the value.
    QTest::newRow("kit port out of range") << QStringList{"--kit-port", "99999"} << QByteArray("99999");
    QTest::newRow("kit port 0") << QStringList{"--kit-port", "0"} << QByteArray("Porta inválida para o kit: 0");
    QTest::newRow("kit host IPv6") << QStringList{"--kit-host", "::1"} << QByteArray("::1 (o kit só fala IPv4)");
    QTest::newRow("kit host with a space") << QStringList{"--kit-host", "kit da sala"}
                                           << QByteArray("Endereço do kit inválido: kit da sala");
    // 300 exceeds the 255 an IPv4 octet can hold, so the text is not an address.
    QTest::newRow("kit host half an address") << QStringList{"--kit-host", "192.168.4.300"}
                                              << QByteArray("Endereço do kit inválido: 192.168.4.300");
}

// Refused before anything is made: a clear message naming the value, exit
// code 2 (the network report would otherwise run).
void TstAppProcess::badOptionValuesAreRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    QTemporaryDir dir;
    QProcess process;
    process.setProcessEnvironment(Environment(dir.path(), QStringLiteral("ZTRIK_PROC")));
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The same option given twice: the last one counts.
    process.start(QStringLiteral(ZENTRIK_EXE),
                  QStringList{"--kit-host", "127.0.0.1", "--local-port", "0"} + arguments
                      + QStringList{"--check-network"});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray output = process.readAll();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // Exit code 2 marks a refused option, which the tests tell apart from success and other
    // failures.
    QCOMPARE(process.exitCode(), 2);
    QVERIFY2(output.contains(message), output.constData());
    QVERIFY2(!output.contains("Rede Wi-Fi"), output.constData()); // nothing ran
}

void TstAppProcess::windowlessOptionsNeedNoDisplay_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");
    // Each option must print its result and exit 0 without opening a window.
    QTest::newRow("version") << "--version" << QByteArray(ZENTRIK_VERSION);
    QTest::newRow("help") << "--help" << QByteArray("--check-network");
    QTest::newRow("network report") << "--check-network" << QByteArray("ZTRIK_PROC");
}

void TstAppProcess::windowlessOptionsNeedNoDisplay()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QByteArray output;
    // With xcb and no display, making any window would fail. Exit code 0 shows none was made.
    QCOMPARE(Run(dir.path(), {option}, &output, QStringLiteral("ZTRIK_PROC"), QStringLiteral("xcb")), 0);
    QVERIFY2(output.contains(expected), output.constData());
}

void TstAppProcess::outputSpeaksTheChosenLanguage_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Columns: arguments, ZENTRIK_LANG, the ui/language setting and LANG. The rows trace the order
    // of choice, e.g. LANG en_US.UTF-8 with ZENTRIK_LANG pt and setting en gives Portuguese,
    // because ZENTRIK_LANG beats the setting, which beats the locale.
    QTest::addColumn<QString>("zentrikLang"); // ZENTRIK_LANG ("": not set)
    QTest::addColumn<QString>("setting");     // ui/language ("": not set)
    QTest::addColumn<QString>("lang");        // LANG, the only locale variable set
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("expected");
    const QStringList report{"--check-network"};
    // Portuguese is the default when the locale names no known language.
    QTest::newRow("C locale: Portuguese") << report << "" << "" << "C" << 0 << QByteArray("Rede Wi-Fi: ZTRIK_PROC");
    QTest::newRow("no locale: Portuguese") << report << "" << "" << "" << 0 << QByteArray("Rede Wi-Fi: ZTRIK_PROC");
    QTest::newRow("English locale") << report << "" << "" << "en_US.UTF-8" << 0
                                    << QByteArray("Wi-Fi network: ZTRIK_PROC");
    QTest::newRow("--lang en on a Brazilian locale") << QStringList{"--lang", "en", "--check-network"} << ""
                                                     << "" << "pt_BR.UTF-8" << 0
                                                     << QByteArray("Wi-Fi network: ZTRIK_PROC");
    QTest::newRow("--lang=pt over the English setting") << QStringList{"--lang=pt", "--check-network"} << ""
                                                        << "en" << "en_US.UTF-8" << 0
                                                        << QByteArray("Rede Wi-Fi: ZTRIK_PROC");
    QTest::newRow("setting en") << report << "" << "en" << "C" << 0 << QByteArray("Wi-Fi network: ZTRIK_PROC");
    QTest::newRow("ZENTRIK_LANG over the setting") << report << "pt" << "en" << "en_US.UTF-8" << 0
                                                   << QByteArray("Rede Wi-Fi: ZTRIK_PROC");
    QTest::newRow("help in English") << QStringList{"--lang", "en", "--help"} << "" << "" << "C" << 0
                                     << QByteArray("Work folder (default: the current folder).");
    // Refusals are translated as well, and still exit with code 2.
    QTest::newRow("refusal in English") << QStringList{"--lang", "en", "--kit-port", "0", "--check-network"}
                                        << "" << "" << "C" << 2 << QByteArray("Invalid port for the kit: 0");
    // A language with no translation is refused like any bad option value, and the message names
    // it.
    QTest::newRow("unknown language refused") << QStringList{"--lang", "fr", "--check-network"} << "" << ""
                                              << "C" << 2 << QByteArray("--lang: fr");
}

void TstAppProcess::outputSpeaksTheChosenLanguage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, zentrikLang);
    QFETCH(QString, setting);
    QFETCH(QString, lang);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    if (!setting.isEmpty()) {
        // The path is the one Environment makes XDG_CONFIG_HOME point to. The block ends before
        // the run, so QSettings writes the file out first.
        QSettings settings(dir.filePath("config/Zentrik/Zentrik.ini"), QSettings::IniFormat);
        settings.setValue("ui/language", setting);
    }
    QProcessEnvironment env = Environment(dir.path(), QStringLiteral("ZTRIK_PROC"), QStringLiteral("xcb"));
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so every one is cleared. This
    // leaves LANG as the only locale input the row controls.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANG", "ZENTRIK_LANG"})
        env.remove(QString::fromLatin1(name));
    // An empty lang leaves no locale variable at all (the "no locale" row).
    if (!lang.isEmpty())
        env.insert("LANG", lang);
    if (!zentrikLang.isEmpty())
        env.insert("ZENTRIK_LANG", zentrikLang);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(ZENTRIK_EXE), QStringList{"--kit-host", "127.0.0.1", "--local-port", "0"} + arguments);
    QVERIFY(process.waitForFinished(60000));
    const QByteArray output = process.readAll();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    QVERIFY2(output.contains(expected), output.constData());
}

void TstAppProcess::quitSignalLeavesTheCar_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("logReaderGone");
    // Each signal must end the program normally with the car switched off.
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT) << false;
    QTest::newRow("SIGHUP (terminal closed)") << int(SIGHUP) << false;
    // zentrik 2>&1 | tee log, and the terminal's hangup ended tee too.
    QTest::newRow("SIGHUP, the log's reader gone") << int(SIGHUP) << true;
}

void TstAppProcess::quitSignalLeavesTheCar()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, logReaderGone);
    QTemporaryDir dir;
    TKitMonitor monitor;
    // The monitor listens before the program starts, since StartDriving passes its port.
    QVERIFY(monitor.listen());
    QProcess process;
    process.setProcessEnvironment(Environment(dir.path(), QStringLiteral("ZTRIK_PROC")));
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // As from a terminal: whatever this test was started under (nohup
    // ignores SIGHUP), the program gets the signal's default disposition.
    process.setChildProcessModifier([signalNumber, logReaderGone] {
        ::signal(signalNumber, SIG_DFL);
        // Runs in the child between fork and exec. If pipe fails, the child keeps its merged
        // output and the row runs like a plain SIGHUP.
        int log[2];
        if (logReaderGone && ::pipe(log) == 0) {
            ::close(log[0]);
            ::dup2(log[1], STDOUT_FILENO);
            ::dup2(log[1], STDERR_FILENO);
        }
    });
    // A failure inside StartDriving returns only from that helper, so this test stops here itself.
    StartDriving(process, monitor);
    if (QTest::currentTestFailed())
        return;

    // With the default disposition, these signals would end the child as a crash. NormalExit with
    // code 0 shows the program handles the signal and leaves on its own.
    QCOMPARE(::kill(pid_t(process.processId()), signalNumber), 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // The car off and a stop were the last datagrams.
    QTRY_VERIFY_WITH_TIMEOUT(monitor.count() >= 2
                                 && monitor.received().constLast().commandName == QLatin1String("CAR_DRIVE")
                                 && monitor.received().at(monitor.count() - 2).commandName
                                        == QLatin1String("CAR_OFF"),
                             10000);
    // The final CAR_DRIVE must carry command 0, the stop.
    QCOMPARE(monitor.received().constLast().fields.value("command").toInt(), 0);
}

// Started with SIGHUP ignored (nohup), the program keeps it so: a hangup
// changes nothing, the car is still driven; SIGTERM still leaves.
void TstAppProcess::ignoredHangupKeepsDriving()
{
    QTemporaryDir dir;
    TKitMonitor monitor;
    QVERIFY(monitor.listen());
    QProcess process;
    process.setProcessEnvironment(Environment(dir.path(), QStringLiteral("ZTRIK_PROC")));
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Ignored signals stay ignored across exec, so the program starts as it would under nohup.
    // SIGTERM is reset in case this test itself runs with it ignored.
    process.setChildProcessModifier([] {
        ::signal(SIGHUP, SIG_IGN);
        ::signal(SIGTERM, SIG_DFL);
    });
    StartDriving(process, monitor);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(::kill(pid_t(process.processId()), SIGHUP), 0);
    // Only datagrams from the hangup onward are checked.
    const int after = monitor.count();
    // The stop keeps repeating: had the hangup quit, the car off would come
    // and then nothing.
    QVERIFY(monitor.waitForCount(after + 5, 30000));
    // Each datagram since the hangup must be a drive command. A CAR_OFF among them would mean the
    // hangup ended driving.
    for (int i = after; i < monitor.count(); ++i)
        QCOMPARE(monitor.received().at(i).commandName, QStringLiteral("CAR_DRIVE"));
    QCOMPARE(process.state(), QProcess::Running);

    // SIGTERM must still work after the ignored hangup, with the same orderly exit.
    QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(monitor.count() >= 2
                                 && monitor.received().at(monitor.count() - 2).commandName
                                        == QLatin1String("CAR_OFF"),
                             10000);
}


namespace {

// The lab files of a work folder's database: "Tipo Nome (events)" each.
QStringList LabFilesIn(const QString &workDir)
{
    QStringList files;
    {
        // A named connection leaves the default connection alone. db and q live in an inner block
        // so both are gone before removeDatabase, which warns while a connection object is still
        // in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(workDir + QStringLiteral("/Data/ZentrikData.s3db"));
        // If the database cannot be opened, the list is empty.
        if (db.open()) {
            QSqlQuery q(db);
            // The subquery counts each file's rows in TabEventos. ORDER BY ID keeps import order,
            // so later imports come last.
            q.exec(QStringLiteral("SELECT Tipo, Nome, (SELECT COUNT(*) FROM TabEventos e WHERE e.IDArquivo = f.ID) "
                                  "FROM TabLabFiles f ORDER BY ID"));
            while (q.next())
                files << QStringLiteral("%1 %2 (%3)").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toInt());
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return files;
}

} // namespace

// A school's deployment script: --import-lab adds the files to the work
// folder's database with no window (xcb without a display would fail at
// the first window); a refused file is named on stderr, adds nothing and
// makes the exit code non-zero, while the good ones still go in.
void TstAppProcess::importLabFilesWithoutWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString work = dir.filePath("work");
    const QString good = dir.filePath("Semáforo.zlab");
    const QString bad = dir.filePath("quebrado.zlab");
    QFile goodFile(good);
    QVERIFY(goodFile.open(QIODevice::WriteOnly));
    // A valid LED lab with two events; its name holds quotes and an accented letter, which must
    // survive the import unchanged.
    goodFile.write(R"({"format": "zentrik-lab", "version": 1, "kind": "led", "name": "Semáforo \"1\"",
        "events": [{"LedColor": 0, "LedTime": 1000, "LedFreq": 0}, {"LedColor": 1, "LedTime": 500, "LedFreq": 16}]})");
    goodFile.close();
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    // PgCarTime 500 is outside the accepted 1 to 120, so this file is refused.
    badFile.write(R"({"format": "zentrik-lab", "version": 1, "kind": "progcar", "name": "Pista",
        "events": [{"PgCarMov": 2, "PgCarTime": 500, "PgCarVel": 100, "PgCarCurve": 100}]})");
    badFile.close();

    // Unlike Run, stdout and stderr stay apart, so the refusal (stderr) and the import report
    // (stdout) are checked separately.
    const auto run = [&](const QStringList &files, QByteArray *out, QByteArray *err) {
        QProcess process;
        process.setProcessEnvironment(Environment(dir.path(), QStringLiteral("ZTRIK_PROC"), QStringLiteral("xcb")));
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(ZENTRIK_EXE), QStringList{"--kit-host", "127.0.0.1", "--local-port", "0",
                                                               "--workdir", work, "--import-lab"} + files);
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        *out = process.readAllStandardOutput();
        *err = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    // The work folder is made beforehand, and --workdir points into it.
    QVERIFY(QDir().mkpath(work));
    QByteArray out, err;
    // One file refused makes the exit code 1, yet the good one is still imported.
    QCOMPARE(run({good, bad}, &out, &err), 1);
    QVERIFY2(err.contains("Não foi possível importar \"quebrado.zlab\": o campo \"PgCarTime\" do evento 1 vale 500, "
                          "fora do intervalo de 1 a 120."),
             err.constData());
    QVERIFY2(!err.contains("Semáforo"), err.constData());
    QVERIFY2(out.contains("LAB LED"), out.constData());
    // Only the good file went in, with Tipo 6 and its 2 events.
    QCOMPARE(LabFilesIn(work), QStringList{"6 Semáforo \"1\" (2)"});

    // All good: exit 0; the name taken gets " (2)".
    QCOMPARE(run({good}, &out, &err), 0);
    QVERIFY2(err.isEmpty(), err.constData());
    // The taken name gets " (2)", and the event count is then appended: 6 Semáforo "1" (2) (2).
    QCOMPARE(LabFilesIn(work), (QStringList{"6 Semáforo \"1\" (2)", "6 Semáforo \"1\" (2) (2)"}));

    // A file that is not there is refused too.
    QCOMPARE(run({dir.filePath("nada.zlab")}, &out, &err), 1);
    QVERIFY2(err.contains("nada.zlab"), err.constData());
    QCOMPARE(LabFilesIn(work).size(), 2);

    // Opened from the desktop (the files alone): the window comes up and
    // imports them once its database is open, telling where they went.
    QByteArray output;
    // Without --import-lab, the file is passed alone as an argument. Offscreen, the window imports
    // it after opening the database, making a third entry.
    QCOMPARE(Run(dir.path(), {"--workdir", work, "--screenshot", dir.filePath("shot.png"), good}, &output), 0);
    QVERIFY2(output.contains("foi importado em LAB LED"), output.constData());
    QCOMPARE(LabFilesIn(work).size(), 3);
}

// The test itself needs no GUI application; every window is made by the child processes.
QTEST_GUILESS_MAIN(TstAppProcess)
#include "tst_appprocess.moc"
