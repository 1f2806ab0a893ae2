// The labs' data against what a hostile tester tries: a write failing
// between the statements of one action, a database locked by another
// connection (mid-session and at the start), a damaged or newer database.
// Headless, through the form class, on real SQLite files.

#include "FormFixture.h"
#include "StorageTestUtil.h"

#include "UDBActions.h"
#include "UFDQuery.h"
#include "UStartup.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

const QString Injected = QStringLiteral("falha simulada");

// Every row of the lab tables: what an action may change.
QList<QVariantList> LabRows(const QString &file)
{
    TVerifyDb check(file);
    QList<QVariantList> rows = check.Rows(QStringLiteral("SELECT * FROM TabLabFiles ORDER BY ID"));
    rows << QVariantList{QStringLiteral("--")};
    rows << check.Rows(QStringLiteral("SELECT * FROM TabEventos ORDER BY ID"));
    return rows;
}

// A timer on the UI thread that keeps the largest gap between its ticks.
class THeartbeat : public QObject
{
public:
    THeartbeat()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(5);
        connect(&FTimer, &QTimer::timeout, this, [this] {
            FMaxGap = std::max(FMaxGap, FSince.restart());
        });
        FSince.start();
        FTimer.start();
    }
    qint64 MaxGap() const { return std::max(FMaxGap, FSince.elapsed()); }

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    qint64 FMaxGap = 0;
};

struct TSafetyFixture : TFormFixture {
    QString DatabaseFile() const { return Dir.filePath(QStringLiteral("Data/ZentrikData.s3db")); }

    // The messages shown since the last call, each accepted.
    QStringList TakeMessages()
    {
        QCoreApplication::processEvents(); // messages are queued to the event loop
        QStringList texts;
        while (!Form->MessageText().isEmpty()) {
            texts << Form->MessageText();
            Form->MessageAccepted();
        }
        return texts;
    }

    // Closes the database the fixture opened, lets prepare change the file,
    // and opens it again as the program does (after the first frame).
    bool ReopenAsTheProgramDoes(const std::function<void()> &prepare)
    {
        Form->SetDatabase(nullptr);
        Database.reset();
        prepare();
        Form->SetDatabasePending();
        Form->FormShow();
        bool handed = false;
        OpenDatabaseAfterFirstFrame(nullptr, *Form, Dir.path(), [this, &handed](std::unique_ptr<TDMdatabase> db) {
            Database = std::move(db);
            handed = true;
        });
        return QTest::qWaitFor([&] { return handed; }, 5000);
    }
};

} // namespace

class TstLabDataSafety : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SetStatementFault({}); }

    void everyActionIsWholeOrNone_data();
    void everyActionIsWholeOrNone();
    void deletingAFileDeletesItsEvents();
    void lockedDatabaseNeverHoldsTheWindow();
    void lockAtStartIsTakenUpWhenItGoes();
    void damagedDatabaseSaveSaysWhy();
    void newerDatabaseRefusesWritesWithTheReason();
};

void TstLabDataSafety::everyActionIsWholeOrNone_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("add event") << QStringLiteral("add event");
    QTest::newRow("add file") << QStringLiteral("add file");
    QTest::newRow("delete event, renumber") << QStringLiteral("delete event");
    QTest::newRow("delete file with its events") << QStringLiteral("delete file");
}

