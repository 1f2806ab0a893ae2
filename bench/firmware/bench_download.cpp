// Download of a 4 MiB firmware image from a stand-in catalogue on loopback,
// through the whole catalogue check (request, download, row) and through the
// download alone. Prints the throughput and how much the process's resident
// memory grew (current and peak, from /proc/self/status) next to the image
// size: a download streamed to disk keeps that growth well below the size.

#include "../BenchResult.h"
#include "StandInHttpServer.h"
#include "UFirmwareCatalog.h"
#include "UFirmwareView.h"
#include "UFormDatabase.h"
#include "UFormREST.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// 4 MiB is 4,194,304 bytes; PrintResults passes a kind of run only when its worst peak RSS growth
// stays below this size.
constexpr qint64 ImageSize = 4 * 1024 * 1024;
// The warm-up image is 256 KiB, served only to the first, untimed catalogue run, so memory that
// the code paths take on first use is already counted in the "before" figures of the timed runs.
constexpr qint64 WarmUpSize = 256 * 1024;
// With three runs, the median in PrintResults is the value at sorted index 1.
constexpr int Runs = 3;
const QString ClientKey = QStringLiteral("00000000-0000-4000-8000-000000000001");
const QString ServiceKey = QStringLiteral("00000000-0000-4000-8000-000000000002");

// Drops memo and progress output so nothing is printed during the timed runs. Keeps every message,
// because main counts any message as a failed run, and counts the progress calls for the final
// line.
class TQuietView : public IFirmwareView
{
public:
    void UpdateMemo(const QString &) override {}
    void ClearMemo() override {}
    void ShowMessageFmw(const QString &msg) override { Messages << msg; }
    void SetRecordEnabled(bool) override {}
    void ShowProgress(int, const QString &) override { ++ProgressCalls; }
    void ClearProgress() override {}
    QStringList Messages;
    int ProgressCalls = 0;
};

// VmRSS and VmHWM of this process, in KiB.
struct TMemory
{
    qint64 RssKiB = 0;
    qint64 PeakKiB = 0;
};

// On a failed open this returns zeros for both figures, so the growth that is shown comes out as
// zero.
TMemory ReadMemory()
{
    TMemory m;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return m;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // Takes the text after the colon, trims it and parses the first token, so "VmRSS:   51234
        // kB" gives 51234. A token that is not a number parses as 0.
        const auto value = [&line] { return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toLongLong(); };
        if (line.startsWith("VmRSS:"))
            m.RssKiB = value();
        else if (line.startsWith("VmHWM:"))
            m.PeakKiB = value();
    }
    return m;
}

// The catalogue worker runs on a thread of its own, as in the window.
void OnWorker(const std::function<void()> &fn)
{
    // wait() blocks until fn returns, so each call runs fn on its own thread but finishes before
    // main continues. The thread object is deleted only after it has finished.
    std::unique_ptr<QThread> thread(QThread::create(fn));
    thread->start();
    thread->wait();
}

// Reads the file back in 1 MiB pieces and compares each piece with the generated body at the same
// offset; for 4 MiB that is offsets 0, 1, 2 and 3 MiB. A wrong size fails before anything is read.
bool SameAsServed(const QString &path, qint64 size)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() != size)
        return false;
    qint64 offset = 0;
    while (!f.atEnd()) {
        const QByteArray piece = f.read(1024 * 1024);
        if (piece != TStandInHttpServer::GeneratedBody(offset, piece.size()))
            return false;
        offset += piece.size();
    }
    return offset == size;
}

// The runs of one kind, for the headline figures.
struct TRuns
{
    // One throughput figure per run, in the order the runs were made.
    std::vector<double> MiBPerS;
    double WorstPeakGrowthMiB = 0;

    void Add(qint64 bytes, qint64 ns, const TMemory &before, const TMemory &after)
    {
        // For example, 4 MiB in 500,000,000 ns gives 4 / 0.5 = 8.0 MiB/s.
        MiBPerS.push_back(double(bytes) / (1024.0 * 1024.0) / (ns / 1e9));
        // VmHWM only ever rises, so a run adds growth only when it pushes the peak above every
        // earlier peak, warm-up included.
        WorstPeakGrowthMiB = std::max(WorstPeakGrowthMiB, double(after.PeakKiB - before.PeakKiB) / 1024.0);
    }

    void PrintResults(const std::string &what, qint64 imageBytes) const
    {
        std::vector<double> sorted = MiBPerS;
        std::sort(sorted.begin(), sorted.end());
        // Needs at least one run, because sorted[size / 2] indexes the vector directly.
        bench::Result(what + ", throughput (median)", bench::Format("%.1f MiB/s", sorted[sorted.size() / 2]));
        const double imageMiB = double(imageBytes) / (1024.0 * 1024.0);
        bench::Result(what + ", peak RSS growth (worst)", bench::Format("< %.2f MiB (the image)", imageMiB),
                      bench::Format("%+.2f MiB", WorstPeakGrowthMiB), bench::Verdict(WorstPeakGrowthMiB < imageMiB));
    }
};

