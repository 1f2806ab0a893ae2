// The REST client against a stand-in service on loopback: which answers
// reach the callback, which raise, how the body goes out, and that posting
// requests run one at a time.

#include "StandInHttpServer.h"
#include "UFormREST.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

// Drives TFrmREST against a TStandInHttpServer that init creates fresh for every test and cleanup
// destroys. Each request runs through RunOnThread, so a client that never returns fails the test
// after THREAD_WAIT_MS instead of freezing the whole run. PostOnThread collects the callback's
// arguments and any ERestError into a TOutcome, which the checks read after the thread has ended.
// Each test sets routes or answers on the server before it sends a request, and the server's
// recorded requests show what the client actually put on the wire. TStandInRoute is registered as
// a metatype so a whole route can be a column of a data table.
Q_DECLARE_METATYPE(TStandInRoute)

namespace {

// Made-up keys of the settings' form; no real service uses them.
const QString CLIENT_KEY = QStringLiteral("3f6c1a52-7d0e-4b8a-9c21-5e4f0d9b7a13");
const QString SERVICE_KEY = QStringLiteral("c0ffee00-1234-4abc-8def-0a1b2c3d4e5f");
// Each worker thread in RunOnThread gets this long, and so does each semaphore wait in
// concurrentPostsRunOneAtATime. If a wait reaches this limit, the test fails.
constexpr int THREAD_WAIT_MS = 60000;

// Runs fn on a thread of its own, as the application's workers call the
// client. False when it did not end in time.
bool RunOnThread(std::function<void()> fn)
{
    // QThread::create takes fn by move. When the thread ends in time, the unique_ptr deletes it as
    // the function returns.
    std::unique_ptr<QThread> thread(QThread::create(std::move(fn)));
    thread->start();
    if (thread->wait(QDeadlineTimer(THREAD_WAIT_MS)))
        return true;
    thread.release();  // still blocked: leave it rather than destroy a running thread
    return false;
}

// Compact output has no whitespace, so an answer built here matches byte for byte what the server
// sends. getPutAndDeleteTakeTheirOwnPaths relies on this when it compares Get's bytes with it.
QByteArray Answer(const QJsonObject &members)
{
    return QJsonDocument(members).toJson(QJsonDocument::Compact);
}

// Everything one Post on a worker thread produced. Calls counts invocations, so a callback that
// runs twice shows up as 2. Code stays -1, which no HTTP status equals, until the callback sets
// it.
struct TOutcome
{
    // Holds RunOnThread's result. It is false when the worker was still running after
    // THREAD_WAIT_MS.
    bool Finished = false;
    bool Raised = false;
    QString Error;
    int Calls = 0;
    QJsonValue Value;
    int Code = -1;
};

// The callback and the catch both write into out through reference captures. Only an ERestError is
// caught on the worker. The caller reads out only after RunOnThread has returned.
TOutcome PostOnThread(TFrmREST &rest, const QString &url, TJSONObject &body)
{
    TOutcome out;
    out.Finished = RunOnThread([&] {
        try {
            rest.Post(url, body, [&](const QJsonValue &value, int code) {
                ++out.Calls;
                out.Value = value;
                out.Code = code;
            });
        } catch (const ERestError &e) {
            out.Raised = true;
            out.Error = e.Message();
        }
    });
    return out;
}

// A port nothing listens on: bound by the system, then released.
quint16 ClosedPort()
{
    // Listening on port 0 lets the system choose a free port. After close nothing listens on it,
    // so a request to that port finds no server.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Non-null only between the handler's installation and removal in keysStayOutOfLogsAndErrors.
// While it is null, CaptureMessages drops every message.
QStringList *gLog = nullptr;
// Each entry is the category name, a space and then the text. A key that appears in either part is
// therefore caught by the later contains checks.
void CaptureMessages(QtMsgType, const QMessageLogContext &context, const QString &msg)
{
    if (gLog)
        *gLog << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + msg;
}

} // namespace

class TestFormREST : public QObject
{
    Q_OBJECT

private slots:
    // A new server and client per test, so routes, recorded requests and client state never carry
    // over between tests. A failed Start aborts the test before any request is sent.
    void init()
    {
        FServer = std::make_unique<TStandInHttpServer>();
        QVERIFY(FServer->Start());
        FRest = std::make_unique<TFrmREST>();
        // Post sends the first key as apikey. The second key must come back as appkey in the
        // answer, as the tests below show.
        FRest->SetKeys(CLIENT_KEY, SERVICE_KEY);
    }

    void cleanup()
    {
        // The client is destroyed first, while the server it talked to is still up.
        FRest.reset();
        FServer.reset();
    }

