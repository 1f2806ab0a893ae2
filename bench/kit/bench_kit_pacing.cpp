// Pacing of the kit link. Sends 50 datagrams with SendKitPacket through a
// TUdpKitEndpoint to a receiver thread on 127.0.0.1 that decodes every
// datagram. Arrivals are timestamped by the kernel as each datagram reaches
// the receiving socket (SO_TIMESTAMPNS), so a late wake-up of the receiver
// thread does not distort the gaps; the receiver's own wake-up times are
// shown apart.
//
// Prints the gaps between consecutive arrivals (min, median, p99, max in
// ms), the CPU time each send costs the sending thread (the 100 ms pause is
// a sleep and costs none; the sendto alone is shown apart), and whether
// every gap is >= 100 ms and p99 <= 102 ms. Exits non-zero when a datagram
// is lost, malformed or arrives less than 100 ms after the one before.

#include "../BenchResult.h"
#include "KitDecoder.h"
#include "ZTrikLib.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int DATAGRAMS = 50;

std::int64_t ThreadCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::int64_t SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Wraps the real endpoint to time the sendto alone (CPU of this thread).
class TTimedEndpoint : public TKitEndpoint {
public:
    explicit TTimedEndpoint(TUdpKitEndpoint &inner) : FInner(inner) {}
    bool SendDatagram(const std::uint8_t *data, std::size_t size) override
    {
        const std::int64_t before = ThreadCpuNs();
        const bool ok = FInner.SendDatagram(data, size);
        sendtoCpuNs.push_back(ThreadCpuNs() - before);
        return ok;
    }
    void PauseAfterSend(std::chrono::milliseconds pause) override { FInner.PauseAfterSend(pause); }

    std::vector<std::int64_t> sendtoCpuNs;

private:
    TUdpKitEndpoint &FInner;
};

double Ms(std::int64_t ns) { return double(ns) / 1e6; }
double Us(std::int64_t ns) { return double(ns) / 1e3; }

