// Timings of the storage layer on a database file on disk: 1,000 lab files
// and 10,000 events, one file with 100 events and one with 1,000.
// Prints the median of each operation in milliseconds.

#include "../BenchResult.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Sizes of the data written by Fill. SmallFile and LargeFile are the IDArquivo values of the two
// files whose events are measured.
constexpr int LabFiles = 1000;
constexpr int Events = 10000;
constexpr int SmallFile = 1;      // 100 events
constexpr int SmallFileEvents = 100;
constexpr int LargeFile = 2;      // 1,000 events
constexpr int LargeFileEvents = 1000;

// Returns the value at index runs / 2 of the sorted times, so index 10 for 21 runs and index 100
// for 200 runs.
double MedianMs(int runs, const std::function<void()> &body)
{
    std::vector<double> times;
    times.reserve(runs);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double OnceMs(const std::function<void()> &body)
{
    return MedianMs(1, body);
}

void Fill(TFDQuery &q)
{
    // All inserts go through one transaction and are committed once at the end.
    TFDTransaction transaction(q);
    for (int f = 1; f <= LabFiles; ++f) {
        // Tipo cycles 6, 7, 5: f = 1 gives 6, f = 2 gives 7, f = 3 gives 5.
        q.ExecSQL(QStringLiteral("INSERT INTO TabLabFiles (Tipo, Nome) VALUES (?, ?)"),
                  {5 + f % 3, QStringLiteral("Arquivo %1").arg(f)});
    }
    // The two measured files first, the rest spread over the other files.
    const QString insert = QStringLiteral(
        "INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail, LedColor, LedFreq, LedTime, "
        "BuzFreq, BuzTime, PgCarTime, PgCarMov, PgCarVel, PgCarCurve) "
        "VALUES (?, ?, ?, 1, 0, 1, 0, 1, 1, 2, 100, 100)");
    int order = 0;
    for (int e = 0; e < Events; ++e) {
        int file;
        if (e < SmallFileEvents)
            file = SmallFile;
        else if (e < SmallFileEvents + LargeFileEvents)
            file = LargeFile;
        else
            file = 3 + (e % (LabFiles - 2));
        // The order restarts at 1 where each measured file begins (e = 100 and e = 1100). In every
        // other case, the events after them included, it keeps counting upward across files.
        order = (e == SmallFileEvents || e == SmallFileEvents + LargeFileEvents) ? 1 : order + 1;
        q.ExecSQL(insert, {file, order, QStringLiteral("LED Verde (1s)")});
    }
    transaction.Commit();
}

// What the events editor does: walk the file's events, storing each order.
void RenumberByPost(TFDQuery &q, int start)
{
    FindId(q, ZTables::TabEventos, ZColumns::IDArquivo, QString::number(LargeFile));
    // Each call starts where the previous run left off, so every Post changes the value. The first
    // run writes 1..1000, the next 1001..2000.
    for (int n = start; !q.Eof(); ++n) {
        q.Edit();
        q.SetField(ZColumns::EvtOrder, n);
        q.Post();
        q.Next();
    }
    q.Close();
}

// One bound UPDATE per row.
void RenumberByUpdate(TFDQuery &q, const std::vector<int> &ids, int start)
{
    // The IDs are renumbered in the order they were collected in main.
    const QString update = QStringLiteral("UPDATE TabEventos SET EvtOrder = ? WHERE ID = ?");
    int n = start;
    for (int id : ids)
        q.ExecSQL(update, {n++, id});
}

// Another connection holds the database locked while the UI thread runs
// lab writes through the module's queue: the largest gap between the ticks
// of a 5 ms heartbeat on that thread (the window's stall), over 2 s with a
// write every 40 ms, then the time from the lock's end to the last write
// landing.
// A 5 ms heartbeat on the UI thread: the largest gap between its ticks
// since Restart (the thread's longest stall).
class THeartbeatGap
{
public:
    // Each 5 ms tick records the time since the previous tick and then restarts that clock, so a
    // stall of the thread shows up as one long gap.
    THeartbeatGap()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            FMaxGapNs = std::max(FMaxGapNs, FSince.nsecsElapsed());
            FSince.restart();
        });
    }
    // Must be called before MaxGapMs, because it is the only place that starts both the timer and
    // the clock.
    void Restart()
    {
        FMaxGapNs = 0;
        FSince.start();
        FTimer.start();
    }
    // The gap so far, the one still open included.
    double MaxGapMs() const { return std::max(FMaxGapNs, FSince.nsecsElapsed()) / 1e6; }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    qint64 FMaxGapNs = 0;
};

