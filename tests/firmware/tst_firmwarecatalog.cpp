// The catalogue check against a stand-in catalogue on loopback, with a real
// database in a temporary work folder and a view that records what the
// firmware window would show.

#include "DiskFull.h"
#include "StandInHttpServer.h"
#include "StorageTestUtil.h"
#include "UFirmwareCatalog.h"
#include "UFirmwareView.h"
#include "UFormDatabase.h"
#include "UFormREST.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

// Lets TStandInRoute serve as a QTest data column and a QFETCH target, as in
// brokenImageTransferKeepsTheStoredOne_data.
Q_DECLARE_METATYPE(TStandInRoute)

namespace {

// Made-up keys of the settings' form; no real service uses them.
const QString CLIENT_KEY = QStringLiteral("3f6c1a52-7d0e-4b8a-9c21-5e4f0d9b7a13");
// Each catalogue answer in SetCatalogue carries this key as "appkey"; the "other service key" row
// sends CLIENT_KEY there instead, and the check treats that answer as not the catalogue's.
const QString SERVICE_KEY = QStringLiteral("c0ffee00-1234-4abc-8def-0a1b2c3d4e5f");
const QByteArray CATALOGUE_PATH = "/zentrik/getFirmwares/";
// Upper bound on one check in RunOnThread: 120000 ms, two minutes.
constexpr int THREAD_WAIT_MS = 120000;

// What the firmware window would show, in order.
class TRecordingView : public IFirmwareView
{
public:
    // Each memo line is kept twice: once in FMemo, which ClearMemo empties, and once in FEvents,
    // which also records each clear, so a test can see what was shown before a clear.
    void UpdateMemo(const QString &msg) override
    {
        // The check writes from its worker thread while the test thread reads, so every member is
        // touched only under FLock.
        QMutexLocker lock(&FLock);
        FMemo << msg;
        FEvents << QStringLiteral("memo ") + msg;
    }
    void ClearMemo() override
    {
        QMutexLocker lock(&FLock);
        FMemo.clear();
        FEvents << QStringLiteral("clear");
    }
    void ShowMessageFmw(const QString &msg) override
    {
        QMutexLocker lock(&FLock);
        FMessages << msg;
    }
    // Kept as 1 or 0 rather than a bool, so that -1 can still mean never called: catalogueAnswers
    // expects -1, and modelThreeWithoutImage expects 0.
    void SetRecordEnabled(bool enabled) override
    {
        QMutexLocker lock(&FLock);
        FRecord = enabled ? 1 : 0;
    }
    // Percentages and texts are kept as parallel lists, one entry per call.
    void ShowProgress(int percent, const QString &text) override
    {
        QMutexLocker lock(&FLock);
        FProgress << percent;
        FProgressTexts << text;
    }
    // Counted rather than flagged: downloadsEveryModelAndReportsModelThree expects 2 after
    // fetching two images, and a failed transfer expects 1.
    void ClearProgress() override
    {
        QMutexLocker lock(&FLock);
        ++FProgressCleared;
    }

    // Each getter returns a copy taken under the lock, so the caller holds a snapshot that later
    // calls from the worker cannot change.
    QStringList Memo() const { QMutexLocker lock(&FLock); return FMemo; }
    QStringList Events() const { QMutexLocker lock(&FLock); return FEvents; }
    QStringList Messages() const { QMutexLocker lock(&FLock); return FMessages; }
    int Record() const { QMutexLocker lock(&FLock); return FRecord; }
    QList<int> Progress() const { QMutexLocker lock(&FLock); return FProgress; }
    QStringList ProgressTexts() const { QMutexLocker lock(&FLock); return FProgressTexts; }
    int ProgressCleared() const { QMutexLocker lock(&FLock); return FProgressCleared; }

    // Brings the view back to its fresh state, including FRecord = -1, so that a second RunCheck
    // in one test is judged on its own output.
    void Reset()
    {
        QMutexLocker lock(&FLock);
        FMemo.clear();
        FEvents.clear();
        FMessages.clear();
        FProgress.clear();
        FProgressTexts.clear();
        FProgressCleared = 0;
        FRecord = -1;
    }

private:
    // Mutable so that the const getters can lock it.
    mutable QMutex FLock;
    QStringList FMemo;
    QStringList FEvents;
    QStringList FMessages;
    // Holds -1, 0 or 1.
    int FRecord = -1;  // -1: never set
    QList<int> FProgress;
    QStringList FProgressTexts;
    int FProgressCleared = 0;
};

// Runs fn on a new QThread and returns true if it ends within THREAD_WAIT_MS, or false on timeout;
// callers wrap the result in QVERIFY.
bool RunOnThread(std::function<void()> fn)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(fn)));
    thread->start();
    if (thread->wait(QDeadlineTimer(THREAD_WAIT_MS)))
        return true;
    // On timeout the thread object is released instead of destroyed, because Qt treats destroying
    // a QThread that is still running as an error.
    thread.release();
    return false;
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // A marker instead of an empty array, so that a QCOMPARE against the expected content fails
    // with a readable value when the file is absent.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below folder, as paths relative to it.