// Nearest-rank percentile of sorted values.
std::int64_t Percentile(const std::vector<std::int64_t> &sorted, double p)
{
    const std::size_t rank = std::size_t(std::ceil(p / 100.0 * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

void PrintStats(const char *what, std::vector<std::int64_t> values, double (*unit)(std::int64_t),
                const char *unitName)
{
    std::sort(values.begin(), values.end());
    std::printf("%-34s min %8.3f  median %8.3f  p99 %8.3f  max %8.3f  %s  (n=%zu)\n", what,
                unit(values.front()), unit(values[values.size() / 2]), unit(Percentile(values, 99)),
                unit(values.back()), unitName, values.size());
}

} // namespace

int main()
{
    // Receiver: a plain socket on 127.0.0.1, any free port.
    const int rx = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (rx < 0 || ::bind(rx, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        std::perror("receiver");
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(rx, reinterpret_cast<sockaddr *>(&addr), &len);
    const timeval timeout{2, 0};
    ::setsockopt(rx, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const int on = 1;
    ::setsockopt(rx, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);

    std::vector<std::int64_t> arrivals; // kernel timestamps
    std::vector<std::int64_t> wakeups;  // receiver thread, steady clock
    std::atomic<int> bad{0};
    std::thread receiver([&] {
        char buffer[2048];
        char control[256];
        while (int(wakeups.size()) < DATAGRAMS) {
            iovec iov{buffer, sizeof buffer};
            msghdr msg{};
            msg.msg_iov = &iov;
            msg.msg_iovlen = 1;
            msg.msg_control = control;
            msg.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(rx, &msg, 0);
            if (n < 0)
                break; // timed out: the sender is done or stuck
            wakeups.push_back(SteadyNs());
            for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec ts{};
                    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    arrivals.push_back(std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec);
                }
            }
            if (!TKitDatagram::decode(QByteArray(buffer, int(n))).isOk())
                ++bad;
        }
    });

    TKitSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = ntohs(addr.sin_port);
    settings.localPort = 0;
    TUdpKitEndpoint udp;
    QString error;
    if (!udp.open(settings, &error)) {
        std::fprintf(stderr, "endpoint: %s\n", qPrintable(error));
        return 1;
    }
    TTimedEndpoint endpoint(udp);

    std::vector<std::int64_t> sendCpuNs;
    std::vector<std::int64_t> sendWallNs;
    int failed = 0;
    for (int i = 0; i < DATAGRAMS; ++i) {
        const TPackCar drive(std::uint16_t(i % 7), std::uint16_t(1 + i % 100), 100);
        const QByteArray payload = drive.ToBytes();
        const std::int64_t cpu0 = ThreadCpuNs();
        const std::int64_t wall0 = SteadyNs();
        if (!SendKitPacket(endpoint, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, payload))
            ++failed;
        sendWallNs.push_back(SteadyNs() - wall0);
        sendCpuNs.push_back(ThreadCpuNs() - cpu0);
    }
    receiver.join();
    ::close(rx);

    std::printf("bench_kit_pacing: %d datagrams via TUdpKitEndpoint to 127.0.0.1:%u\n", DATAGRAMS,
                unsigned(settings.port));
    std::printf("received %zu (kernel timestamps %zu), malformed %d, failed sends %d\n",
                wakeups.size(), arrivals.size(), bad.load(), failed);
    const bool allIntact = int(arrivals.size()) == DATAGRAMS && bad == 0 && failed == 0;
    bench::Result("datagrams arrived whole", bench::Format("%d of %d", DATAGRAMS, DATAGRAMS),
                  bench::Format("%zu, %d malformed, %d failed sends", arrivals.size(), bad.load(), failed),
                  bench::Verdict(allIntact));
    if (arrivals.size() < 2) {
        std::printf("RESULT: FAIL (too few datagrams arrived)\n");
        return 1;
    }

    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < arrivals.size(); ++i)
        gaps.push_back(arrivals[i] - arrivals[i - 1]);
    std::vector<std::int64_t> wakeupGaps;
    for (std::size_t i = 1; i < wakeups.size(); ++i)
        wakeupGaps.push_back(wakeups[i] - wakeups[i - 1]);
    PrintStats("gap between arrivals (kernel)", gaps, Ms, "ms");
    PrintStats("gap between receiver wake-ups", wakeupGaps, Ms, "ms");
    PrintStats("send wall time (incl. pause)", sendWallNs, Ms, "ms");
    PrintStats("CPU per send (SendKitPacket)", sendCpuNs, Us, "us");
    PrintStats("CPU per sendto", endpoint.sendtoCpuNs, Us, "us");

    std::vector<std::int64_t> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const bool allAtLeast100 = sorted.front() >= 100'000'000;
    const bool p99Within102 = Percentile(sorted, 99) <= 102'000'000;
    std::printf("every gap >= 100 ms: %s\n", allAtLeast100 ? "yes" : "NO");
    std::printf("p99 gap <= 102 ms:   %s\n", p99Within102 ? "yes" : "NO");
    bench::Result("gap between arrivals, min", ">= 100 ms", bench::Format("%.3f ms", Ms(sorted.front())),
                  bench::Verdict(allAtLeast100));
    bench::Result("gap between arrivals, p99", "<= 102 ms",
                  bench::Format("%.3f ms", Ms(Percentile(sorted, 99))), bench::Verdict(p99Within102));
    std::vector<std::int64_t> cpu = sendCpuNs;
    std::sort(cpu.begin(), cpu.end());
    bench::Result("CPU per send, median", bench::Format("%.1f us", Us(cpu[cpu.size() / 2])));
    // The pause guarantees the lower bound; the upper one depends on how
    // late the scheduler wakes the sleeping sender, so it is reported but
    // only the guarantees decide the exit code.
    const bool ok = allAtLeast100 && int(arrivals.size()) == DATAGRAMS && bad == 0 && failed == 0;
    std::printf("RESULT: %s%s\n", ok ? "PASS" : "FAIL",
                ok && !p99Within102 ? " (p99 above 102 ms: late wake-ups of the sender)" : "");
    return ok ? 0 : 1;
}
