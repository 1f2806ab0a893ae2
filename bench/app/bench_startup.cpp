// Start-up of the main window against the floor of any Qt Quick Controls
// window: the time from the process's start to its first frame swapped, and
// the process's peak resident memory (VmHWM) at that frame.
//
// Each measurement is a fresh process: the bench runs itself as a child with
// --case main (the main window's form class and Main.qml wired as the
// program entry wires them, on a fixed Wi-Fi link and a temporary work
// folder, the database opened after the first frame; its kit is a loopback
// kit monitor in the parent, so the child holds only what the program
// holds) or --case floor (an empty ApplicationWindow loaded from a QML
// string), RUNS times each, in turn. The child writes the
// steady-clock time of its first frameSwapped and its VmHWM; the start is the
// parent's steady-clock time just before it starts the child, so the time
// includes the dynamic loader and Qt's own start. Both cases are the same
// executable: the libraries it links are loaded in both, so the floor
// already holds their cost and the ratio is the window's own.
//
// Target: the main window's median within 1.25 x the floor's, for the time
// and for the memory. The CPU time of the child up to its first frame (all
// its threads) is shown beside the time: on a busy machine the time to the
// first frame is mostly waiting for a core, the CPU time is not.

#include "../BenchResult.h"
#include "Connectivity.h"
#include "KitMonitor.h"
#include "UFormDatabase.h"
#include "UFormWindows.h"
#include "UMain.h"
#include "UStartup.h"

#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int RUNS = 5;
constexpr double TARGET_RATIO = 1.25;
constexpr int CHILD_TIMEOUT_MS = 60000;
constexpr const char *CASE_MAIN = "main";
constexpr const char *CASE_FLOOR = "floor";
// The parent's kit monitor, for the main case's kit endpoint.
constexpr const char *KIT_PORT_ENV = "ZENTRIK_BENCH_KIT_PORT";

// The smallest window of the same kind: Qt Quick Controls, the same style,
// the main window's size.
const QByteArray FLOOR_QML = R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 358
    height: 600
    visible: true
    title: "floor"
}
)";

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// VmHWM of this process in KiB, 0 when /proc cannot tell.
qint64 PeakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// CPU time of this process so far (user and system, all threads), in us.
qint64 CpuUs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
           + usage.ru_stime.tv_usec;
}

// The child: loads its window, and at the first frame swapped prints
// "FIRST_FRAME <steady ns> <VmHWM KiB> <CPU us>" and quits.
int RunCase(int argc, char *argv[], const char *which)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zentrik.*.debug=false"));
    ApplyQuickStyle(QString::fromLatin1(DEFAULT_UI_STYLE));

    QTemporaryDir dir;
    std::unique_ptr<TDMdatabase> database;
    std::unique_ptr<TFMain> form;
    QQmlApplicationEngine engine;
    if (std::strcmp(which, CASE_MAIN) == 0) {
        bool portOk = false;
        const int kitPort = qEnvironmentVariableIntValue(KIT_PORT_ENV, &portOk);
        if (!dir.isValid() || !portOk || kitPort <= 0 || kitPort > 65535) {
            std::fprintf(stderr, "set-up failed: no work folder or no kit port\n");
            return 1;
        }
        TKitSettings kit;
        kit.host = QStringLiteral("127.0.0.1");
        kit.port = quint16(kitPort);
        kit.localPort = 0;
        form = std::make_unique<TFMain>();
        form->SetKitSettings(kit);
        form->SetConnectivityService(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_BENCH")));
        form->FormCreate();
        form->SetDatabasePending();
        LoadMainWindow(engine, *form);
    } else {
        engine.loadData(FLOOR_QML);
    }
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "the window did not load\n");
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        std::fprintf(stderr, "the root object is not a window\n");
        return 1;
    }
    // The main case quits once its database is open too (as the program
    // opens it, after the first frame), so the first run makes it.
    std::atomic<bool> swapped{false};
    bool databaseDone = !form;
    const auto quitWhenDone = [&] {
        if (swapped && databaseDone)
            QCoreApplication::exit(0);
    };
    if (form) {
        form->AttachWindow(window);
        // The parent's work folder, whose database a first run has made: a
        // start as the user has it every day after the first.
        const QString work = qEnvironmentVariable("ZENTRIK_BENCH_WORKDIR");
        OpenDatabaseAfterFirstFrame(window, *form, work.isEmpty() ? dir.path() : work,
                                    [&](std::unique_ptr<TDMdatabase> opened) {
                                        database = std::move(opened);
                                        if (!database) {
                                            std::fprintf(stderr, "set-up failed: no database\n");
                                            QCoreApplication::exit(1);
                                            return;
                                        }
                                        databaseDone = true;
                                        quitWhenDone();
                                    });
    }
    // frameSwapped may come from the render thread: the time is taken there,
    // the quit goes to the UI thread.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (swapped.exchange(true))
            return;
        const qint64 at = NowNs();
        std::printf("FIRST_FRAME %lld %lld %lld\n", static_cast<long long>(at),
                    static_cast<long long>(PeakRssKiB()), static_cast<long long>(CpuUs()));
        std::fflush(stdout);
        QMetaObject::invokeMethod(&app, quitWhenDone, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    QTimer::singleShot(CHILD_TIMEOUT_MS, &app, [] {
        std::fprintf(stderr, "no frame was swapped\n");
        QCoreApplication::exit(1);
    });
    const int code = app.exec();
    if (form)
        form->FinishForExit();
    return code;
}

struct TSample {
    double startMs = 0;
    double peakMiB = 0;
    double cpuMs = 0;
};

