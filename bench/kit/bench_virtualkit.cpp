// The virtual kit's costs.
//
// 1. Decode and apply: 1,000,000 datagrams (a mix of drive commands, servo
//    positions, car modes, lab events and lab modes) through
//    TKitDatagram::decode and TVirtualKit::Apply, timed as a whole and apart;
//    and the cost of one 30 Hz simulation tick with the car driving and a LED
//    run playing.
// 2. The listener at work: zentrik-kitsim on 127.0.0.1 receives a car drive
//    at the kit's datagram rate (one datagram every 100 ms, the command
//    changing every second) for 10 s while its 30 Hz simulation runs. Its CPU
//    over those 10 s is read from /proc (user + system), and its whole life's
//    CPU from getrusage(RUSAGE_CHILDREN) once it has exited on SIGTERM.
//
// Exits non-zero when the listener misses datagrams, does not exit cleanly,
// or uses 5 % of one core or more.

#include "../BenchResult.h"
#include "UVirtualKit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The loops take mix[i % mix.size()], so the mix is applied over and over until this count is
// reached.
constexpr int DATAGRAMS = 1000000;
// 100,000 ticks of 33 ms each make 3,300 s of kit time. The sensing runs use a tenth of this.
constexpr int TICKS = 100000;
constexpr int DRIVE_SECONDS = 10;
// Ten seconds at one datagram per 100 ms gives 100 drive datagrams.
constexpr std::chrono::milliseconds KIT_RATE{100};
// A share of one core: 0.5 s of CPU over the 10 s window is 5 %.
constexpr double CPU_LIMIT_PERCENT = 5.0;

using Clock = std::chrono::steady_clock;

QByteArray Packet(std::uint8_t channel, std::uint8_t command, const QByteArray &payload)
{
    return BuildKitPacket(channel, command, reinterpret_cast<const std::uint8_t *>(payload.constData()),
                          int(payload.size()));
}

// Builds a packet whose payload is the single byte value.
QByteArray Byte(std::uint8_t channel, std::uint8_t command, std::uint8_t value)
{
    return Packet(channel, command, QByteArray(1, char(value)));
}

QByteArray Drive(std::uint16_t command, std::uint16_t speed, std::uint16_t curve)
{
    return Packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(command, speed, curve).ToBytes());
}

// The order of the entries matters: the tick benchmark takes the entries from size - 6 up to size
// - 2, which are the four lab events and the loop mode, and leaves out the final stop.
std::vector<QByteArray> Mix()
{
    std::vector<QByteArray> mix;
    mix.push_back(Byte(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, ZTRIK_INTELIGENTE));
    mix.push_back(Byte(KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_MANUAL));
    for (std::uint16_t c = 0; c <= CAR_DRIVE_FRENTE_DIREITA; ++c)
        mix.push_back(Drive(c, std::uint16_t(40 + 10 * c), std::uint16_t(60 + 20 * c)));
    mix.push_back(Packet(KIT_CH_SERVO, KIT_CMD_SERVO_1, TPackServo{100, 40}.ToBytes()));
    mix.push_back(Packet(KIT_CH_SERVO, KIT_CMD_SERVO_2, TPackServo{110, 60}.ToBytes()));
    for (std::uint8_t id = 1; id <= 4; ++id) {
        TLabEvent e;
        e.id = id;
        // Ids 1, 2, 3 and 4 give devices LAB_DEV_BUZZER + 1, + 2, + 3 and + 0.
        e.device = std::uint8_t(LAB_DEV_BUZZER + id % 4);
        e.time = 250;
        e.frequency = 16;
        mix.push_back(Packet(KIT_CH_LAB, KIT_CMD_LAB_EVENT, e.ToBytes()));
    }
    mix.push_back(Byte(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_LOOP));
    mix.push_back(Byte(KIT_CH_LAB, KIT_CMD_LAB_STOP, 1));
    return mix;
}

// Average cost per item: for example, 0.5 s over 1,000,000 datagrams is 500 ns.
double NsPer(Clock::duration d, int count)
{
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()) / count;
}

