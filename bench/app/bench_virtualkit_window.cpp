// The virtual kit with its window drawn: the CPU of the process (listener,
// simulation and rendering) while the car follows the line of the "linha"
// arena for 30 s with its floor sensors' readings shown, the application's
// drive datagram arriving at the kit's rate (one every 100 ms, as the
// application sends them). The window renders on the platform the bench runs
// on (offscreen by default, or xcb under xvfb-run for a real X server).
//
// Target: under 5 % of one core.
//
// "--minutes N": a long drive instead of 30 s, lap after lap: the resident
// size and the CPU of each minute, the growth of the resident size after the
// first minute (target: flat, under 2 MiB over 10 minutes) and the CPU of the
// last minute against the first (target: flat, at most 1 point of a core
// more; a trail that costs more each lap shows here).

#include "../BenchResult.h"
#include "UCar.h"
#include "UVirtualKitHost.h"
#include "ZTrikLib.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QUdpSocket>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int RUN_MS = 30000;
constexpr double MEMORY_TARGET_MIB = 2.0;
constexpr int DATAGRAM_PERIOD_MS = 100;
constexpr double TARGET_PERCENT = 5.0;
constexpr double CPU_GROWTH_TARGET_POINTS = 1.0;

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The resident size (VmRSS), MiB.
double ResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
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
    const QStringList args = app.arguments();
    const bool byHand = args.contains(QStringLiteral("livre"));
    const qsizetype minutesAt = args.indexOf(QStringLiteral("--minutes"));
    const int minutes = minutesAt > 0 ? args.value(minutesAt + 1).toInt() : 0;
    const int runMs = minutes > 0 ? minutes * 60000 : RUN_MS;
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
    QList<double> resident; // each minute of a long drive
    QList<double> minuteCpu; // % of a core, each minute of a long drive
    double cpuMinuteStart = 0;
    QElapsedTimer minuteWall;
    QTimer minute;
    minute.setInterval(60000);
    QObject::connect(&minute, &QTimer::timeout, [&] {
        resident.append(ResidentMiB());
        const double cpuNow = CpuSeconds();
        minuteCpu.append(100.0 * (cpuNow - cpuMinuteStart) / (minuteWall.restart() / 1000.0));
        cpuMinuteStart = cpuNow;
        std::printf("minute %lld: resident %.1f MiB, CPU %.2f %%, trail %lld points, %.1f m driven\n",
                    qlonglong(resident.size() - 1), resident.last(), minuteCpu.last(),
                    qlonglong(host.Kit().TrailPoints().size()), host.Kit().Odometer() / 100);
        std::fflush(stdout);
        if (minuteCpu.size() == minutes)
            app.quit();
    });
    QTimer::singleShot(1000, [&] {
        wall.start();
        cpuStart = CpuSeconds();
        framesStart = frames;
        drive.start();
        if (minutes > 0) {
            resident.append(ResidentMiB());
            cpuMinuteStart = cpuStart;
            minuteWall.start();
            minute.start();
        } else {
            QTimer::singleShot(runMs, [&] { app.quit(); });
        }
    });
    app.exec();
    const double cpu = CpuSeconds() - cpuStart;
    const double seconds = wall.elapsed() / 1000.0;
    const double percent = 100.0 * cpu / seconds;
    const TVirtualKit &kit = host.Kit();
    std::printf("bench_virtualkit_window: %s, one datagram per %d ms, window on %s\n",
                byHand ? "circling by hand on the empty floor" : "line follower on the oval", DATAGRAM_PERIOD_MS,
                qPrintable(QGuiApplication::platformName()));
    const QString cpuFigure = QStringLiteral("CPU, virtual kit window, %1 (%2)")
                                  .arg(byHand ? QStringLiteral("by hand") : QStringLiteral("line follower"),
                                       minutes > 0 ? QStringLiteral("%1 min").arg(minutes) : QStringLiteral("30 s"));
    std::printf("%-46s %-10s %-36s %s\n", "figure", "target", "measured", "verdict");
    std::printf("%-46s %-10s %-36s %s\n", qPrintable(cpuFigure), "< 5 %",
                qPrintable(QStringLiteral("%1 % (%2 s CPU in %3 s)").arg(percent, 0, 'f', 2).arg(cpu, 0, 'f', 3)
                               .arg(seconds, 0, 'f', 2)),
                percent < TARGET_PERCENT ? "ok" : "OVER");
    std::printf("%-46s %-10s %-36s %s\n", "  frames drawn", "-",
                qPrintable(QStringLiteral("%1 (%2 per s)").arg(frames - framesStart).arg((frames - framesStart) / seconds, 0, 'f', 1)),
                "-");
    std::printf("%-46s %-10s %-36s %s\n", "  datagrams taken", "-",
                qPrintable(QStringLiteral("%1, %2 refused").arg(kit.DatagramCount()).arg(kit.BadCount())), "-");
    bench::Result(qPrintable(cpuFigure), "< 5 %", bench::Format("%.2f %%", percent),
                  bench::Verdict(percent < TARGET_PERCENT));
    bench::Result("frames drawn per second", bench::Format("%.1f", (frames - framesStart) / seconds));
    std::printf("%-46s %-10s %-36s %s\n", "  line followed", "-",
                qPrintable(QStringLiteral("%1 m, %2").arg(kit.Odometer() / 100, 0, 'f', 1)
                               .arg(kit.Collision() == VKIT_COLLISION_NONE ? QStringLiteral("no collision") : QStringLiteral("COLLISION"))),
                "-");
    if (minutes > 0 && resident.size() > 1) {
        const double growth = resident.last() - resident.value(1);
        std::printf("%-46s %-10s %-36s %s\n", "resident size growth after the first minute", "< 2 MiB",
                    qPrintable(QStringLiteral("%1 MiB (%2 -> %3 MiB)").arg(growth, 0, 'f', 1).arg(resident.value(1), 0, 'f', 1)
                                   .arg(resident.last(), 0, 'f', 1)),
                    growth < MEMORY_TARGET_MIB ? "ok" : "OVER");
        bench::Result(qPrintable(QStringLiteral("resident size growth, minute 1 to %1").arg(minutes)), "< 2 MiB",
                      bench::Format("%.1f MiB (%.1f -> %.1f MiB)", growth, resident.value(1), resident.last()),
                      bench::Verdict(growth < MEMORY_TARGET_MIB));
    }
    if (minutes > 1 && minuteCpu.size() >= 2) {
        const double growth = minuteCpu.last() - minuteCpu.first();
        std::printf("%-46s %-10s %-36s %s\n", "CPU, last minute against the first", "< +1 pt",
                    qPrintable(QStringLiteral("%1 -> %2 %").arg(minuteCpu.first(), 0, 'f', 2).arg(minuteCpu.last(), 0, 'f', 2)),
                    growth < CPU_GROWTH_TARGET_POINTS ? "ok" : "OVER");
        bench::Result(qPrintable(QStringLiteral("CPU, minute 1 against minute %1").arg(minuteCpu.size())), "< +1 point",
                      bench::Format("%.2f -> %.2f %%", minuteCpu.first(), minuteCpu.last()),
                      bench::Verdict(growth < CPU_GROWTH_TARGET_POINTS));
    }
    return kit.DatagramCount() > 0 && kit.Odometer() > 0 ? 0 : 1;
}