// The same heartbeat with nothing to do: the machine's own stalls.
double IdleGapMs()
{
    // Runs the same 2 s window with only the heartbeat, as a baseline for the stall measured under
    // the lock.
    THeartbeatGap heartbeat;
    QEventLoop loop;
    heartbeat.Restart();
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    return heartbeat.MaxGapMs();
}

void LockedWrites(TDMdatabase &db, double *maxGapMs, double *landedMs, double *landGapMs, int *kept)
{
    {
        // A second, separately named connection to the same file. The inner block destroys it and
        // the query before removeDatabase is called.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench.other"));
        other.setDatabaseName(db.DMdatabasePath());
        if (!other.open())
            throw EDatabaseError(QStringLiteral("second connection not opened"));
        QSqlQuery lock(other);
        // The exclusive lock keeps the module's own writes from landing until COMMIT.
        if (!lock.exec(QStringLiteral("BEGIN EXCLUSIVE")))
            throw EDatabaseError(QStringLiteral("lock not taken"));

        THeartbeatGap heartbeat;
        QTimer writer;
        writer.setInterval(40);
        // Every 40 ms, one insert is queued through the action queue, about 50 over the 2 s
        // window. Pending() then shows how many are still held.
        QObject::connect(&writer, &QTimer::timeout, [&] {
            db.Actions()->Run(QStringLiteral("um evento"), [](TFDQuery &q) {
                InsertRecord(q, ZTables::TabEventos, {{ZColumns::IDArquivo, 7}, {ZColumns::EvtOrder, 1}});
            });
        });
        QEventLoop loop;
        heartbeat.Restart();
        writer.start();
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        loop.exec();
        writer.stop();
        *maxGapMs = heartbeat.MaxGapMs();
        *kept = db.Actions()->Pending();
        // Starts the heartbeat again so that the stall while held writes land is measured apart
        // from the stall under the lock.
        heartbeat.Restart();

        QElapsedTimer release;
        // The loop ends when the queue reports that it has been released, or after the 10 s cap
        // below.
        QObject::connect(db.Actions(), &TDBActionQueue::released, &loop, &QEventLoop::quit);
        // Ending the other connection's transaction releases the lock. The release clock starts
        // only after COMMIT returns.
        lock.exec(QStringLiteral("COMMIT"));
        release.start();
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        *landedMs = release.nsecsElapsed() / 1e6;
        *landGapMs = heartbeat.MaxGapMs();
        // Writes still pending after the wait make the whole benchmark fail.
        if (db.Actions()->Pending() != 0)
            throw EDatabaseError(QStringLiteral("kept writes did not land"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench.other"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }

    try {
        TDMdatabase db(dir.path());
        db.init();
        // The single query object is reused by every measurement below.
        auto q = db.getFDQuery();
        Fill(*q);
        std::printf("database: %d lab files, %d events, %s\n", LabFiles, Events,
                    qPrintable(db.DMdatabasePath()));

        // Each run throws unless exactly 100 events come back.
        const double find = MedianMs(200, [&] {
            FindId(*q, ZTables::TabEventos, ZColumns::IDArquivo, QString::number(SmallFile));
            if (q->RecordCount() != SmallFileEvents)
                throw EDatabaseError(QStringLiteral("wrong event count"));
            q->Close();
        });
        std::printf("FindId, %d events of one file:              median %8.3f ms\n", SmallFileEvents, find);
        bench::Result(bench::Format("FindId, %d events of one file, median", SmallFileEvents),
                      bench::Format("%.3f ms", find));

        // Each run adds one more event to file 3, so 200 rows are added in all.
        const double insert = MedianMs(200, [&] {
            InsertRow(*q, ZTables::TabEventos, ZColumns::IDArquivo, QString::number(3), false);
            q->SetField(ZColumns::EvtOrder, 10);
            q->SetField(ZColumns::Detail, QStringLiteral("FRENTE (1s)"));
            q->SetField(ZColumns::PgCarMov, 2);
            q->Post();
            q->Close();
        });
        std::printf("InsertRow + Post of one event:                 median %8.3f ms\n", insert);
        bench::Result("InsertRow + Post of one event, median",
                      bench::Format("%.3f ms", insert));

        std::vector<int> ids;
        // Collects the large file's event IDs once, for RenumberByUpdate.
        FindId(*q, ZTables::TabEventos, ZColumns::IDArquivo, QString::number(LargeFile));
        for (q->First(); !q->Eof(); q->Next())
            ids.push_back(q->AsInteger(ZColumns::ID));
        q->Close();

        // Shared by both renumbering methods: after 21 runs by Post it is 21001 when the UPDATE
        // runs begin.
        int start = 1;
        const double byPost = MedianMs(21, [&] {
            TFDTransaction transaction(*q);
            RenumberByPost(*q, start);
            transaction.Commit();
            start += LargeFileEvents;
        });
        std::printf("renumber %d events, Edit/Post, 1 transaction: median %8.3f ms\n", LargeFileEvents, byPost);
        bench::Result(bench::Format("renumber %d events, Edit/Post, median", LargeFileEvents),
                      bench::Format("%.3f ms", byPost));

        const double byUpdate = MedianMs(21, [&] {
            TFDTransaction transaction(*q);
            RenumberByUpdate(*q, ids, start);
            transaction.Commit();
            start += LargeFileEvents;
        });
        std::printf("renumber %d events, UPDATE, 1 transaction:    median %8.3f ms\n", LargeFileEvents, byUpdate);
        bench::Result(bench::Format("renumber %d events, UPDATE, median", LargeFileEvents),
                      bench::Format("%.3f ms", byUpdate));

        // Negating the orders first means no row's order equals its ROW_NUMBER position by ID
        // (1..1000). The second statement therefore rewrites all 1,000 rows on every run.
        const double byWindow = MedianMs(21, [&] {
            TFDTransaction transaction(*q);
            q->ExecSQL(QStringLiteral("UPDATE TabEventos SET EvtOrder = -EvtOrder WHERE IDArquivo = ?"), {LargeFile});
            q->ExecSQL(QStringLiteral("UPDATE TabEventos SET EvtOrder = n.pos "
                                      "FROM (SELECT ID, ROW_NUMBER() OVER (ORDER BY ID) AS pos "
                                      "FROM TabEventos WHERE IDArquivo = ?) AS n "
                                      "WHERE TabEventos.ID = n.ID AND TabEventos.EvtOrder IS NOT n.pos"),
                       {LargeFile});
            transaction.Commit();
        });
        std::printf("renumber %d events, one UPDATE (the editor's): median %8.3f ms\n", LargeFileEvents, byWindow);
        bench::Result(bench::Format("renumber %d events, one UPDATE as the editor does, median", LargeFileEvents),
                      bench::Format("%.3f ms", byWindow));

        double maxGap = 0;
        double landed = 0;
        double landGap = 0;
        int kept = 0;
        const double idleGap = IdleGapMs();
        LockedWrites(db, &maxGap, &landed, &landGap, &kept);
        std::printf("idle event loop, same heartbeat: stall max %.1f ms\n", idleGap);
        bench::Result("idle event loop: longest stall of the same heartbeat", bench::Format("%.1f ms", idleGap));
        std::printf("lab writes under another connection's lock: UI stall max %.1f ms (%d writes kept), "
                    "landed %.0f ms after the lock went\n", maxGap, kept, landed);
        // This verdict passes only when the longest stall under the lock is at most 20 ms.
        bench::Result("lab writes under a lock: longest UI-thread stall", "20 ms", bench::Format("%.1f ms", maxGap),
                      bench::Verdict(maxGap <= 20.0));
        bench::Result("lab writes under a lock: landed after the lock went", bench::Format("%.0f ms", landed));
        std::printf("kept writes landing: UI stall max %.1f ms\n", landGap);
        bench::Result("kept lab writes landing: longest UI-thread stall", bench::Format("%.1f ms (%d writes, one commit)", landGap, kept));

        // Runs without a transaction, so each of the 1,000 UPDATEs commits on its own. start is
        // 42001 at this point.
        const double noTransaction = OnceMs([&] { RenumberByUpdate(*q, ids, start); });
        std::printf("renumber %d events, UPDATE, no transaction:   once   %8.3f ms\n", LargeFileEvents, noTransaction);
        bench::Result(bench::Format("renumber %d events, UPDATE, no transaction", LargeFileEvents),
                      bench::Format("%.3f ms", noTransaction));
    } catch (const EDatabaseError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return 1;
    }
    return 0;
}