// Every file below folder, but the write-ahead log and its index that
// SQLite keeps beside the open database.
QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    // QDir::Hidden makes stray dot-files show up in the comparison too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = QDir(folder).relativeFilePath(it.next());
        // The -wal and -shm files exist only while a connection is open, so they would make the
        // lists depend on timing.
        if (!file.endsWith(QLatin1String(".s3db-wal")) && !file.endsWith(QLatin1String(".s3db-shm")))
            files << file;
    }
    // Sorted so the lists can be compared with fixed, sorted expectations.
    files.sort();
    return files;
}

} // namespace

class TestFirmwareCatalog : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        FWork = FDir->filePath("work");
        QVERIFY(QDir().mkpath(FWork));
        QString error;
        FDb = TDMdatabase::Create(FWork, &error);
        QVERIFY2(FDb, qPrintable(error));
        FDb->init();
        // TVerifyDb opens the same database file the check writes, for the assertions on
        // TabFirmwares.
        FCheck = std::make_unique<TVerifyDb>(FDb->DMdatabasePath());

        FServer = std::make_unique<TStandInHttpServer>();
        QVERIFY(FServer->Start());
        FSettingsPath = FDir->filePath("zentrik.ini");
        WriteSettings(FServer->Url(CATALOGUE_PATH), CLIENT_KEY, SERVICE_KEY);
        FRest = std::make_unique<TFrmREST>();
        // FView is a member rather than a pointer, so it is reset here instead of being rebuilt.
        FView.Reset();
    }

    void cleanup()
    {
        // The REST client and server go first, then the checker and the database, and the
        // temporary folder last, after everything that held its files is closed.
        FRest.reset();
        FServer.reset();
        FCheck.reset();
        FDb.reset();
        FDir.reset();
    }

    void downloadsEveryModelAndReportsModelThree()
    {
        SetImage("/img/esp5.bin", "model five image");
        // 300000 generated bytes, used below to check that a larger image arrives whole and
        // reports progress.
        SetImage("/img/esp3.bin", TStandInHttpServer::GeneratedBody(0, 300000));
        SetCatalogue({Entry(5, 12, "/img/esp5.bin", "2024-01-10"), Entry(3, 7, "/img/esp3.bin", "2024-05-01")});

        QVERIFY(RunCheck());

        // The memo has one OtherAvailable line for model 5, then model 3's version and date as the
        // last two lines.
        QCOMPARE(FView.Messages(), QStringList());
        // Model 3's version once, at the end; the other board's image in a line of its own.
        QCOMPARE(FView.Memo(), QStringList({ZCatalogTexts::OtherAvailable().arg(12).arg(5).arg("2024-01-10"),
                                            "Firmware: 7", "Data: 2024-05-01"}));
        // Recording is enabled because model 3 has an image.
        QCOMPARE(FView.Record(), 1);
        QCOMPARE(ReadFile(Firmware("esp5.bin")), QByteArray("model five image"));
        QCOMPARE(ReadFile(Firmware("esp3.bin")), TStandInHttpServer::GeneratedBody(0, 300000));
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList({"esp3.bin", "esp5.bin"}));

        const QList<QVariantList> rows = FirmwareRows();
        QCOMPARE(rows.size(), 2);
        // Rows come in catalogue order; Data holds the entry as ExpectedData writes it, and
        // filepath holds only the file name.
        QCOMPARE(rows[0], QVariantList({5, 12, ExpectedData(5, 12, "/img/esp5.bin", "2024-01-10"), "esp5.bin"}));
        QCOMPARE(rows[1], QVariantList({3, 7, ExpectedData(3, 7, "/img/esp3.bin", "2024-05-01"), "esp3.bin"}));

        // The catalogue request: its body exactly, and the image downloads'
        // headers.
        const QList<TStandInRequest> catalogue = FServer->RequestsTo(CATALOGUE_PATH);
        QCOMPARE(catalogue.size(), 1);
        QCOMPARE(catalogue[0].Method, QByteArray("POST"));
        // Compared as exact text, so the member order, the compact form and the "3" filter are all
        // fixed.
        QCOMPARE(QString::fromUtf8(catalogue[0].Body), "{\"filters\":\"3\",\"apikey\":\"" + CLIENT_KEY + "\"}");
        const QList<TStandInRequest> image = FServer->RequestsTo("/img/esp3.bin");
        QCOMPARE(image.size(), 1);
        QCOMPARE(image[0].Method, QByteArray("GET"));
        QCOMPARE(image[0].Headers.value("accept"), QByteArray("text/html, application/xhtml+xml, */*"));
        QCOMPARE(image[0].Headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(image[0].Headers.value("user-agent"), QByteArray("Zentrik Client 1.0"));
        // The client key goes only in the catalogue request body, never in an image request.
        QVERIFY(!image[0].Body.contains(CLIENT_KEY.toUtf8()));

        // Progress reached 100, labelled with the file name.
        QVERIFY(FView.Progress().contains(100));
        QVERIFY(FView.ProgressTexts().contains("esp3.bin"));
        QCOMPARE(FView.ProgressCleared(), 2);
    }

    void secondCheckRewritesTheSameRows()
    {
        SetImage("/img/esp5.bin", "five v1");
        SetImage("/img/esp3.bin", "three v1");
        SetCatalogue({Entry(5, 1, "/img/esp5.bin", "d1"), Entry(3, 1, "/img/esp3.bin", "d1")});
        QVERIFY(RunCheck());
        // The row IDs after the first check, to show that the second check updates those rows in
        // place instead of inserting new ones.
        const QVariantList ids = FCheck->Column("SELECT ID FROM TabFirmwares ORDER BY ID");

        SetImage("/img/esp5.bin", "five v2");
        SetImage("/img/esp3.bin", "three v2");
        SetCatalogue({Entry(5, 2, "/img/esp5.bin", "d2"), Entry(3, 2, "/img/esp3.bin", "d2")});
        FView.Reset();
        QVERIFY(RunCheck());

        QCOMPARE(FCheck->Column("SELECT ID FROM TabFirmwares ORDER BY ID"), ids);
        QCOMPARE(FCheck->Column("SELECT Version FROM TabFirmwares ORDER BY ID"), QVariantList({2, 2}));
        QCOMPARE(ReadFile(Firmware("esp5.bin")), QByteArray("five v2"));
        QCOMPARE(ReadFile(Firmware("esp3.bin")), QByteArray("three v2"));
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList({"esp3.bin", "esp5.bin"}));
        QCOMPARE(FView.Memo(),
                 QStringList({ZCatalogTexts::OtherAvailable().arg(2).arg(5).arg("d2"), "Firmware: 2", "Data: d2"}));
        // The image is fetched again on each check: two requests after two checks.
        QCOMPARE(FServer->RequestsTo("/img/esp3.bin").size(), 2);
    }

    void elementsThatAreNotObjectsAreSkipped()
    {
        SetImage("/img/esp3.bin", "three");
        // A string, a number, a null and an array in front of the one real entry: each is passed
        // over without a message or a row.
        SetCatalogue({QJsonValue("esp3.bin"), QJsonValue(42), QJsonValue(), QJsonArray{1},
                      Entry(3, 4, "/img/esp3.bin", "d4")});

        QVERIFY(RunCheck());

        QCOMPARE(FView.Messages(), QStringList());
        QCOMPARE(FView.Memo(), QStringList({"Firmware: 4", "Data: d4"}));
        QCOMPARE(FCheck->Column("SELECT Model FROM TabFirmwares"), QVariantList({3}));
    }

    void catalogueAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("message");
        QTest::addColumn<int>("unexpected");  // the status the log tells, -1: no such line

        // The server's address is known only once the test runs.
        const QJsonArray list{QJsonObject{{"brd_model", 3}, {"fmw_version", 1},
                                          {"fmw_file", "@SERVER@/img/esp3.bin"}, {"fmw_date", "d1"}}};
        // A catalogue without "firmwares" counts as a communication error.
        QTest::newRow("no firmwares member") << 200 << Json({{"appkey", SERVICE_KEY}}) << false << true << -1;
        QTest::newRow("firmwares not an array")
            << 200 << Json({{"appkey", SERVICE_KEY}, {"firmwares", QJsonObject{}}}) << false << true << -1;
        // A null list is not an error: it leaves the EmptyList note and no message.
        QTest::newRow("firmwares null")
            << 200 << Json({{"appkey", SERVICE_KEY}, {"firmwares", QJsonValue()}}) << false << false << -1;
        // A 500 status gives CommError, unlike 404, which gives the unexpected-answer note below.
        QTest::newRow("status 500") << 500 << Json({{"appkey", SERVICE_KEY}, {"firmwares", list}}) << false << true
                                    << -1;
        QTest::newRow("answer cut off")
            << 200 << Json({{"appkey", SERVICE_KEY}, {"firmwares", list}}) << true << true << -1;
        // Answers that are not the catalogue's: the log says so, with the
        // status and nothing of the body.
        QTest::newRow("status 404 with the key")
            << 404 << Json({{"appkey", SERVICE_KEY}, {"firmwares", list}}) << false << false << 404;
        QTest::newRow("other service key")
            << 200 << Json({{"appkey", CLIENT_KEY}, {"firmwares", list}}) << false << false << 200;
        QTest::newRow("not json") << 200 << QByteArray("<html>maintenance</html>") << false << false << 200;
        QTest::newRow("404 page") << 404 << QByteArray("<html>not found</html>") << false << false << 404;
    }

    void catalogueAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, cut);
        QFETCH(bool, message);
        QFETCH(int, unexpected);
        TStandInRoute route;
        route.Status = status;
        // The placeholder is replaced before CutAfter is taken, so the cut point uses the final
        // length.
        route.Body = body.replace("@SERVER@", FServer->Url("").toUtf8());
        // Half of the final body: a 120-byte answer would be cut after 60 bytes.
        route.CutAfter = cut ? body.size() / 2 : -1;
        FServer->SetRoute(CATALOGUE_PATH, route);
        SetImage("/img/esp3.bin", "three");

        QVERIFY(RunCheck());

        // Whatever the answer, no image is requested, no row is written and recording is never
        // touched.
        QCOMPARE(FView.Messages(), message ? QStringList({ZCatalogTexts::CommError()}) : QStringList());
        QStringList memo;
        if (unexpected >= 0)
            memo << ZCatalogTexts::UnexpectedAnswer().arg(unexpected).arg(QDir::toNativeSeparators(FSettingsPath));
        else if (QTest::currentDataTag() == QLatin1String("firmwares null"))
            memo << ZCatalogTexts::EmptyList();
        QCOMPARE(FView.Memo(), memo);
        QCOMPARE(FView.Record(), -1);
        QCOMPARE(FServer->RequestsTo("/img/esp3.bin").size(), 0);
        QCOMPARE(FCheck->Scalar("SELECT COUNT(*) FROM TabFirmwares").toInt(), 0);
    }

    // Status other than 200 for an image: nothing changes for that model,
    // no message, and the next entries still come.
    void refusedImageKeepsTheStoredOne()
    {
        SetImage("/img/esp3.bin", "three v1");
        SetImage("/img/esp5.bin", "five v1");
        SetCatalogue({Entry(3, 1, "/img/esp3.bin", "d1"), Entry(5, 1, "/img/esp5.bin", "d1")});
        QVERIFY(RunCheck());
        const QList<QVariantList> before = FirmwareRows();

        // Model 3's image now answers 404, while model 5 gets a new image.
        FServer->SetAnswer("/img/esp3.bin", 404, "<html>gone</html>", "text/html");
        SetImage("/img/esp5.bin", "five v2");
        SetCatalogue({Entry(3, 2, "/img/esp3.bin", "d2"), Entry(5, 2, "/img/esp5.bin", "d2")});
        FView.Reset();
        QVERIFY(RunCheck());

        QCOMPARE(FView.Messages(), QStringList());
        QCOMPARE(ReadFile(Firmware("esp3.bin")), QByteArray("three v1"));
        // Model 3 comes first in the catalogue, so row 0 is its row, unchanged.
        QCOMPARE(FirmwareRows().value(0), before.value(0));  // model 3 as it was
        QCOMPARE(ReadFile(Firmware("esp5.bin")), QByteArray("five v2"));
        // Row 1 is model 5, and its Version column now holds 2.
        QCOMPARE(FirmwareRows().value(1).value(1).toInt(), 2);
        // The refusal names the file and the status; the closing lines report model 3's stored
        // version 1 and date d1, not the catalogue's 2.
        QCOMPARE(FView.Memo(), QStringList({ZCatalogTexts::NotDelivered().arg("esp3.bin").arg(404),
                                            ZCatalogTexts::OtherAvailable().arg(2).arg(5).arg("d2"), "Firmware: 1",
                                            "Data: d1"}));
        QCOMPARE(FView.Record(), 1);
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList({"esp3.bin", "esp5.bin"}));
    }

    void imageThatCannotBeWrittenKeepsTheStoredOne_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        // 0x7E000 - 0x01000 = 0x7D000, which is 512000 bytes: exactly the room that the test's
        // comment describes.
        const qint64 room = 0x7E000 - 0x01000;
        QTest::newRow("filling the room to 0x7E000") << room << true;
        // 512001 bytes is one over the room and is refused.
        QTest::newRow("one byte more") << room + 1 << false;
        QTest::newRow("4 MiB") << (qint64(4) << 20) << false;
        // 1 << 34 is 17179869184 bytes.
        QTest::newRow("16 GiB") << (qint64(1) << 34) << false;
    }

    // Model 3's image is written from 0x01000 up to the blank sector at
    // 0x7E000: a larger one is not downloaded at all, the log names it and
    // the limit, the stored image and its row stay (so "Gravar firmware"
    // still writes the one that fits), and the check goes on.
    void imageThatCannotBeWrittenKeepsTheStoredOne()
    {
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        SetImage("/img/esp3.bin", "three v1");
        SetImage("/img/esp5.bin", "five v1");
        SetCatalogue({Entry(3, 1, "/img/esp3.bin", "d1"), Entry(5, 1, "/img/esp5.bin", "d1")});
        QVERIFY(RunCheck());
        const QList<QVariantList> before = FirmwareRows();

        // A generated body of the data row's size, so no such buffer is built in the test.
        TStandInRoute image;
        image.ContentType = "application/octet-stream";
        image.GeneratedSize = size;
        FServer->SetRoute("/img/esp3.bin", image);
        SetImage("/img/esp5.bin", "five v2");
        SetCatalogue({Entry(3, 2, "/img/esp3.bin", "d2"), Entry(5, 2, "/img/esp5.bin", "d2")});
        FView.Reset();
        QVERIFY(RunCheck());

        QCOMPARE(FView.Messages(), QStringList());
        QCOMPARE(ReadFile(Firmware("esp5.bin")), QByteArray("five v2"));
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList({"esp3.bin", "esp5.bin"}));
        const QString other = ZCatalogTexts::OtherAvailable().arg(2).arg(5).arg("d2");
        if (taken) {
            // An image exactly the size of the room is stored whole and reported as version 2.
            QCOMPARE(QFileInfo(Firmware("esp3.bin")).size(), size);
            QCOMPARE(FView.Memo(), QStringList({other, "Firmware: 2", "Data: d2"}));
            return;
        }
        QCOMPARE(ReadFile(Firmware("esp3.bin")), QByteArray("three v1"));
        QCOMPARE(FirmwareRows().value(0), before.value(0));
        // TooLarge carries the name, the offered size and the limit 0x7D000, which is 512000.
        QCOMPARE(FView.Memo(), QStringList({ZCatalogTexts::TooLarge().arg("esp3.bin").arg(size).arg(0x7D000), other,
                                            "Firmware: 1", "Data: d1"}));
        QCOMPARE(FView.Record(), 1);
    }

    void reservedNamesKeepTheSdkImages_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("boot loader") << "boot_v1.7.bin";
        QTest::newRow("init data") << "esp_init_data_default.bin";
        QTest::newRow("blank sector") << "blank.bin";
        QTest::newRow("other case") << "Boot_V1.7.BIN";
    }

    // The SDK's images live in the firmware folder beside the downloaded
    // ones: an entry with one of their names is refused, not stored.
    void reservedNamesKeepTheSdkImages()
    {
        QFETCH(QString, name);
        // The SDK images are written into the firmware folder first, so any overwrite would show
        // in their content.
        const QStringList sdk{"blank.bin", "boot_v1.7.bin", "esp_init_data_default.bin"};
        for (const QString &file : sdk)
            QVERIFY(WriteFile(Firmware(file), "sdk " + file.toUtf8()));
        TStandInRoute any;
        any.Body = "not an sdk image";
        any.ContentType = "application/octet-stream";
        // Every other path answers with a plain image, so if a reserved name were not refused, its
        // download would succeed and overwrite an SDK file.
        FServer->SetFallback(any);
        SetImage("/img/esp3.bin", "three");
        // The reserved name comes twice, under two paths and for models 3 and 4, and both entries
        // are refused; the "other case" row shows that the match ignores letter case.
        SetCatalogue({Entry(3, 9, "/img/" + name, "d9"), Entry(4, 9, "/sdk/" + name, "d9"),
                      Entry(3, 1, "/img/esp3.bin", "d1")});

        QVERIFY(RunCheck());

        for (const QString &file : sdk)
            QCOMPARE(ReadFile(Firmware(file)), "sdk " + file.toUtf8());
        QStringList files = QStringList(sdk) << "esp3.bin";
        files.sort();
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), files);
        QCOMPARE(FCheck->Column("SELECT filepath FROM TabFirmwares"), QVariantList({"esp3.bin"}));
        QCOMPARE(FView.Memo(), QStringList({ZCatalogTexts::ReservedName().arg(name), ZCatalogTexts::ReservedName().arg(name),
                                            "Firmware: 1", "Data: d1"}));
        // The refusal comes before any request to that path.
        QCOMPARE(FServer->RequestsTo(("/img/" + name).toUtf8()).size(), 0);
    }

    void brokenImageTransferKeepsTheStoredOne_data()
    {
        QTest::addColumn<TStandInRoute>("route");
        TStandInRoute route;
        // 400000 generated bytes, with the connection cut after 200000.
        route.GeneratedSize = 400000;
        route.ContentType = "application/octet-stream";
        route.CutAfter = 200000;
        QTest::newRow("connection cut") << route;
        // Without a length a cut cannot be told from the end: such an
        // answer is never taken, cut or whole.
        route.Chunked = true;
        QTest::newRow("chunked, connection cut") << route;
        // Chunked and complete, yet refused all the same.
        route.CutAfter = -1;
        QTest::newRow("chunked, whole") << route;
        route.Chunked = false;
        // Sending stops after 200000 bytes with the connection held open; TransferMs below makes
        // this row fail within a second.
        route.StallAfter = 200000;
        QTest::newRow("transfer stalls") << route;
        // No length and no end: refused before the disk fills.
        TStandInRoute huge;
        huge.ContentType = "application/octet-stream";
        // 1 << 34 bytes, sent chunked with no length.
        huge.GeneratedSize = qint64(1) << 34;
        huge.Chunked = true;
        QTest::newRow("endless chunked image") << huge;
    }

    // A failed transfer ends the check with the message; the stored image,
    // its row and the later entries stay as they were.
    void brokenImageTransferKeepsTheStoredOne()
    {
        QFETCH(TStandInRoute, route);
        SetImage("/img/esp3.bin", "three v1");
        SetImage("/img/esp5.bin", "five v1");
        SetCatalogue({Entry(3, 1, "/img/esp3.bin", "d1"), Entry(5, 1, "/img/esp5.bin", "d1")});
        QVERIFY(RunCheck());
        const QList<QVariantList> before = FirmwareRows();

        FServer->SetRoute("/img/esp3.bin", route);
        SetImage("/img/esp5.bin", "five v2");
        SetCatalogue({Entry(3, 2, "/img/esp3.bin", "d2"), Entry(5, 2, "/img/esp5.bin", "d2")});
        FView.Reset();
        TDownloadTimeouts timeouts;
        // Bounds a stalled transfer at 1000 ms, so the "transfer stalls" row ends quickly.
        timeouts.TransferMs = 1000;
        QVERIFY(RunCheck(timeouts));

        // The failure ends the check with CommError, so model 5 is not fetched again and keeps
        // "five v1".
        QCOMPARE(FView.Messages(), QStringList({ZCatalogTexts::CommError()}));
        QCOMPARE(ReadFile(Firmware("esp3.bin")), QByteArray("three v1"));
        QCOMPARE(ReadFile(Firmware("esp5.bin")), QByteArray("five v1"));
        QCOMPARE(FirmwareRows(), before);
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList({"esp3.bin", "esp5.bin"}));
        // One request, from the first check alone.
        QCOMPARE(FServer->RequestsTo("/img/esp5.bin").size(), 1);  // only the first check's
        // Progress is cleared once, for the transfer that failed.
        QCOMPARE(FView.ProgressCleared(), 1);
    }

    // The disk fills up during a download: the check ends with its message,
    // the memo names the file that could not be written, and the stored
    // image, its row and the folder stay as they were.
    void fullDiskKeepsTheStoredImage()
    {
        SetImage("/img/esp3.bin", "three v1");
        SetCatalogue({Entry(3, 1, "/img/esp3.bin", "d1")});
        QVERIFY(RunCheck());
        const QList<QVariantList> before = FirmwareRows();

        TStandInRoute image;
        image.GeneratedSize = 400000;
        image.ContentType = "application/octet-stream";
        FServer->SetRoute("/img/esp3.bin", image);
        SetCatalogue({Entry(3, 2, "/img/esp3.bin", "d2")});
        FView.Reset();
        {
            // TDiskFull lives only inside this block, so the disk has room again for the checks
            // that follow.
            const TDiskFull full(200000); // room for half the image
            QVERIFY(RunCheck());
        }

        QCOMPARE(FView.Messages(), QStringList({ZCatalogTexts::CommError()}));
        const QString notWritten = ZCatalogTexts::FileNotWritten().arg(QDir::toNativeSeparators(Firmware("esp3.bin")));
        // On failure the whole memo is printed to show which lines were there.
        QVERIFY2(FView.Memo().contains(notWritten), qPrintable(FView.Memo().join('\n')));
        QCOMPARE(ReadFile(Firmware("esp3.bin")), QByteArray("three v1"));
        QCOMPARE(FirmwareRows(), before);
        // No partial file is left in the folder.
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList({"esp3.bin"}));
    }

    void hostileNamesStayInTheFirmwareFolder_data()
    {
        QTest::addColumn<QString>("path");
        // Paths are given as they appear in the URL; the stored name is after percent-decoding, as
        // "esp%20v2.bin" becomes "esp v2.bin".
        QTest::addColumn<QString>("stored");  // empty: refused with a log line

        // A literal "/" or ".." only makes more path segments: the last one
        // is the name.
        QTest::newRow("../x.bin") << "/img/../x.bin" << "x.bin";
        QTest::newRow("a/b.bin") << "/img/a/b.bin" << "b.bin";
        // The last segment is "..", "." or empty: there is no usable name, so the entry is
        // refused.
        QTest::newRow("..") << "/img/.." << "";
        QTest::newRow(".") << "/img/." << "";
        QTest::newRow("empty") << "/img/" << "";
        // Encoded separators, dots, drive colons and control characters stay inside one segment
        // after decoding, and the decoded name is refused.
        QTest::newRow("%2e%2e%2fx.bin") << "/img/%2e%2e%2fx.bin" << "";
        QTest::newRow("%2E%2E") << "/img/%2E%2E" << "";
        QTest::newRow("a%2Fb.bin") << "/img/a%2Fb.bin" << "";
        QTest::newRow("..%5Cx.bin") << "/img/..%5Cx.bin" << "";
        QTest::newRow("C%3Ax.bin") << "/img/C%3Ax.bin" << "";
        QTest::newRow("control character") << "/img/x%0A.bin" << "";
        QTest::newRow("device name") << "/img/NUL.bin" << "";
        QTest::newRow("encoded but plain") << "/img/esp%20v2.bin" << "esp v2.bin";
    }

    void hostileNamesStayInTheFirmwareFolder()
    {
        QFETCH(QString, path);
        QFETCH(QString, stored);
        TStandInRoute any;
        any.Body = "image";
        any.ContentType = "application/octet-stream";
        FServer->SetFallback(any);
        SetImage("/img/esp3.bin", "three");
        SetCatalogue({Entry(9, 1, path, "d1"), Entry(3, 1, "/img/esp3.bin", "d1")});

        QVERIFY(RunCheck());

        QCOMPARE(FView.Messages(), QStringList());
        // The whole work folder must hold only the database and the images, so no name escaped
        // into a sibling folder.
        QStringList expected{"Data/ZentrikData.s3db", "Firmwares/esp3.bin"};
        if (!stored.isEmpty())
            expected << "Firmwares/" + stored;
        expected.sort();
        QCOMPARE(FilesBelow(FWork), expected);
        // Nothing beside the work folder either.
        QStringList everything{"zentrik.ini"};
        for (const QString &f : expected)
            everything << "work/" + f;
        everything.sort();
        QCOMPARE(FilesBelow(FDir->path()), everything);
        const QStringList memo = FView.Memo();
        // The refusal note is matched by InvalidFileName's text up to its first '%', so the
        // substituted name does not matter; "Bad name %1" would give the prefix "Bad name ".
        const QString refusal = QStringLiteral("memo ") + ZCatalogTexts::InvalidFileName().section('%', 0, 0);
        // A refusal must be the very first event, ahead of any clear.
        QCOMPARE(FView.Events().value(0).startsWith(refusal), stored.isEmpty());
        // The note is still in the log when the check has ended.
        QCOMPARE(("memo " + memo.value(0)).startsWith(refusal), stored.isEmpty());
        if (stored.isEmpty()) {
            QCOMPARE(FCheck->Scalar("SELECT COUNT(*) FROM TabFirmwares WHERE Model = 9").toInt(), 0);
        } else {
            QCOMPARE(FCheck->Scalar("SELECT filepath FROM TabFirmwares WHERE Model = 9").toString(), stored);
        }
        // Whatever came before, model 3's version and date close the memo.
        QCOMPARE(memo.mid(memo.size() - 2), QStringList({"Firmware: 1", "Data: d1"}));
    }

    void otherSchemesAreNotFetched()
    {
        const QString local = FDir->filePath("secret.txt");
        QVERIFY(WriteFile(local, "not for the catalogue"));
        SetCatalogue({Entry(9, 1, QUrl::fromLocalFile(local).toString(), "d1", false)});

        QVERIFY(RunCheck());

        QCOMPARE(FView.Messages(), QStringList());
        QCOMPARE(FView.Memo().size(), 1);
        // Only the first 30 characters of InvalidUrl are compared, leaving out whatever is filled
        // in later in the text.
        QVERIFY(FView.Memo().value(0).startsWith(ZCatalogTexts::InvalidUrl().left(30)));
        // Nothing was copied from the local file.
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList());
    }

    void plainFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("image") << "esp8266_v7.bin" << true;
        QTest::newRow("accented") << "versão 2.bin" << true;
        QTest::newRow("dots inside") << "a..b.bin" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b.bin" << false;
        QTest::newRow("backslash") << "a\\b.bin" << false;
        QTest::newRow("drive") << "C:x.bin" << false;
        QTest::newRow("tab") << "a\tb.bin" << false;
        QTest::newRow("trailing dot") << "x.bin." << false;
        QTest::newRow("device") << "com1.bin" << false;
        // 256 characters is refused.
        QTest::newRow("too long") << QString(256, 'a') << false;
        // A name with "~" in the short-name form is refused.
        QTest::newRow("Windows short name") << "BOOT_V~1.BIN" << false;
    }

    void plainFileNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        // The name rule is checked directly on the static method, without a server or a database.
        QCOMPARE(TFirmwareCatalog::IsPlainFileName(name), plain);
    }

    void missingSettingsSendNothing_data()
    {
        // 0, 1 or 2 picks the catalogue URL, the client key or the service key to leave empty; key
        // is the name the memo must cite.
        QTest::addColumn<int>("blank");  // which setting is left empty
        QTest::addColumn<QString>("key");
        QTest::newRow("catalogue URL") << 0 << TRestSettings::CatalogueUrlKey;
        QTest::newRow("client key") << 1 << TRestSettings::ClientKeyKey;
        QTest::newRow("service key") << 2 << TRestSettings::ServiceKeyKey;
    }

    void missingSettingsSendNothing()
    {
        QFETCH(int, blank);
        QFETCH(QString, key);
        // Overwrites the complete settings that init wrote, with one value left empty.
        WriteSettings(blank == 0 ? QString() : FServer->Url(CATALOGUE_PATH), blank == 1 ? QString() : CLIENT_KEY,
                      blank == 2 ? QString() : SERVICE_KEY);
        SetCatalogue({Entry(3, 1, "/img/esp3.bin", "d1")});

        QVERIFY(RunCheck());

        // Any empty setting stops the check before a single request is sent.
        QCOMPARE(FServer->RequestCount(), 0);
        QCOMPARE(FView.Messages(), QStringList());
        const QStringList memo = FView.Memo();
        QCOMPARE(memo.size(), 1);
        QVERIFY2(memo[0].contains(key), qPrintable(memo[0]));
        QVERIFY2(memo[0].contains(QDir::toNativeSeparators(FSettingsPath)), qPrintable(memo[0]));
        // The note cites the key's name and the settings path, but neither key value.
        QVERIFY(!memo[0].contains(CLIENT_KEY) && !memo[0].contains(SERVICE_KEY));
    }

    // The first download of model 3 failed: its row exists without Data.
    void modelThreeWithoutImage()
    {
        // The first check ever gets a 404 for model 3's image.
        FServer->SetAnswer("/img/esp3.bin", 404, "not here", "text/plain");
        SetCatalogue({Entry(3, 1, "/img/esp3.bin", "d1")});

        QVERIFY(RunCheck());

        QCOMPARE(FView.Messages(), QStringList());
        QCOMPARE(FView.Memo(), QStringList({ZCatalogTexts::NotDelivered().arg("esp3.bin").arg(404), ZCatalogTexts::NoFirmware()}));
        // Recording is disabled because model 3 has no stored image.
        QCOMPARE(FView.Record(), 0);
        const QList<QVariantList> rows = FirmwareRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value(0).toInt(), 3);
        // The row holds only the model; Version, Data and filepath stay null.
        QVERIFY(rows[0].value(1).isNull() && rows[0].value(2).isNull() && rows[0].value(3).isNull());
        QCOMPARE(FilesBelow(FDb->WorkDirFirmwares()), QStringList());
    }