// A write that fails at any statement of a user action (the count of
// events, an insert, a delete, the renumbering, the commit) leaves the
// database as it was before the action, and says why; with no failure the
// action is stored whole.
void TstLabDataSafety::everyActionIsWholeOrNone()
{
    QFETCH(QString, action);
    TSafetyFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_LED));
    const int file = f.CreateFile(QStringLiteral("Semáforo"));
    QVERIFY(file > 0);
    QVERIFY(f.OpenFile(0));
    for (int i = 0; i < 3; ++i)
        f.Form->BtEvtAddClick();
    QCOMPARE(f.Form->LVEvents->Count(), 3);
    const int middle = f.Form->LVEvents->Item(1).tag;
    if (action == QLatin1String("add file") || action == QLatin1String("delete file"))
        QVERIFY(f.EnterLab(LAB_LED));
    f.TakeMessages();

    const auto act = [&] {
        if (action == QLatin1String("add event"))
            f.Form->BtEvtAddClick();
        else if (action == QLatin1String("add file"))
            f.CreateFile(QStringLiteral("Buzina"));
        else if (action == QLatin1String("delete event"))
            f.Form->DeleteEvent(middle);
        else
            f.Form->LVLabFilesDeleteItem(file);
    };

    // What the database holds once the action is stored whole ("" when it
    // does, else what is wrong).
    const auto whole = [&]() -> QString {
        TVerifyDb check(f.DatabaseFile());
        const QString events = QStringLiteral("SELECT * FROM TabEventos WHERE IDArquivo = ? ORDER BY ID");
        if (action == QLatin1String("add event")) {
            const auto rows = check.Rows(events, {file});
            if (rows.size() != 4)
                return QStringLiteral("%1 events").arg(rows.size());
            for (const QVariant &value : rows.last())
                if (value.isNull())
                    return QStringLiteral("the new event has a NULL column");
            return rows.last().at(2).toInt() == 4 ? QString() : QStringLiteral("wrong EvtOrder");
        }
        if (action == QLatin1String("add file")) {
            return check.Rows(QStringLiteral("SELECT Tipo, Nome FROM TabLabFiles ORDER BY ID"))
                    == QList<QVariantList>{{6, QStringLiteral("Semáforo")}, {6, QStringLiteral("Buzina")}}
                ? QString()
                : QStringLiteral("the files are not the two expected");
        }
        if (action == QLatin1String("delete event")) {
            const auto rows = check.Rows(events, {file});
            if (rows.size() != 2)
                return QStringLiteral("%1 events").arg(rows.size());
            if (rows[0][0].toInt() == middle || rows[1][0].toInt() == middle)
                return QStringLiteral("the deleted event is there");
            return rows[0][2].toInt() == 1 && rows[1][2].toInt() == 2 ? QString() : QStringLiteral("not renumbered");
        }
        return check.Scalar(QStringLiteral("SELECT COUNT(*) FROM TabLabFiles")).toInt() == 0
                && check.Scalar(QStringLiteral("SELECT COUNT(*) FROM TabEventos")).toInt() == 0
            ? QString()
            : QStringLiteral("the file or some of its events are left");
    };

    // The n-th statement run from the click on fails, for n = 1, 2, ...
    // until the action runs through. Each time the database holds none of
    // the action (and the student is told why), or, when the failure came
    // after the action was stored (the list read after it), all of it.
    const QList<QVariantList> before = LabRows(f.DatabaseFile());
    int failAt = 1;
    for (;; ++failAt) {
        QVERIFY2(failAt < 40, "the action never completed");
        int statement = 0;
        bool fired = false;
        SetStatementFault([&](const QString &) {
            if (fired || ++statement != failAt)
                return QString();
            fired = true;
            return Injected;
        });
        act();
        SetStatementFault({});
        if (!fired)
            break;
        const QStringList messages = f.TakeMessages();
        QVERIFY2(messages.size() == 1 && messages[0].contains(Injected), qPrintable(messages.join(u'|')));
        if (LabRows(f.DatabaseFile()) != before) {
            const QString wrong = whole();
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("statement %1 failed: neither none nor all of the "
                                                                "action is stored: %2")
                                                     .arg(failAt)
                                                     .arg(wrong)));
            break; // stored whole: the failure hit a read after it
        }
        if (int(f.Form->Navigation()->Page()) == TNavigation::Menu) // a failed "Salvar" leaves for the menu
            QVERIFY(f.EnterLab(LAB_LED));
    }
    QVERIFY2(failAt > 2, "the action ran fewer statements than a transaction has");
    qInfo() << action << ": each of its first" << failAt - 1 << "statements failed once";

    // All of it, and the page shows it.
    QVERIFY2(whole().isEmpty(), qPrintable(whole()));
    if (action == QLatin1String("add event") || action == QLatin1String("delete event")) {
        f.Form->LoadEventList();
        QCOMPARE(f.Form->LVEvents->Count(), action == QLatin1String("add event") ? 4 : 2);
    } else {
        f.Form->LoadLabFileList(ZTRIK_LABLED);
        QCOMPARE(f.Form->LVLabFiles->Count(), action == QLatin1String("add file") ? 2 : 0);
    }
    QVERIFY(f.TakeMessages().isEmpty());
}

