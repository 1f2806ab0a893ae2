// The virtual kit with its window drawn: the CPU of the process (listener,
// simulation and rendering) while the car follows the line of the "linha"
// arena for 30 s with its floor sensors' readings shown, the application's
// drive datagram arriving at the kit's rate (one every 100 ms, as the
// application sends them). The window renders on the platform the bench runs
// on (offscreen by default, or xcb under xvfb-run for a real X server).
//
// Target: under 5 % of one core.

#include "../BenchResult.h"
#include "UCar.h"
#include "UVirtualKitHost.h"
#include "ZTrikLib.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUdpSocket>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int RUN_MS = 30000;
constexpr int DATAGRAM_PERIOD_MS = 100;
constexpr double TARGET_PERCENT = 5.0;

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray Packet(std::uint8_t channel, std::uint8_t command, const QByteArray &payload)
{
    return BuildKitPacket(channel, command, reinterpret_cast<const std::uint8_t *>(payload.constData()),
                          std::uint8_t(payload.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TVirtualKitHost host;
    QString error;
    if (!host.Start(&error)) {
        std::printf("cannot listen: %s\n", qPrintable(error));
        return 1;
    }
    QQmlApplicationEngine engine;
    if (!host.ShowWindow(engine, nullptr)) {
        std::printf("no window\n");
        return 1;
    }

    // "livre" as an argument: the car circling by hand on the empty floor
    // instead (for comparison).
    const bool byHand = app.arguments().contains(QStringLiteral("livre"));
    host.Kit().SelectArena(byHand ? QStringLiteral("livre") : QStringLiteral("linha"));
    QUdpSocket peer;
    const auto send = [&](const QByteArray &d) { peer.writeDatagram(d, QHostAddress::LocalHost, host.Port()); };
    send(Packet(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, QByteArray(1, char(ZTRIK_SENSECAR))));
    send(Packet(KIT_CH_CAR, KIT_CMD_CAR_MODE, QByteArray(1, char(ZCAR_MODE_MANUAL))));

    // Round and round the line: the application sends the speed and curve
    // (the command stays PARADO, the kit steers itself).
    QTimer drive;
    drive.setInterval(DATAGRAM_PERIOD_MS);
    QObject::connect(&drive, &QTimer::timeout, [&] {
        send(Packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE,
                    byHand ? TPackCar(CAR_DRIVE_FRENTE_ESQUERDA, 60, 160).ToBytes() : TPackCar(CAR_DRIVE_PARADO, 60, 100).ToBytes()));
    });
    send(Packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(CAR_DRIVE_PARADO, 60, 100).ToBytes()));
    if (!byHand)
        send(Packet(KIT_CH_CAR, KIT_CMD_CAR_MODE, QByteArray(1, char(ZCAR_MODE_IRD_SEGUE))));
    int frames = 0;
    QObject::connect(host.Window(), &QQuickWindow::frameSwapped, [&] { ++frames; });

    // Settle for a second, then measure.
    QElapsedTimer wall;
    double cpuStart = 0;
    int framesStart = 0;
    QTimer::singleShot(1000, [&] {
        wall.start();
        cpuStart = CpuSeconds();
        framesStart = frames;
        drive.start();
        QTimer::singleShot(RUN_MS, [&] { app.quit(); });
    });
    app.exec();
    const double cpu = CpuSeconds() - cpuStart;
    const double seconds = wall.elapsed() / 1000.0;
    const double percent = 100.0 * cpu / seconds;
    const TVirtualKit &kit = host.Kit();
    std::printf("bench_virtualkit_window: line follower on the oval, one datagram per %d ms, window on %s\n", DATAGRAM_PERIOD_MS,
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-46s %-10s %-36s %s\n", "figure", "target", "measured", "verdict");
    std::printf("%-46s %-10s %-36s %s\n", "CPU, virtual kit window, line follower (30 s)", "< 5 %",
                qPrintable(QStringLiteral("%1 % (%2 s CPU in %3 s)").arg(percent, 0, 'f', 2).arg(cpu, 0, 'f', 3)
                               .arg(seconds, 0, 'f', 2)),
                percent < TARGET_PERCENT ? "ok" : "OVER");
    std::printf("%-46s %-10s %-36s %s\n", "  frames drawn", "-",
                qPrintable(QStringLiteral("%1 (%2 per s)").arg(frames - framesStart).arg((frames - framesStart) / seconds, 0, 'f', 1)),
                "-");
    std::printf("%-46s %-10s %-36s %s\n", "  datagrams taken", "-",
                qPrintable(QStringLiteral("%1, %2 refused").arg(kit.DatagramCount()).arg(kit.BadCount())), "-");
    bench::Result("CPU, virtual kit window, line follower (30 s)", "< 5 %", bench::Format("%.2f %%", percent),
                  bench::Verdict(percent < TARGET_PERCENT));
    bench::Result("frames drawn per second", bench::Format("%.1f", (frames - framesStart) / seconds));
    std::printf("%-46s %-10s %-36s %s\n", "  line followed", "-",
                qPrintable(QStringLiteral("%1 m, %2").arg(kit.Odometer() / 100, 0, 'f', 1)
                               .arg(kit.Collision() == VKIT_COLLISION_NONE ? QStringLiteral("no collision") : QStringLiteral("COLLISION"))),
                "-");
    return kit.DatagramCount() > 0 && kit.Odometer() > 0 ? 0 : 1;
}