    // Only a JSON object whose appkey is a string equal to SERVICE_KEY reaches the callback, with
    // case and spacing exact, whatever the status. Every other row must end quietly, neither
    // calling back nor raising.
    void answersReachTheCallbackOnlyWithTheServiceKey_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("called");

        const QJsonObject right{{"appkey", SERVICE_KEY}, {"x", 41}};
        QTest::newRow("right key, 200") << 200 << Answer(right) << true;
        QTest::newRow("right key, 404") << 404 << Answer(right) << true;
        // The 302 arrives at the callback with its own code, and RequestCount stays 1. So the
        // client does not follow it as a redirect.
        QTest::newRow("right key, 302") << 302 << Answer(right) << true;
        QTest::newRow("key in other case") << 200 << Answer({{"appkey", SERVICE_KEY.toUpper()}, {"x", 41}}) << false;
        QTest::newRow("key with a space") << 200 << Answer({{"appkey", SERVICE_KEY + " "}}) << false;
        // The client key is the one Post sends out. An echo of it must not count as the service's
        // answer.
        QTest::newRow("client key as appkey") << 200 << Answer({{"appkey", CLIENT_KEY}}) << false;
        QTest::newRow("no appkey") << 200 << Answer({{"x", 41}}) << false;
        QTest::newRow("appkey not a string") << 200 << QByteArray(R"({"appkey":1})") << false;
        QTest::newRow("empty body") << 200 << QByteArray() << false;
        QTest::newRow("html error page") << 404 << QByteArray("<html><body>Not Found</body></html>") << false;
        QTest::newRow("json array") << 200 << QByteArray("[\"" + SERVICE_KEY.toLatin1() + "\"]") << false;
        // Dropping the last three bytes cuts off the closing of the object, so the text no longer
        // parses as JSON.
        QTest::newRow("truncated json") << 200 << Answer(right).chopped(3) << false;
        // Nested deeper than any parser should follow, the key at the top.
        const QByteArray deep = "{\"appkey\":\"" + SERVICE_KEY.toLatin1() + "\",\"x\":" + QByteArray(100000, '[')
            + QByteArray(100000, ']') + "}";
        // The appkey before the nesting is correct. Even so, called is false: the document as a
        // whole must be refused, not just its leading key.
        QTest::newRow("deeply nested json") << 200 << deep << false;
    }