// Prints one line per run. The last figure is peak growth as a share of the image: 1 MiB of peak
// growth against 4 MiB gives 25%.
void Report(const char *what, qint64 bytes, qint64 ns, const TMemory &before, const TMemory &after)
{
    const double mib = double(bytes) / (1024.0 * 1024.0);
    const double rssGrowth = double(after.RssKiB - before.RssKiB) / 1024.0;
    const double peakGrowth = double(after.PeakKiB - before.PeakKiB) / 1024.0;
    std::printf("%-22s %6.2f MiB in %7.1f ms  %8.1f MiB/s   RSS %+6.2f MiB  peak RSS %+6.2f MiB  (%.0f%% of the image)\n",
                what, mib, ns / 1e6, mib / (ns / 1e9), rssGrowth, peakGrowth, 100.0 * peakGrowth / mib);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zentrik.*.debug=false"));

    QTemporaryDir dir;
    // The database and the firmware folder live inside the temporary folder, so they are removed
    // when dir goes out of scope.
    auto db = TDMdatabase::Create(dir.path());
    if (!dir.isValid() || !db) {
        std::fprintf(stderr, "no work folder\n");
        return 1;
    }
    db->init();

    TStandInHttpServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "stand-in server did not start\n");
        return 1;
    }
    // Replaces the /img/fw.bin route with a generated body of the given size. Because of this, the
    // warm-up and the timed runs can serve different sizes from the same URL.
    const auto serveImage = [&server](qint64 size) {
        TStandInRoute image;
        image.GeneratedSize = size;
        image.ContentType = "application/octet-stream";
        server.SetRoute("/img/fw.bin", image);
    };
    const QJsonObject entry{{"brd_model", 3},
                            {"fmw_version", 1},
                            {"fmw_file", server.Url(QStringLiteral("/img/fw.bin"))},
                            {"fmw_date", "2024-05-01"}};
    // Every /catalogue request gets status 200 and the same compact JSON: the service key and a
    // single entry that points at the image route.
    server.SetAnswer("/catalogue", 200,
                     QJsonDocument(QJsonObject{{"appkey", ServiceKey}, {"firmwares", QJsonArray{entry}}})
                         .toJson(QJsonDocument::Compact));

    TFrmREST rest;
    TQuietView view;
    TRestSettings settings{server.Url(QStringLiteral("/catalogue")), ClientKey, ServiceKey};
    TFirmwareCatalog catalog(rest, *db, settings, view, dir.filePath(QStringLiteral("zentrik.ini")));
    // Every download lands here, and each timed run overwrites the file that the previous run
    // wrote.
    const QString imagePath = QDir(db->WorkDirFirmwares()).filePath(QStringLiteral("fw.bin"));

    // Warm-up: the network and database code paths' own first-use memory.
    serveImage(WarmUpSize);
    OnWorker([&] { catalog.Run(); });
    serveImage(ImageSize);

    std::printf("image %lld bytes, %d runs each\n", static_cast<long long>(ImageSize), Runs);
    // A message shown during the warm-up already fails the benchmark.
    bool ok = view.Messages.isEmpty();
    TRuns checks;
    TRuns downloads;
    for (int i = 0; i < Runs; ++i) {
        const TMemory before = ReadMemory();
        QElapsedTimer timer;
        timer.start();
        // The timed span includes creating, starting and joining the worker thread as well as the
        // catalogue run.
        OnWorker([&] { catalog.Run(); });
        const qint64 ns = timer.nsecsElapsed();
        const TMemory after = ReadMemory();
        Report("catalogue check", ImageSize, ns, before, after);
        checks.Add(ImageSize, ns, before, after);
        // Once a run fails, ok stays false for all later runs.
        ok = ok && view.Messages.isEmpty() && SameAsServed(imagePath, ImageSize);
    }
    for (int i = 0; i < Runs; ++i) {
        const TMemory before = ReadMemory();
        // Stays 0 if FetchToFile throws, so the status check below fails that run.
        int status = 0;
        QElapsedTimer timer;
        timer.start();
        OnWorker([&] {
            try {
                // Calls only the download step, without the catalogue request or the row, writing
                // to the same path as the catalogue check.
                status = catalog.FetchToFile(QUrl(server.Url(QStringLiteral("/img/fw.bin"))), imagePath,
                                             QStringLiteral("fw.bin"));
            } catch (const std::exception &e) {
                std::fprintf(stderr, "download failed: %s\n", e.what());
            }
        });
        const qint64 ns = timer.nsecsElapsed();
        const TMemory after = ReadMemory();
        Report("download alone", ImageSize, ns, before, after);
        downloads.Add(ImageSize, ns, before, after);
        ok = ok && status == 200 && SameAsServed(imagePath, ImageSize);
    }
    std::printf("progress updates shown: %d; files match what was served: %s\n", view.ProgressCalls,
                ok ? "yes" : "NO");
    checks.PrintResults("catalogue check, 4 MiB image", ImageSize);
    downloads.PrintResults("download alone, 4 MiB image", ImageSize);
    // The exit code follows ok alone; the throughput and memory verdicts are printed but do not
    // change it.
    bench::Result("files as served, no message", "yes", ok ? "yes" : "NO", bench::Verdict(ok));
    return ok ? 0 : 1;
}
