// Main window: time from a key press delivered to the form to its drive
// datagram arriving at a loopback kit, and the CPU the whole process uses
// while the car stands and while the control thread has nothing to send.

#include "../BenchResult.h"
#include "Connectivity.h"
#include "KitMonitor.h"
#include "UFormDatabase.h"
#include "UMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void Key(TFMain &form, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &event);
}

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, size_t(p * (values.size() - 1) + 0.5));
    return values.at(index);
}

// CPU of the whole process as a share of one core over a stretch of time.
double MeasureCpu(int ms)
{
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunEventLoop(ms);
    return 100.0 * (CpuSeconds() - cpu0) / (wall.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zentrik.*.debug=false"));

    QTemporaryDir dir;
    TKitMonitor monitor;
    if (!dir.isValid() || !monitor.listen()) {
        std::fprintf(stderr, "set-up failed\n");
        return 1;
    }
    auto database = TDMdatabase::Create(dir.path());
    TFMain form;
    form.SetKitSettings(monitor.endpointSettings());
    auto service = std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_BENCH"));
    TFixedConnectivity *wifi = service.get();
    form.SetConnectivityService(std::move(service));
    form.FormCreate();
    form.SetDatabase(database.get());
    form.FormShow();
    // The link comes up once the connectivity check has answered.
    if (!WaitUntil([&] { return bool(form.Session().LinkUp()); })) {
        std::fprintf(stderr, "the link to the kit did not come up\n");
        return 1;
    }

    form.LVMenuItemClickEx(INTELIGENTE);
    WaitUntil([&] { return int(form.Navigation()->Page()) == TNavigation::Switches; });
    form.Driving()->SetCarOn(true);
    Key(form, QEvent::KeyPress, Qt::Key_Up);
    if (!monitor.waitForCount(3)) {
        std::fprintf(stderr, "the car did not start\n");
        return 1;
    }

    // Key latency: the car drives forward and the loop is idle (an unchanged
    // movement is not resent); each press changes the movement once the
    // previous send's pause has ended.
    const int presses = 100;
    std::vector<double> latencies;
    int key = Qt::Key_Right;
    for (int i = 0; i < presses; ++i) {
        const std::uint16_t expected = key == Qt::Key_Right ? CAR_DRIVE_FRENTE_DIREITA : CAR_DRIVE_FRENTE;
        // The pause after the last send is over once a further pass has ended.
        const auto passes = form.Session().PassCount();
        WaitUntil([&] { return form.Session().PassCount() >= passes + 1; });
        monitor.clear();
        const qint64 t0 = NowNs();
        Key(form, QEvent::KeyPress, key);
        if (!monitor.waitForCount(1)) {
            std::fprintf(stderr, "no datagram for press %d\n", i);
            return 1;
        }
        const TKitDatagram &d = monitor.received().constFirst();
        if (d.fields.value("command").toInt() != expected) {
            std::fprintf(stderr, "unexpected datagram: %s\n", qPrintable(d.toText()));
            return 1;
        }
        latencies.push_back((d.arrivalNs - t0) / 1e6);
        key = key == Qt::Key_Right ? Qt::Key_Up : Qt::Key_Right;
    }
    std::printf("key press -> drive datagram, %d presses: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                presses, Percentile(latencies, 0.5), Percentile(latencies, 0.99),
                *std::max_element(latencies.begin(), latencies.end()));
    bench::Result("key press -> drive datagram, median", bench::Format("%.3f ms", Percentile(latencies, 0.5)));
    bench::Result("key press -> drive datagram, p99", bench::Format("%.3f ms", Percentile(latencies, 0.99)));

    // The car on and standing: a stop datagram every 100 ms.
    Key(form, QEvent::KeyRelease, Qt::Key_Up);
    monitor.clear();
    const double standing = MeasureCpu(10000);
    std::printf("CPU, car on and standing (%d stop datagrams in 10 s): %.2f %% of one core\n",
                monitor.count(), standing);
    bench::Result("CPU, car on and standing", bench::Format("%.2f %% of one core", standing));

    // The link down: the loop runs and has nothing to send.
    wifi->SetSSID(QStringLiteral("Escritorio"));
    wifi->RaiseChange();
    WaitUntil([&] { return !form.Session().LinkUp(); });
    RunEventLoop(300);
    monitor.clear();
    const double idleLinkDown = MeasureCpu(10000);
    std::printf("CPU, control loop running with the link down (%d datagrams): %.2f %% of one core\n",
                monitor.count(), idleLinkDown);
    bench::Result("CPU, control loop with the link down", bench::Format("%.2f %% of one core", idleLinkDown));

    // Arm and gripper control with unchanged servos: nothing to send either.
    wifi->SetSSID(QStringLiteral("ZTRIK_BENCH"));
    wifi->RaiseChange();
    WaitUntil([&] { return bool(form.Session().LinkUp()); });
    form.GoBack();
    form.LVMenuItemClickEx(EXPLORADOR);
    WaitUntil([&] { return int(form.Navigation()->Page()) == TNavigation::Switches; });
    form.Driving()->SetCarOn(true);
    form.Driving()->SetGripper(true);
    WaitUntil([&] { return monitor.count() >= 6; });
    RunEventLoop(500);
    monitor.clear();
    const double idleGripper = MeasureCpu(10000);
    std::printf("CPU, gripper control with unchanged servos (%d datagrams): %.2f %% of one core\n",
                monitor.count(), idleGripper);
    bench::Result("CPU, gripper with unchanged servos", bench::Format("%.2f %% of one core", idleGripper));

    form.GoBack();
    return 0;
}