// "Excluir o arquivo … e todos os seus eventos?": the events go with the
// file; another file's events stay.
void TstLabDataSafety::deletingAFileDeletesItsEvents()
{
    TSafetyFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_BUZZER));
    const int first = f.CreateFile(QStringLiteral("Primeiro"));
    const int second = f.CreateFile(QStringLiteral("Segundo"));
    for (int row : {0, 1}) {
        QVERIFY(f.EnterLab(LAB_BUZZER));
        QVERIFY(f.OpenFile(row));
        f.Form->BtEvtAddClick();
        f.Form->BtEvtAddClick();
    }
    QVERIFY(f.EnterLab(LAB_BUZZER));
    f.Form->LVLabFiles->itemDelete(0);
    f.Form->ConfirmAnswered(true);
    QCOMPARE(f.Form->LVLabFiles->Count(), 1);

    TVerifyDb check(f.DatabaseFile());
    QCOMPARE(check.Scalar(QStringLiteral("SELECT COUNT(*) FROM TabEventos WHERE IDArquivo = ?"), {first}).toInt(), 0);
    QCOMPARE(check.Scalar(QStringLiteral("SELECT COUNT(*) FROM TabEventos WHERE IDArquivo = ?"), {second}).toInt(), 2);
}

// Another connection holds the database locked while the student edits: no
// action waits for it (the heartbeat on the UI thread keeps ticking), the
// student is told once, and every change lands, in order, when it goes.
// The 20 ms stall target is measured by bench_storage ("lab write under a
// lock"); here the bound only separates "never waits" from SQLite's wait.
void TstLabDataSafety::lockedDatabaseNeverHoldsTheWindow()
{
    TSafetyFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(f.CreateFile(QStringLiteral("Trava")) > 0);
    QVERIFY(f.OpenFile(0));
    f.Form->BtEvtAddClick();
    const int first = f.Form->LVEvents->Item(0).tag;
    f.Form->LVEventsItemClickEx(0);
    QTRY_VERIFY_WITH_TIMEOUT(bool(f.Form->UnlockChanges), 5000);
    f.TakeMessages();

    auto holder = std::make_unique<TVerifyDb>(f.DatabaseFile());
    QVERIFY(holder->Exec(QStringLiteral("BEGIN EXCLUSIVE")));

    THeartbeat heartbeat;
    QElapsedTimer took;
    qint64 slowest = 0;
    const auto timed = [&](const std::function<void()> &step) {
        took.start();
        step();
        slowest = std::max(slowest, took.elapsed());
        QTest::qWait(20);
    };
    timed([&] { f.Form->LabEventEditor()->SetLedTime(3000); });   // an edit
    timed([&] { f.Form->BtEvtAddClick(); });              // an add
    timed([&] { f.Form->LoadEventList(); });              // a read
    QVERIFY2(slowest < 250, qPrintable(QStringLiteral("an action took %1 ms").arg(slowest)));
    QVERIFY2(heartbeat.MaxGap() < 250, qPrintable(QStringLiteral("UI stalled %1 ms").arg(heartbeat.MaxGap())));
    qInfo() << "slowest action under the lock" << slowest << "ms, largest heartbeat gap" << heartbeat.MaxGap() << "ms";

    const QStringList told = f.TakeMessages();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("em uso por outro programa")), qPrintable(told[0]));

    QVERIFY(holder->Exec(QStringLiteral("COMMIT")));
    holder.reset();
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->LVEvents->Count(), 2, 5000);
    TVerifyDb check(f.DatabaseFile());
    QCOMPARE(check.Scalar(QStringLiteral("SELECT LedTime FROM TabEventos WHERE ID = ?"), {first}).toInt(), 3000);
    QCOMPARE(check.Column(QStringLiteral("SELECT EvtOrder FROM TabEventos ORDER BY ID")), (QVariantList{1, 2}));
    const QStringList landed = f.TakeMessages();
    QVERIFY2(landed.size() == 1 && landed[0].contains(QStringLiteral("foi liberado")), qPrintable(landed.join(u'|')));

    // And editing goes on as usual.
    f.Form->BtEvtAddClick();
    QCOMPARE(f.Form->LVEvents->Count(), 3);
}