void BenchDecodeAndApply()
{
    // The decoded copy lets the apply-alone block leave decoding out of its timing.
    const std::vector<QByteArray> mix = Mix();
    std::vector<TKitDatagram> decoded;
    for (const QByteArray &d : mix)
        decoded.push_back(TKitDatagram::decode(d));

    long accepted = 0;
    {
        // Each block uses a fresh kit, so state left by an earlier block cannot change what Apply
        // accepts.
        TVirtualKit kit;
        const auto t0 = Clock::now();
        for (int i = 0; i < DATAGRAMS; ++i)
            accepted += kit.Apply(TKitDatagram::decode(mix[std::size_t(i) % mix.size()])) ? 1 : 0;
        const auto t1 = Clock::now();
        std::printf("decode + apply:   %8.0f ns per datagram (%d datagrams, %ld accepted)\n",
                    NsPer(t1 - t0, DATAGRAMS), DATAGRAMS, accepted);
        bench::Result("decode + apply per datagram", bench::Format("%.0f ns", NsPer(t1 - t0, DATAGRAMS)));
    }
    {
        // Counts decodes that come back ok, to compare with the accepted count of decode + apply.
        long ok = 0;
        const auto t0 = Clock::now();
        for (int i = 0; i < DATAGRAMS; ++i)
            ok += TKitDatagram::decode(mix[std::size_t(i) % mix.size()]).isOk() ? 1 : 0;
        const auto t1 = Clock::now();
        std::printf("  decode alone:   %8.0f ns per datagram (%ld ok)\n", NsPer(t1 - t0, DATAGRAMS), ok);
    }
    {
        TVirtualKit kit;
        long ok = 0;
        const auto t0 = Clock::now();
        for (int i = 0; i < DATAGRAMS; ++i)
            ok += kit.Apply(decoded[std::size_t(i) % decoded.size()]) ? 1 : 0;
        const auto t1 = Clock::now();
        std::printf("  apply alone:    %8.0f ns per datagram (%ld accepted)\n", NsPer(t1 - t0, DATAGRAMS), ok);
    }
    {
        // One tick of the live clock with the car circling and a loop playing.
        TVirtualKit kit;
        // Selects the module, switches to manual and starts the car driving before the lab events
        // are loaded.
        kit.ApplyBytes(Byte(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, ZTRIK_LABPROG));
        kit.ApplyBytes(Byte(KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_MANUAL));
        kit.ApplyBytes(Drive(CAR_DRIVE_FRENTE_ESQUERDA, 100, 100));
        // Stops at size - 1, so the stop packet is never applied and the LabRunning check below
        // can report yes.
        for (std::size_t i = mix.size() - 6; i < mix.size() - 1; ++i) // four events and loop mode
            kit.ApplyBytes(mix[i]);
        const auto t0 = Clock::now();
        for (int i = 0; i < TICKS; ++i)
            kit.Advance(33);
        const auto t1 = Clock::now();
        std::printf("simulation tick:  %8.0f ns per 33 ms tick (car driving, LED loop playing: %s)\n",
                    NsPer(t1 - t0, TICKS), kit.LabRunning() ? "yes" : "NO");
        bench::Result("simulation tick (33 ms of kit time)", bench::Format("%.0f ns", NsPer(t1 - t0, TICKS)));
    }
    // The same tick with the sensors on: the kit reads them before every
    // 10 ms slice and steers itself (the line follower on the oval, the
    // smart car among the boxes).
    const struct {
        const char *arena;
        std::uint8_t context;
        TCarTaskMode mode;
        const char *figure;
    } sensing[] = {{"linha", ZTRIK_SENSECAR, ZCAR_MODE_IRD_SEGUE, "simulation tick, line follower"},
                   {"obstaculos", ZTRIK_INTELIGENTE, ZCAR_MODE_SMART, "simulation tick, smart car"}};
    // For each arena, the car is set to manual, given a stopped drive at speed 60, and then
    // switched to the sensing mode, which steers it from there.
    for (const auto &run : sensing) {
        TVirtualKit kit;
        kit.SelectArena(QString::fromLatin1(run.arena));
        kit.ApplyBytes(Byte(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, run.context));
        kit.ApplyBytes(Byte(KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_MANUAL));
        kit.ApplyBytes(Drive(CAR_DRIVE_PARADO, 60, 100));
        kit.ApplyBytes(Byte(KIT_CH_CAR, KIT_CMD_CAR_MODE, run.mode));
        // A tenth of the ticks gives 10,000 ticks, or 330 s of kit time per arena.
        const int ticks = TICKS / 10;
        const auto t0 = Clock::now();
        for (int i = 0; i < ticks; ++i)
            kit.Advance(33);
        const auto t1 = Clock::now();
        // Odometer() divided by 100 is printed as metres.
        std::printf("%s: %8.0f ns per 33 ms tick (%.0f m driven, %s)\n", run.figure, NsPer(t1 - t0, ticks),
                    kit.Odometer() / 100, kit.Collision() == VKIT_COLLISION_NONE ? "no collision" : "COLLISION");
        bench::Result(std::string(run.figure) + " (33 ms)",
                      bench::Format("%.0f ns", NsPer(t1 - t0, ticks)));
    }
}