// One child run; false when it failed (its output goes to stderr).
bool RunChild(const QString &self, const char *which, TSample &sample)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = NowNs();
    child.start(self, {QStringLiteral("--case"), QString::fromLatin1(which)});
    if (!child.waitForFinished(CHILD_TIMEOUT_MS + 10000)) {
        child.kill();
        child.waitForFinished();
        std::fprintf(stderr, "the %s case did not finish\n", which);
        return false;
    }
    const QByteArray out = child.readAllStandardOutput();
    const QList<QByteArray> fields = out.mid(out.indexOf("FIRST_FRAME")).trimmed().split(' ');
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || fields.size() < 4
        || fields[0] != "FIRST_FRAME") {
        std::fprintf(stderr, "the %s case failed (exit %d): %s%s\n", which, child.exitCode(),
                     out.constData(), child.readAllStandardError().constData());
        return false;
    }
    sample.startMs = (fields[1].toLongLong() - start) / 1e6;
    sample.peakMiB = fields[2].toLongLong() / 1024.0;
    sample.cpuMs = fields[3].toLongLong() / 1000.0;
    return true;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Join(const std::vector<double> &values)
{
    std::string text;
    for (double v : values)
    {
        if (!text.empty())
            text += ' ';
        text += bench::Format("%.1f", v);
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--case") == 0)
        return RunCase(argc, argv, argv[2]);

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    TKitMonitor monitor;
    if (!monitor.listen()) {
        std::fprintf(stderr, "set-up failed: no kit monitor\n");
        return 1;
    }
    qputenv(KIT_PORT_ENV, QByteArray::number(monitor.port()));
    std::vector<double> mainMs, mainMiB, mainCpuMs, floorMs, floorMiB, floorCpuMs;
    // One work folder for every main run; the first, not counted, makes its
    // database.
    QTemporaryDir work;
    qputenv("ZENTRIK_BENCH_WORKDIR", work.path().toLocal8Bit());
    TSample first;
    if (!work.isValid() || !RunChild(self, CASE_MAIN, first))
        return 1;
    std::printf("first start (database made): %.1f ms, %.1f MiB\n", first.startMs, first.peakMiB);
    // In turn, so a slow stretch of the machine weighs on both cases alike.
    for (int run = 0; run < RUNS; ++run) {
        for (const char *which : {CASE_FLOOR, CASE_MAIN}) {
            TSample sample;
            if (!RunChild(self, which, sample))
                return 1;
            const bool isMain = std::strcmp(which, CASE_MAIN) == 0;
            (isMain ? mainMs : floorMs).push_back(sample.startMs);
            (isMain ? mainMiB : floorMiB).push_back(sample.peakMiB);
            (isMain ? mainCpuMs : floorCpuMs).push_back(sample.cpuMs);
        }
    }

    const double timeRatio = Median(mainMs) / Median(floorMs);
    const double memoryRatio = Median(mainMiB) / Median(floorMiB);
    const double cpuRatio = Median(mainCpuMs) / Median(floorCpuMs);
    const QByteArray platform = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ? QByteArray("offscreen")
                                                                                : qgetenv("QT_QPA_PLATFORM");
    std::printf("bench_startup: process start to first frame swapped, and VmHWM then; %d fresh processes "
                "per case, platform %s\n",
                RUNS, platform.constData());
    std::printf("%-40s %10s %10s  %s\n", "case", "median", "ratio", "runs");
    std::printf("%-40s %7.1f ms %10s  %s\n", "empty ApplicationWindow (floor), time", Median(floorMs), "1.00",
                Join(floorMs).c_str());
    std::printf("%-40s %7.1f ms %10.2f  %s\n", "main window, time", Median(mainMs), timeRatio,
                Join(mainMs).c_str());
    std::printf("%-40s %7.1f ms %10s  %s\n", "empty ApplicationWindow (floor), CPU", Median(floorCpuMs),
                "1.00", Join(floorCpuMs).c_str());
    std::printf("%-40s %7.1f ms %10.2f  %s\n", "main window, CPU", Median(mainCpuMs), cpuRatio,
                Join(mainCpuMs).c_str());
    std::printf("%-40s %6.1f MiB %10s  %s\n", "empty ApplicationWindow (floor), VmHWM", Median(floorMiB), "1.00",
                Join(floorMiB).c_str());
    std::printf("%-40s %6.1f MiB %10.2f  %s\n", "main window, VmHWM", Median(mainMiB), memoryRatio,
                Join(mainMiB).c_str());

    const std::string target = bench::Format("< %.2f x floor", TARGET_RATIO);
    bench::Result("start to first frame, empty window (floor)", bench::Format("%.1f ms", Median(floorMs)));
    bench::Result("start to first frame, main window", target,
                  bench::Format("%.1f ms (%.2f x)", Median(mainMs), timeRatio),
                  bench::Verdict(timeRatio < TARGET_RATIO));
    bench::Result("CPU to first frame, empty window (floor)", bench::Format("%.1f ms", Median(floorCpuMs)));
    bench::Result("CPU to first frame, main window",
                  bench::Format("%.1f ms (%.2f x)", Median(mainCpuMs), cpuRatio));
    bench::Result("peak memory (VmHWM), empty window (floor)", bench::Format("%.1f MiB", Median(floorMiB)));
    bench::Result("peak memory (VmHWM), main window", target,
                  bench::Format("%.1f MiB (%.2f x)", Median(mainMiB), memoryRatio),
                  bench::Verdict(memoryRatio < TARGET_RATIO));
    return 0;
}