// A lock held when the program starts: the window comes up without the
// database, a write says why, and the session takes the database up once
// the lock goes.
void TstLabDataSafety::lockAtStartIsTakenUpWhenItGoes()
{
    TSafetyFixture f;
    QVERIFY(f.SetUp(true, false));
    std::unique_ptr<TVerifyDb> holder;
    QVERIFY(f.ReopenAsTheProgramDoes([&] {
        TVerifyDb earlier(f.DatabaseFile());
        QVERIFY(earlier.Exec(QStringLiteral("INSERT INTO TabLabFiles (Tipo, Nome) VALUES (6, 'Antigo')")));
        holder = std::make_unique<TVerifyDb>(f.DatabaseFile());
        QVERIFY(holder->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }));
    QVERIFY(f.WaitForLink());
    QStringList told = f.TakeMessages();
    QVERIFY2(told.size() == 1 && told[0].contains(QStringLiteral("em uso por outro programa")), qPrintable(told.join(u'|')));
    QVERIFY(!f.Form->Query());

    QVERIFY(f.EnterLab(LAB_LED));
    f.CreateFile(QStringLiteral("Novo"));
    told = f.TakeMessages();
    QVERIFY2(told.size() == 1 && told[0].startsWith(QStringLiteral("Não foi possível gravar o novo arquivo \"Novo\""))
                 && told[0].contains(QStringLiteral("em uso por outro programa")),
             qPrintable(told.join(u'|')));

    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(holder->Exec(QStringLiteral("COMMIT")));
    holder.reset();
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->Query(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->LVLabFiles->Count(), 1, 5000); // the page shows it at once
    QCOMPARE(f.Form->LVLabFiles->textAt(0), QStringLiteral("Antigo"));
    QVERIFY(f.CreateFile(QStringLiteral("Novo")) > 0);
    QCOMPARE(f.Form->LVLabFiles->Count(), 2);
}

// A damaged database: the start says so, and "Salvar" on a new lab file
// says why it cannot save (it said nothing).
void TstLabDataSafety::damagedDatabaseSaveSaysWhy()
{
    TSafetyFixture f;
    QVERIFY(f.SetUp(true, false));
    QVERIFY(f.ReopenAsTheProgramDoes([&] {
        QVERIFY(WriteFile(f.DatabaseFile(), QByteArray("these are not the pages of a database\n").repeated(300)));
    }));
    QVERIFY(f.WaitForLink());
    QStringList told = f.TakeMessages();
    QVERIFY2(told.size() == 1 && told[0].contains(QStringLiteral("danificado")), qPrintable(told.join(u'|')));

    QVERIFY(f.EnterLab(LAB_LED));
    f.Form->BtAddLabFileClick();
    f.Form->LabFileEditor()->SetName(QStringLiteral("Pisca"));
    f.Form->BtLabFileSaveClick();
    told = f.TakeMessages();
    QVERIFY2(told.size() == 1 && told[0].startsWith(QStringLiteral("Não foi possível gravar o novo arquivo \"Pisca\""))
                 && told[0].contains(QStringLiteral("danificado")),
             qPrintable(told.join(u'|')));
    QVERIFY(!f.Form->Navigation()->FileEditorOpen());
}

// A database of a newer version: opened read-only with a message; every
// write says why it is refused; the file stays byte for byte as it was.
void TstLabDataSafety::newerDatabaseRefusesWritesWithTheReason()
{
    TSafetyFixture f;
    QVERIFY(f.SetUp(true, false));
    QByteArray before;
    QVERIFY(f.ReopenAsTheProgramDoes([&] {
        {
            TVerifyDb newer(f.DatabaseFile());
            QVERIFY(newer.Exec(QStringLiteral("INSERT INTO TabLabFiles (Tipo, Nome) VALUES (6, 'Do futuro')")));
            QVERIFY(newer.Exec(QStringLiteral("INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail, LedColor, LedFreq, "
                                              "LedTime) VALUES (1, 1, 'Led verde (500ms, OFF)', 1, 0, 500)")));
            QVERIFY(newer.Exec(QStringLiteral("UPDATE TabApp SET DBVersion = 102")));
        }
        QFile file(f.DatabaseFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        before = file.readAll();
    }));
    QVERIFY(f.WaitForLink());
    QStringList told = f.TakeMessages();
    QVERIFY2(told.size() == 1 && told[0].contains(QStringLiteral("aberto só para leitura")), qPrintable(told.join(u'|')));

    QVERIFY(f.EnterLab(LAB_LED));
    QCOMPARE(f.Form->LVLabFiles->Count(), 1); // readable
    f.CreateFile(QStringLiteral("Novo"));
    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(f.OpenFile(0));
    QCOMPARE(f.Form->LVEvents->Count(), 1);
    f.Form->BtEvtAddClick();
    f.Form->DeleteEvent(f.Form->LVEvents->Item(0).tag);
    told = f.TakeMessages();
    QCOMPARE(told.size(), 3);
    for (const QString &text : told)
        QVERIFY2(text.startsWith(QStringLiteral("Não foi possível gravar")) && text.contains(QStringLiteral("versão 102"))
                     && text.contains(QStringLiteral("só para leitura")),
                 qPrintable(text));
    QCOMPARE(f.Form->LVEvents->Count(), 1);

    f.Form.reset();
    f.Database.reset();
    QFile file(f.DatabaseFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_MAIN(TstLabDataSafety)
#include "tst_labdatasafety.moc"