// utime + stime of a process in seconds, from /proc/<pid>/stat.
double ProcCpuSeconds(qint64 pid)
{
    // Returns -1 when the stat file cannot be read or has too few fields; the verdict then fails
    // because cpu0 is negative.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command name (which may hold spaces) in parentheses.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // utime, stime
    // Converts clock ticks to seconds; at 100 ticks per second, 25 ticks give 0.25 s.
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// Counts only children that have been waited for, so it is called after waitForFinished.
double ChildrenCpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool BenchListenerCpu()
{
    QTemporaryDir dir;
    const QString outPath = dir.filePath(QStringLiteral("kitsim.out"));
    QProcess process;
    process.setStandardOutputFile(outPath);
    // Port 0 lets the listener pick a free port, which is then read from its standard error
    // output.
    process.start(QStringLiteral(KITSIM_PATH), {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
    if (!process.waitForStarted(10000)) {
        std::printf("zentrik-kitsim did not start\n");
        return false;
    }
    quint16 port = 0;
    QByteArray err;
    const QRegularExpression re(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QElapsedTimer waited;
    waited.start();
    // Polls standard error every 200 ms for up to 10 s. Text is added to err on each pass, so a
    // line that arrives in two reads still matches.
    while (port == 0 && waited.elapsed() < 10000) {
        process.waitForReadyRead(200);
        err += process.readAllStandardError();
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(err));
        if (m.hasMatch())
            port = quint16(m.captured(1).toUInt());
    }
    if (port == 0) {
        std::printf("no port from zentrik-kitsim: %s\n", err.constData());
        return false;
    }

    QUdpSocket peer;
    const auto send = [&](const QByteArray &d) { peer.writeDatagram(d, QHostAddress::LocalHost, port); };
    // These two setup datagrams are why sent starts at 2.
    send(Byte(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, ZTRIK_INTELIGENTE));
    send(Byte(KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_MANUAL));

    const std::uint16_t route[] = {CAR_DRIVE_FRENTE, CAR_DRIVE_FRENTE_ESQUERDA, CAR_DRIVE_TRAS,
                                   CAR_DRIVE_FRENTE_DIREITA, CAR_DRIVE_TRAS_ESQUERDA};
    // Taken just before the first drive, so listener start-up stays out of the window.
    const double cpu0 = ProcCpuSeconds(process.processId());
    const auto start = Clock::now();
    int sent = 2;
    const int drives = DRIVE_SECONDS * 1000 / int(KIT_RATE.count());
    for (int i = 0; i < drives; ++i) {
        // Sleeps to an absolute deadline, so the time each send takes does not push later sends
        // back; the first drive (i = 0) goes out at once.
        std::this_thread::sleep_until(start + i * KIT_RATE);
        // The command changes every 10 datagrams, that is, once a second: i = 25 gives (25 / 10) %
        // 5 = 2, so CAR_DRIVE_TRAS.
        send(Drive(route[(i / 10) % std::size(route)], 80, 120));
        ++sent;
    }
    // Waits out the last 100 ms slot, so the window covers about 10 s.
    std::this_thread::sleep_until(start + drives * KIT_RATE);
    const double window = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu1 = ProcCpuSeconds(process.processId());

    ::kill(pid_t(process.processId()), SIGTERM);
    const bool finished = process.waitForFinished(10000);
    // A clean exit needs the process to finish within 10 s with a normal exit and exit code 0.
    const bool clean = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const double lifetime = ChildrenCpuSeconds();

    QFile out(outPath);
    out.open(QIODevice::ReadOnly);
    // The listener is expected to print one line per datagram, so 102 lines for 102 datagrams
    // sent.
    const int lines = int(out.readAll().count('\n'));

    const double percent = (cpu1 - cpu0) / window * 100.0;
    std::printf("listener (zentrik-kitsim) on 127.0.0.1:%u, car drive every %lld ms for %.1f s:\n", port,
                static_cast<long long>(KIT_RATE.count()), window);
    std::printf("  datagrams sent %d, lines printed %d\n", sent, lines);
    std::printf("  CPU in the window: %.3f s = %.2f %% of one core (limit %.0f %%; /proc, 10 ms resolution)\n",
                cpu1 - cpu0, percent, CPU_LIMIT_PERCENT);
    std::printf("  CPU over its whole life, start-up included: %.3f s (getrusage)\n", lifetime);
    std::printf("  exit on SIGTERM: %s\n", clean ? "clean" : "NOT CLEAN");
    bench::Result("zentrik-kitsim CPU, car drive at the kit's rate",
                  bench::Format("< %.0f %%", CPU_LIMIT_PERCENT), bench::Format("%.2f %%", percent),
                  bench::Verdict(cpu0 >= 0 && percent < CPU_LIMIT_PERCENT));
    bench::Result("zentrik-kitsim datagrams shown, clean exit", bench::Format("%d, clean", sent),
                  bench::Format("%d, %s", lines, clean ? "clean" : "not clean"),
                  bench::Verdict(lines == sent && clean));

    return clean && lines == sent && cpu0 >= 0 && percent < CPU_LIMIT_PERCENT;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("bench_virtualkit\n");
    BenchDecodeAndApply();
    const bool ok = BenchListenerCpu();
    std::printf("RESULT: %s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