private:
    void WriteSettings(const QString &url, const QString &clientKey, const QString &serviceKey)
    {
        // QSettings writes the file when it goes out of scope, so the next RunCheck reads these
        // values.
        QSettings settings(FSettingsPath, QSettings::IniFormat);
        settings.setValue(TRestSettings::CatalogueUrlKey, url);
        settings.setValue(TRestSettings::ClientKeyKey, clientKey);
        settings.setValue(TRestSettings::ServiceKeyKey, serviceKey);
    }

    // Runs one check on a worker thread, as the firmware window does, with
    // the settings as the settings file has them.
    bool RunCheck(const TDownloadTimeouts &timeouts = {})
    {
        // The settings are read again on every check, so a WriteSettings call earlier in a test
        // takes effect.
        const QSettings settings(FSettingsPath, QSettings::IniFormat);
        // The check is built on the test thread and only Run executes on the worker, as in the
        // firmware window.
        TFirmwareCatalog check(*FRest, *FDb, TRestSettings::Read(settings), FView, FSettingsPath);
        check.SetDownloadTimeouts(timeouts);
        // Captures check by reference; RunOnThread waits for the thread to end before check goes
        // out of scope.
        return RunOnThread([&] { check.Run(); });
    }

    QJsonObject Entry(int model, int version, const QString &path, const QString &date, bool onServer = true) const
    {
        return QJsonObject{{"brd_model", model},
                           {"fmw_version", version},
                           {"fmw_file", onServer ? FServer->Url(path) : path},
                           {"fmw_date", date}};
    }

    QString ExpectedData(int model, int version, const QString &path, const QString &date) const
    {
        // The literal text expected in the Data column, with its members in this order and no
        // spaces.
        return QStringLiteral("{\"brd_model\":%1,\"fmw_version\":%2,\"fmw_file\":\"%3\",\"fmw_date\":\"%4\"}")
            .arg(model)
            .arg(version)
            .arg(FServer->Url(path), date);
    }

    static QByteArray Json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    void SetCatalogue(const QList<QJsonValue> &entries)
    {
        QJsonArray list;
        for (const QJsonValue &e : entries)
            list.append(e);
        // Every catalogue answer has status 200 and carries SERVICE_KEY as appkey; the entries are
        // QJsonValues, so tests can pass elements that are not objects.
        FServer->SetAnswer(CATALOGUE_PATH, 200, Json({{"appkey", SERVICE_KEY}, {"firmwares", list}}));
    }

    void SetImage(const QByteArray &path, const QByteArray &content)
    {
        // A plain 200 answer with the given bytes as an image.
        FServer->SetAnswer(path, 200, content, "application/octet-stream");
    }

    // Full path of a file in the database's firmware folder.
    QString Firmware(const QString &name) const { return QDir(FDb->WorkDirFirmwares()).filePath(name); }

    // Model, Version, Data, filepath of every row, in the order they were made.
    QList<QVariantList> FirmwareRows() const
    {
        return FCheck->Rows("SELECT Model, Version, Data, filepath FROM TabFirmwares ORDER BY ID");
    }

    // The temporary root: it holds the settings file and the work folder, and removes both when
    // reset.
    std::unique_ptr<QTemporaryDir> FDir;
    QString FWork;
    QString FSettingsPath;
    std::unique_ptr<TDMdatabase> FDb;
    std::unique_ptr<TVerifyDb> FCheck;
    std::unique_ptr<TStandInHttpServer> FServer;
    std::unique_ptr<TFrmREST> FRest;
    // Shared by every check in a test; it is reset in init and before each second check.
    TRecordingView FView;
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestFirmwareCatalog)
#include "tst_firmwarecatalog.moc"