    void answersReachTheCallbackOnlyWithTheServiceKey()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, called);
        // The route answers with the row's status and bytes every time the path is requested.
        FServer->SetAnswer("/svc", status, body);

        TJSONObject request{{"filters", "3"}};
        const TOutcome out = PostOnThread(*FRest, FServer->Url("/svc"), request);

        QVERIFY(out.Finished);
        // If the client raised, QVERIFY2 shows the exception's message.
        QVERIFY2(!out.Raised, qPrintable(out.Error));
        // Exactly one request per Post: none of these answers leads to a second attempt.
        QCOMPARE(FServer->RequestCount(), 1);
        QCOMPARE(out.Calls, called ? 1 : 0);
        if (called) {
            QCOMPARE(out.Code, status);
            // x equal to 41 shows that the callback receives the parsed answer object itself.
            QCOMPARE(out.Value.toObject().value("x").toInt(), 41);
            QCOMPARE(out.Value.toObject().value("appkey").toString(), SERVICE_KEY);
        }
    }

    // Each row answers with the right appkey, padded to about 4000 bytes, so only the status or
    // the transport can make the call fail. route is reused from row to row. Each row changes one
    // field and first undoes the previous one: CutAfter goes back to -1 before StallAfter is set,
    // and StallAfter goes back to 0 before Chunked is set.
    void failuresRaiseWithoutCallback_data()
    {
        QTest::addColumn<TStandInRoute>("route");

        const QByteArray right = Answer({{"appkey", SERVICE_KEY}, {"pad", QString(4000, 'p')}});
        TStandInRoute route;
        route.Body = right;
        route.Status = 500;
        QTest::newRow("status 500 with the right key") << route;
        route.Status = 503;
        QTest::newRow("status 503") << route;
        route.Status = 200;
        // Cuts the connection 100 bytes into an answer of roughly 4000 bytes.
        route.CutAfter = 100;
        QTest::newRow("connection cut mid-answer") << route;
        route.CutAfter = -1;
        route.StallAfter = 100;
        QTest::newRow("answer stalls") << route;
        route.StallAfter = 0;
        route.Chunked = true;
        QTest::newRow("chunked answer stalls") << route;
        // A server that sends without end is cut off, memory bounded.
        TStandInRoute endless;
        // 1 << 34 is 17,179,869,184 bytes, the 16 GiB named in the rows below.
        endless.GeneratedSize = qint64(1) << 34;
        endless.Chunked = true;
        QTest::newRow("endless chunked answer") << endless;
        endless.Chunked = false;
        QTest::newRow("answer announced at 16 GiB") << endless;
    }

    void failuresRaiseWithoutCallback()
    {
        QFETCH(TStandInRoute, route);
        FServer->SetRoute("/svc", route);
        // The 500 ms transfer time-out makes the stalled rows fail after about half a second, far
        // inside THREAD_WAIT_MS.
        FRest->SetTimeouts(5000, 500);

        TJSONObject request{{"filters", "3"}};
        const TOutcome out = PostOnThread(*FRest, FServer->Url("/svc"), request);

        QVERIFY(out.Finished);
        QVERIFY(out.Raised);
        QCOMPARE(out.Calls, 0);
        // The message must name the URL that failed. keysStayOutOfLogsAndErrors separately checks
        // that no key appears in it.
        QVERIFY(out.Error.contains(FServer->Url("/svc")));
    }

    // The connection time-out ends once the request is out: an answer that
    // takes longer than it, but keeps within the transfer time-out, arrives.
    void slowAnswerIsNotAConnectionTimeout()
    {
        TStandInRoute route;
        route.Body = Answer({{"appkey", SERVICE_KEY}});
        // A delay of 1500 ms is five times the 300 ms connection time-out, but far under the 20000
        // ms transfer time-out.
        route.DelayMs = 1500;
        FServer->SetRoute("/svc", route);
        FRest->SetTimeouts(300, 20000);

        TJSONObject request{{"filters", "3"}};
        const TOutcome out = PostOnThread(*FRest, FServer->Url("/svc"), request);

        QVERIFY(out.Finished);
        QVERIFY2(!out.Raised, qPrintable(out.Error));
        QCOMPARE(out.Calls, 1);
    }

    // A failed request leaves the semaphore free for the next caller.
    void unreachableServerRaisesAndReleases()
    {
        const QString down = QStringLiteral("http://127.0.0.1:%1/svc").arg(ClosedPort());
        // This route is used only by the third request, which must succeed after the two failures.
        FServer->SetAnswer("/svc", 200, Answer({{"appkey", SERVICE_KEY}}));

        TJSONObject first{{"filters", "3"}};
        const TOutcome failed = PostOnThread(*FRest, down, first);
        QVERIFY(failed.Finished);
        QVERIFY(failed.Raised);
        QCOMPARE(failed.Calls, 0);

        // Put fails on the same closed port. It too must leave the client free for the next call.
        bool putRaised = false;
        QVERIFY(RunOnThread([&] {
            try {
                FRest->Put(down);
            } catch (const ERestError &) {
                putRaised = true;
            }
        }));
        QVERIFY(putRaised);

        TJSONObject second{{"filters", "3"}};
        const TOutcome next = PostOnThread(*FRest, FServer->Url("/svc"), second);
        // If the client stayed blocked, the thread is still waiting, and the message says which
        // call hung.
        QVERIFY2(next.Finished, "the second Post stayed blocked");
        QVERIFY(!next.Raised);
        QCOMPARE(next.Calls, 1);
        QCOMPARE(next.Code, 200);
    }

    void bodyKeepsItsOrderWithTheClientKeyLast()
    {
        FServer->SetAnswer("/svc", 200, Answer({{"appkey", SERVICE_KEY}}));

        TJSONObject body;
        body.Add("filters", "3");
        body.Add("zeta", 1);
        body.Add("alpha", QJsonArray{1, "dois"});
        body.Add("nome", QStringLiteral("São \"Paulo\""));
        const TOutcome out = PostOnThread(*FRest, FServer->Url("/svc"), body);
        QVERIFY(out.Finished);
        QCOMPARE(out.Calls, 1);

        // Post appends apikey to the caller's own object, after the names it already had, and the
        // object keeps it after the call. The expected list shows that Names follows insertion
        // order, not sorted order.
        QCOMPARE(body.Names(), QStringList({"filters", "zeta", "alpha", "nome", "apikey"}));
        const QList<TStandInRequest> requests = FServer->Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].Method, QByteArray("POST"));
        QVERIFY(requests[0].Headers.value("content-type").startsWith("application/json"));
        // The body keeps insertion order and compact form. The quotes are escaped and São is sent
        // as UTF-8. apikey comes last, carrying CLIENT_KEY.
        QCOMPARE(QString::fromUtf8(requests[0].Body),
                 QStringLiteral(R"({"filters":"3","zeta":1,"alpha":[1,"dois"],"nome":"São \"Paulo\"","apikey":")")
                     + CLIENT_KEY + QStringLiteral("\"}"));
    }

    // The second Post may only go out once the first, callback included, is
    // over: the first callback holds on until the second caller has started
    // and then watches the server for the second request.
    void concurrentPostsRunOneAtATime()
    {
        FServer->SetAnswer("/svc", 200, Answer({{"appkey", SERVICE_KEY}}));
        QSemaphore firstInCallback;
        QSemaphore secondStarting;
        std::chrono::steady_clock::time_point firstCallbackEnd;
        int secondCalls = 0;
        bool secondStarted = false;

        // The first callback releases firstInCallback so the test thread can start the second
        // caller. It then waits until that caller signals it is about to call Post.
        std::unique_ptr<QThread> first(QThread::create([&] {
            TJSONObject body{{"call", 1}};
            FRest->Post(FServer->Url("/svc"), body, [&](const QJsonValue &, int) {
                firstInCallback.release();
                secondStarted = secondStarting.tryAcquire(1, THREAD_WAIT_MS);
                // Room for the second request to slip through if it could:
                // a server that sees it now shows the fault at once.
                (void)FServer->WaitForRequests(2, 300);
                // Taken as the callback's last step, after the 300 ms window. The second request
                // must not have arrived before this moment.
                firstCallbackEnd = std::chrono::steady_clock::now();
            });
        }));
        std::unique_ptr<QThread> second(QThread::create([&] {
            TJSONObject body{{"call", 2}};
            // Released just before Post, so it marks only that the thread has reached the call,
            // not that the call has entered.
            secondStarting.release();
            FRest->Post(FServer->Url("/svc"), body, [&](const QJsonValue &, int) { ++secondCalls; });
        }));

        first->start();
        // The second thread starts only once the first Post is inside its callback. This makes the
        // first request surely the first one the server records.
        QVERIFY(firstInCallback.tryAcquire(1, THREAD_WAIT_MS));
        second->start();
        QVERIFY(first->wait(QDeadlineTimer(THREAD_WAIT_MS)));
        QVERIFY(second->wait(QDeadlineTimer(THREAD_WAIT_MS)));

        QVERIFY(secondStarted);
        const QList<TStandInRequest> requests = FServer->Requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests[0].Body.contains("\"call\":1"));
        QVERIFY(requests[1].Body.contains("\"call\":2"));
        // The arrival time is compared with the end of the first callback, not with the first
        // request. So the whole first Post, callback included, must be over before the second goes
        // out.
        QVERIFY(requests[1].Arrived >= firstCallbackEnd);
        QCOMPARE(secondCalls, 1);
    }

    void getPutAndDeleteTakeTheirOwnPaths()
    {
        const QByteArray right = Answer({{"appkey", SERVICE_KEY}, {"n", 5}});
        // Every method goes to the same path. The recorded method and body of each request are
        // what tell the calls apart.
        FServer->SetAnswer("/svc", 200, right);

        int jsonCalls = 0;
        int bytesCalls = 0;
        QByteArray bytes;
        int bytesCode = 0;
        QVERIFY(RunOnThread([&] {
            TJSONObject body{{"filters", "3"}};
            // Request 0 is this Post. The checks below start at index 1, with the calls that
            // follow it.
            FRest->Post(FServer->Url("/svc"), body, [&](const QJsonValue &, int) { ++jsonCalls; });
            const TJSONObject item{{"id", 9}};
            // With an object, Put sends it as the body. Without one, the body is empty, as
            // requests 1 and 2 show.
            FRest->Put(FServer->Url("/svc"), &item);
            FRest->Put(FServer->Url("/svc"));
            FRest->Delete(FServer->Url("/svc"), &item);
            FRest->Delete(FServer->Url("/svc"));
            // Get sends the object as its body too, as request 5 shows. The callback receives the
            // raw answer bytes and the status, without parsing.
            FRest->Get(FServer->Url("/svc"), &item, [&](const QByteArray &value, int code) {
                ++bytesCalls;
                bytes = value;
                bytesCode = code;
            });
        }));

        // Put and Delete call no callback, not even the one Post left behind.
        QCOMPARE(jsonCalls, 1);
        QCOMPARE(bytesCalls, 1);
        QCOMPARE(bytes, right);
        QCOMPARE(bytesCode, 200);

        const QList<TStandInRequest> requests = FServer->Requests();
        QCOMPARE(requests.size(), 6);
        QCOMPARE(requests[1].Method, QByteArray("PUT"));
        QCOMPARE(requests[1].Body, QByteArray(R"({"id":9})"));
        QCOMPARE(requests[2].Method, QByteArray("PUT"));
        QVERIFY(requests[2].Body.isEmpty());
        QCOMPARE(requests[3].Method, QByteArray("DELETE"));
        QCOMPARE(requests[3].Body, QByteArray(R"({"id":9})"));
        QCOMPARE(requests[4].Method, QByteArray("DELETE"));
        QVERIFY(requests[4].Body.isEmpty());
        QCOMPARE(requests[5].Method, QByteArray("GET"));
        QCOMPARE(requests[5].Body, QByteArray(R"({"id":9})"));
        // Only Post adds the client key.
        for (qsizetype i = 1; i < requests.size(); ++i)
            QVERIFY(!requests[i].Body.contains("apikey"));
    }

    void getWithoutTheServiceKeyIsDropped()
    {
        // The answer has status 200 but no appkey, so the callback must not run even though Get
        // works on raw bytes.
        FServer->SetAnswer("/svc", 200, "plain bytes", "application/octet-stream");
        int calls = 0;
        QVERIFY(RunOnThread([&] {
            FRest->Get(FServer->Url("/svc"), nullptr, [&](const QByteArray &, int) { ++calls; });
        }));
        QCOMPARE(calls, 0);
        // Dropping the answer still costs exactly one request.
        QCOMPARE(FServer->RequestCount(), 1);
    }

    // Neither key shows up in the log or in an error, whatever happens.
    void keysStayOutOfLogsAndErrors()
    {
        QStringList log;
        gLog = &log;
        // Installed for the whole loop. The previous handler is put back after all three calls.
        const QtMessageHandler previous = qInstallMessageHandler(CaptureMessages);
        // Turns on every category that matches the pattern, debug messages included, so logging
        // that is normally off is checked as well.
        QLoggingCategory::setFilterRules(QStringLiteral("zentrik.*=true"));

        FServer->SetAnswer("/ok", 200, Answer({{"appkey", SERVICE_KEY}}));
        FServer->SetAnswer("/err", 500, Answer({{"appkey", SERVICE_KEY}}));
        QStringList errors;
        // Three cases: a normal answer, a 500 with the right key, and a port with no server.
        for (const QString &url : {FServer->Url("/ok"), FServer->Url("/err"),
                                   QStringLiteral("http://127.0.0.1:%1/x").arg(ClosedPort())}) {
            TJSONObject body{{"filters", "3"}};
            const TOutcome out = PostOnThread(*FRest, url, body);
            QVERIFY(out.Finished);
            errors << out.Error;
        }

        qInstallMessageHandler(previous);
        gLog = nullptr;
        // An empty rule string drops the rule set here.
        QLoggingCategory::setFilterRules(QString());

        // Something must have been logged. Otherwise the key checks below would pass on an empty
        // log.
        QVERIFY(!log.isEmpty());  // the failures were logged
        const QString all = log.join('\n') + errors.join('\n');
        // Compared without regard to case, so a key logged in upper case also fails the test.
        QVERIFY(!all.contains(CLIENT_KEY, Qt::CaseInsensitive));
        QVERIFY(!all.contains(SERVICE_KEY, Qt::CaseInsensitive));
    }

    void settingsComeFromTheirKeys()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("zentrik.ini");
        {
            // The scope ends before the second QSettings opens, so the values set here are written
            // to the file before they are read back.
            QSettings empty(path, QSettings::IniFormat);
            const TRestSettings none = TRestSettings::Read(empty);
            // An empty file gives all three fields as empty strings.
            QVERIFY(none.CatalogueUrl.isEmpty() && none.ClientKey.isEmpty() && none.ServiceKey.isEmpty());
            // All three values live under the firmware group, and Read must find them under these
            // exact names.
            empty.setValue("firmware/catalogueUrl", FServer->Url("/zentrik/getFirmwares/"));
            empty.setValue("firmware/clientKey", CLIENT_KEY);
            empty.setValue("firmware/serviceKey", SERVICE_KEY);
        }
        QSettings settings(path, QSettings::IniFormat);
        const TRestSettings read = TRestSettings::Read(settings);
        QCOMPARE(read.CatalogueUrl, FServer->Url("/zentrik/getFirmwares/"));
        QCOMPARE(read.ClientKey, CLIENT_KEY);
        QCOMPARE(read.ServiceKey, SERVICE_KEY);
    }

private:
    std::unique_ptr<TStandInHttpServer> FServer;
    std::unique_ptr<TFrmREST> FRest;
};

// Runs with a QCoreApplication: the client needs an event loop but no GUI.
QTEST_GUILESS_MAIN(TestFormREST)
#include "tst_formrest.moc"
