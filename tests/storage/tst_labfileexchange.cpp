// Lab files as wholes: the .zlab format (written, read back, and every kind
// of bad file refused with its reason), and adding, duplicating and
// renaming files on a real database, each in one transaction.

#include "StorageTestUtil.h"
#include "UDBActions.h"
#include "ULabFileFormat.h"
#include "ULabFileStore.h"
#include "UTableNames.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A valid LED file; the bad cases are this text with one part changed.
const QByteArray GoodLed = R"({"format": "zentrik-lab", "version": 1, "kind": "led", "name": "Aula",
 "events": [{"LedColor": 0, "LedTime": 500, "LedFreq": 0}, {"LedColor": 2, "LedTime": 10000, "LedFreq": 16}]})";

// Builds the text the tests expect in the Detail column of an event: the lab type, a colon, then
// the event's first value; for example, type 3 with first value 500 gives "3:500". It is also
// handed to AddLabFileData as the detail function, so stored and expected details come from the
// same code.
QString Detail(int tipo, const TLabFileEvent &event)
{
    return u"%1:%2"_s.arg(tipo).arg(event.first());
}

// Builds an event by inserting each column/value pair in the order given, so the data rows can
// spell events out inline.
TLabFileEvent Event(std::initializer_list<std::pair<QString, int>> values)
{
    TLabFileEvent event;
    for (const auto &[column, value] : values)
        event.insert(column, value);
    return event;
}

} // namespace

class TestLabFileExchange : public TStorageTestBase
{
    Q_OBJECT

private slots:
    // Each test starts on a freshly opened database, which the zero and one counts in the failure
    // tests rely on.
    void init() { QVERIFY(OpenDatabase()); }
    void cleanup()
    {
        // Clears any injected statement failure so a hook set by one test cannot fail the inserts
        // of the next.
        SetStatementFault({});
        CloseDatabase();
    }

    void exportThenImportGivesTheSameFile_data();
    void exportThenImportGivesTheSameFile();
    void badFileIsRefusedWithItsReason_data();
    void badFileIsRefusedWithItsReason();
    void boundsOfAFile();
    void failedImportAddsNothing();
    void duplicateCopiesEveryEventInOrder();
    void failedDuplicateAddsNothing();
    void rename_data();
    void rename();

private:
    // Counted through FCheck rather than through the action queue, so the count sees only what was
    // committed.
    int Files() const { return FCheck->Scalar(u"SELECT COUNT(*) FROM TabLabFiles"_s).toInt(); }
    int Events() const { return FCheck->Scalar(u"SELECT COUNT(*) FROM TabEventos"_s).toInt(); }
    // Runs AddLabFileData as one action, so a failure rolls the whole add back. It returns the new
    // ID only when the action ends Done, and -1 otherwise. When given, stored receives the name
    // actually saved. The failure message is collected but not returned.
    int Add(const TLabFileData &data, QString *stored = nullptr)
    {
        int id = 0;
        QString message;
        const auto outcome = FDb->Actions()->Run(u"o arquivo"_s, [&](TFDQuery &q) {
            id = AddLabFileData(q, data, Detail, stored);
        }, &message);
        return outcome == TDBActionQueue::Done ? id : -1;
    }
};

// One row per lab type, with names that look like numbers, contain quotes and backslashes, are
// empty, or have leading and trailing spaces.
void TestLabFileExchange::exportThenImportGivesTheSameFile_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<TLabFileEvent>>("events");

    const QList<TLabFileEvent> led{
        Event({{ZColumns::LedColor, 0}, {ZColumns::LedTime, 500}, {ZColumns::LedFreq, 0}}),
        Event({{ZColumns::LedColor, 2}, {ZColumns::LedTime, 10000}, {ZColumns::LedFreq, 16}}),
        Event({{ZColumns::LedColor, 1}, {ZColumns::LedTime, 2750}, {ZColumns::LedFreq, 7}}),
    };
    const QList<TLabFileEvent> buzzer{
        Event({{ZColumns::BuzFreq, 0}, {ZColumns::BuzTime, 0}}),
        Event({{ZColumns::BuzFreq, 23}, {ZColumns::BuzTime, 3000}}),
    };
    const QList<TLabFileEvent> car{
        Event({{ZColumns::PgCarMov, 2}, {ZColumns::PgCarTime, 1}, {ZColumns::PgCarVel, 1}, {ZColumns::PgCarCurve, 50}}),
        Event({{ZColumns::PgCarMov, 6}, {ZColumns::PgCarTime, 120}, {ZColumns::PgCarVel, 100}, {ZColumns::PgCarCurve, 200}}),
    };
    QTest::newRow("led") << LAB_TIPO_LED << u"Semáforo"_s << led;
    QTest::newRow("digits stay text") << LAB_TIPO_LED << u"007"_s << led;
    QTest::newRow("number-like") << LAB_TIPO_BUZZER << u"1e3"_s << buzzer;
    QTest::newRow("quotes") << LAB_TIPO_BUZZER << u"O \"hino\" da 'escola' \\ fim"_s << buzzer;
    QTest::newRow("empty name, no events") << LAB_TIPO_PROGCAR << QString() << QList<TLabFileEvent>();
    QTest::newRow("car, spaces kept") << LAB_TIPO_PROGCAR << u"  pista  "_s << car;
}

// Round trip: add to the database, read it back, write it as a .zlab file, read that file, and add
// it again.
void TestLabFileExchange::exportThenImportGivesTheSameFile()
{
    QFETCH(int, tipo);
    QFETCH(QString, name);
    QFETCH(QList<TLabFileEvent>, events);

    const int id = Add({tipo, name, events});
    QVERIFY(id > 0);
    // Reads the file back with FQry, so the comparison covers what was stored rather than the
    // input.
    const TLabFileData exported = ReadLabFileData(*FQry, id);
    QCOMPARE(exported.tipo, tipo);
    QCOMPARE(exported.name, name);
    QCOMPARE(exported.events, events);

    const QString path = FDir->filePath(u"f.zlab"_s);
    QVERIFY(WriteFile(path, WriteLabFile(exported)));
    TLabFileData read;
    QString error;
    QVERIFY2(ReadLabFilePath(path, &read, &error), qPrintable(error));
    QString stored;
    // The first file still holds the name, so the import is stored with " (2)" appended:
    // "Semáforo" becomes "Semáforo (2)". With an empty name the result is just " (2)".
    const int again = Add(read, &stored);
    QVERIFY(again > 0);
    QCOMPARE(stored, name + u" (2)"_s);

    const TLabFileData imported = ReadLabFileData(*FQry, again);
    QCOMPARE(imported.tipo, tipo);
    QCOMPARE(imported.events, events);
    // The name as typed, as text (never turned into a number), and the
    // events numbered with the details of their lab.
    QCOMPARE(FCheck->Rows(u"SELECT Nome, typeof(Nome) FROM TabLabFiles WHERE ID = ?"_s, {again}),
             (QList<QVariantList>{{stored, u"text"_s}}));
    // Ordered by ID, so EvtOrder must count 1, 2, 3… in insertion order, and each Detail must
    // match Detail(tipo, event).
    const QList<QVariantList> rows =
        FCheck->Rows(u"SELECT EvtOrder, Detail FROM TabEventos WHERE IDArquivo = ? ORDER BY ID"_s, {again});
    QCOMPARE(rows.size(), events.size());
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i], (QVariantList{i + 1, Detail(tipo, events[i])}));
    // A third gets the next free name.
    QVERIFY(Add(read, &stored) > 0);
    // "(2)" is still taken, so numbering continues at "(3)" rather than reusing a suffix.
    QCOMPARE(stored, name + u" (3)"_s);
}

// Each bad file is GoodLed with one piece of text swapped. The reason is only a part of the
// expected error, matched with contains.
void TestLabFileExchange::badFileIsRefusedWithItsReason_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    // QByteArray::replace changes every occurrence, so each "from" text must appear exactly once
    // in GoodLed for only one part to change.
    const auto with = [](const char *from, const char *to) { return QByteArray(GoodLed).replace(from, to); };
    QTest::newRow("wrong kind") << with("\"led\"", "\"motor\"") << u"\"kind\") é o texto \"motor\""_s;
    QTest::newRow("kind missing") << with("\"kind\": \"led\",", "") << u"falta o tipo de laboratório (\"kind\")"_s;
    QTest::newRow("time over") << with("\"LedTime\": 10000", "\"LedTime\": 10250")
                               << u"\"LedTime\" do evento 2 vale 10250, fora do intervalo de 500 a 10000"_s;
    QTest::newRow("time under") << with("\"LedTime\": 500", "\"LedTime\": 499")
                                << u"\"LedTime\" do evento 1 vale 499, fora do intervalo de 500 a 10000"_s;
    QTest::newRow("colour") << with("\"LedColor\": 2", "\"LedColor\": 3") << u"\"LedColor\" do evento 2 vale 3"_s;
    QTest::newRow("blink negative") << with("\"LedFreq\": 0", "\"LedFreq\": -1") << u"\"LedFreq\" do evento 1 vale -1"_s;
    QTest::newRow("fraction") << with("\"LedTime\": 500", "\"LedTime\": 500.5")
                              << u"\"LedTime\" do evento 1 não é um número inteiro"_s;
    QTest::newRow("number as text") << with("\"LedTime\": 500", "\"LedTime\": \"500\"")
                                    << u"não é um número inteiro (é o texto \"500\")"_s;
    // First swaps event 2's LedFreq for a placeholder, then removes the placeholder with its
    // comma, so the event lacks the field and the JSON stays valid.
    QTest::newRow("field missing") << with("\"LedFreq\": 16", "\"x\": 1").replace(", \"x\": 1", "")
                                   << u"falta o campo \"LedFreq\" no evento 2"_s;
    QTest::newRow("field of another lab") << with("\"LedFreq\": 0}", "\"LedFreq\": 0, \"BuzTime\": 5}")
                                          << u"o evento 1 tem o campo \"BuzTime\""_s;
    // Replaces the whole first event object with the number 7.
    QTest::newRow("event not an object") << with("{\"LedColor\": 0, \"LedTime\": 500, \"LedFreq\": 0}", "7")
                                         << u"o evento 1 não é um objeto"_s;
    // Built by hand because no single substitution in GoodLed turns the events list into an
    // object.
    QTest::newRow("events not a list") << QByteArray(R"({"format": "zentrik-lab", "version": 1, "kind": "led", "name": "A", "events": {}})")
                                       << u"(\"events\") falta ou não é uma lista"_s;
    // A number where the name should be is reported as a missing name.
    QTest::newRow("name not text") << with("\"Aula\"", "12") << u"o nome (\"name\") falta"_s;
    QTest::newRow("name with a line break") << with("\"Aula\"", "\"Au\\nla\"") << u"caractere de controle (código 10)"_s;
    // 201 characters, one over the 200 limit named in the error.
    QTest::newRow("name too long") << with("\"Aula\"", "\"" + QByteArray(201, 'a') + "\"")
                                   << u"o nome tem 201 caracteres; o limite é 200"_s;
    QTest::newRow("newer version") << with("\"version\": 1", "\"version\": 2")
                                   << u"versão 2 do formato, e este programa lê até a versão 1"_s;
    QTest::newRow("version missing") << with("\"version\": 1,", "") << u"a versão do formato"_s;
    QTest::newRow("version as text") << with("\"version\": 1", "\"version\": \"1\"") << u"a versão do formato"_s;
    QTest::newRow("unknown field") << with("\"version\": 1", "\"version\": 1, \"autor\": \"x\"")
                                   << u"o campo \"autor\" não faz parte do formato"_s;
    QTest::newRow("not ours") << with("zentrik-lab", "outra-coisa") << u"não é um arquivo de laboratório do Zentrik"_s;
    QTest::newRow("a list") << QByteArray("[1, 2]") << u"não é um arquivo de laboratório do Zentrik"_s;
    QTest::newRow("not JSON") << QByteArray("LED vermelho 500 ms\n") << u"não é JSON válido (erro na posição"_s;
    // Cut in half, and in the next row cut two characters into "Aula", inside an open string. Both
    // must be reported as incomplete, not as invalid JSON.
    QTest::newRow("truncated") << GoodLed.left(GoodLed.size() / 2) << u"o arquivo está incompleto"_s;
    QTest::newRow("truncated in a string") << GoodLed.left(GoodLed.indexOf("Aula") + 2) << u"o arquivo está incompleto"_s;
    // Whitespace alone counts as an empty file.
    QTest::newRow("empty") << QByteArray("  \n") << u"o arquivo está vazio"_s;
    // Padding of ZLAB_MAX_BYTES spaces puts the file over the size limit whatever its content is.
    QTest::newRow("huge") << GoodLed + QByteArray(ZLAB_MAX_BYTES, ' ') << u"o arquivo tem mais de 1048576 bytes"_s;
}

void TestLabFileExchange::badFileIsRefusedWithItsReason()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    const QString path = FDir->filePath(u"bad.zlab"_s);
    QVERIFY(WriteFile(path, bytes));
    // Prefilled output, so the test can show that a refused read does not partly overwrite it.
    TLabFileData data{LAB_TIPO_BUZZER, u"antes"_s, {}};
    QString error;
    QVERIFY(!ReadLabFilePath(path, &data, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QCOMPARE(data.name, u"antes"_s); // untouched
}

// The event count is bounded too; a file at the bounds is read.
void TestLabFileExchange::boundsOfAFile()
{
    // Exactly ZLAB_MAX_EVENTS buzzer events, with commas between them and none before the first.
    QByteArray events;
    for (int i = 0; i < ZLAB_MAX_EVENTS; ++i)
        events += QByteArray(i ? "," : "") + R"({"BuzFreq": 3, "BuzTime": 100})";
    // The name is ZLAB_MAX_NAME characters long, so the accepted file sits at both limits at once.
    const auto file = [](const QByteArray &list) {
        return R"({"format": "zentrik-lab", "version": 1, "kind": "buzzer", "name": ")" + QByteArray(ZLAB_MAX_NAME, 'n')
            + R"(", "events": [)" + list + "]}";
    };
    TLabFileData data;
    QString error;
    QVERIFY2(ReadLabFile(file(events), &data, &error), qPrintable(error));
    QCOMPARE(data.events.size(), ZLAB_MAX_EVENTS);
    // One event more, 1001, must be refused with the count and the limit in the message.
    QVERIFY(!ReadLabFile(file(events + R"(,{"BuzFreq": 3, "BuzTime": 100})"), &data, &error));
    QVERIFY2(error.contains(u"o arquivo tem 1001 eventos; o limite é 1000"_s), qPrintable(error));
}

// A failure half-way through the events (a full disk) leaves neither the
// file nor any of its events.
void TestLabFileExchange::failedImportAddsNothing()
{
    TLabFileData data;
    QString error;
    QVERIFY(ReadLabFile(GoodLed, &data, &error));
    int inserts = 0;
    // Fails only the second event insert. The && short-circuits, so only event inserts raise the
    // counter.
    SetStatementFault([&](const QString &sql) {
        return sql.startsWith(u"INSERT INTO TabEventos"_s) && ++inserts == 2 ? u"disco cheio"_s : QString();
    });
    QCOMPARE(Add(data), -1);
    // Two inserts show the first event was written before the failure. The zero counts below
    // therefore prove a rollback, not that nothing was tried.
    QCOMPARE(inserts, 2);
    QCOMPARE(Files(), 0);
    QCOMPARE(Events(), 0);
}

void TestLabFileExchange::duplicateCopiesEveryEventInOrder()
{
    const int id = Add({LAB_TIPO_PROGCAR, u"Pista"_s,
                        {Event({{ZColumns::PgCarMov, 2}, {ZColumns::PgCarTime, 3}, {ZColumns::PgCarVel, 40}, {ZColumns::PgCarCurve, 60}}),
                         Event({{ZColumns::PgCarMov, 5}, {ZColumns::PgCarTime, 9}, {ZColumns::PgCarVel, 80}, {ZColumns::PgCarCurve, 190}}),
                         Event({{ZColumns::PgCarMov, 0}, {ZColumns::PgCarTime, 1}, {ZColumns::PgCarVel, 1}, {ZColumns::PgCarCurve, 50}})}});
    // Another file's events between, and a stored row as an older version
    // left it (its other columns too are copied as they are).
    Add({LAB_TIPO_PROGCAR, u"Outra"_s, {Event({{ZColumns::PgCarMov, 1}, {ZColumns::PgCarTime, 2}, {ZColumns::PgCarVel, 2}, {ZColumns::PgCarCurve, 52}})}});
    // Changes the middle event of "Pista" so it holds an LED column and a hand-written Detail. The
    // copy can only match if it copies stored columns as they are instead of rebuilding them from
    // the event.
    QVERIFY(FCheck->Exec(u"UPDATE TabEventos SET LedTime = 123, Detail = 'à mão' WHERE IDArquivo = ? AND EvtOrder = 2"_s, {id}));

    // Every event column is listed, so any value dropped or rebuilt by the copy shows up in the
    // comparison.
    const QString columns = u"EvtOrder, Detail, LedColor, LedFreq, LedTime, BuzFreq, BuzTime, PgCarTime, PgCarMov, PgCarVel, PgCarCurve"_s;
    const auto eventsOf = [&](int file) {
        return FCheck->Rows(u"SELECT %1 FROM TabEventos WHERE IDArquivo = ? ORDER BY ID"_s.arg(columns), {file});
    };
    QString stored;
    int copy = 0;
    // DuplicateLabFile returns the new file's ID and reports the name it chose.
    QCOMPARE(FDb->Actions()->Run(u"a cópia"_s, [&](TFDQuery &q) { copy = DuplicateLabFile(q, id, &stored); }),
             TDBActionQueue::Done);
    QCOMPARE(stored, u"Pista (2)"_s);
    // Equal row lists show that the copy took only Pista's events (not Outra's, inserted between
    // them) and kept their order and EvtOrder.
    QCOMPARE(eventsOf(copy), eventsOf(id));
    QCOMPARE(eventsOf(copy).size(), 3);
    QCOMPARE(FCheck->Scalar(u"SELECT Tipo FROM TabLabFiles WHERE ID = ?"_s, {copy}).toInt(), LAB_TIPO_PROGCAR);

    // A second copy of the same original skips the taken "(2)".
    QCOMPARE(FDb->Actions()->Run(u"a cópia"_s, [&](TFDQuery &q) { DuplicateLabFile(q, id, &stored); }),
             TDBActionQueue::Done);
    QCOMPARE(stored, u"Pista (3)"_s);
}

// Every event insert fails here. After Failed, the counts still show only the one file and one
// event from setup, so the copy's file row was rolled back too.
void TestLabFileExchange::failedDuplicateAddsNothing()
{
    const int id = Add({LAB_TIPO_BUZZER, u"Hino"_s, {Event({{ZColumns::BuzFreq, 1}, {ZColumns::BuzTime, 100}})}});
    SetStatementFault([](const QString &sql) {
        return sql.startsWith(u"INSERT INTO TabEventos"_s) ? u"disco cheio"_s : QString();
    });
    QString message;
    QCOMPARE(FDb->Actions()->Run(u"a cópia do arquivo"_s, [&](TFDQuery &q) { DuplicateLabFile(q, id); }, &message),
             TDBActionQueue::Failed);
    QVERIFY2(message.contains(u"disco cheio"_s), qPrintable(message));
    QCOMPARE(Files(), 1);
    QCOMPARE(Events(), 1);
}

// An empty refusal means the rename is expected to succeed.
void TestLabFileExchange::rename_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refusal"); // empty: renamed

    QTest::newRow("new name") << u"Aula \"2\""_s << QString();
    QTest::newRow("digits") << u"007"_s << QString();
    // Renaming a file to its own name is not a clash.
    QTest::newRow("own name") << u"Aula"_s << QString();
    // Names clash only within the same lab type, so a buzzer file's name is free for an LED file.
    QTest::newRow("taken in another lab") << u"Buzina"_s << QString();
    QTest::newRow("empty") << QString() << u"O nome não pode ficar vazio."_s;
    // A name of spaces alone counts as empty.
    QTest::newRow("spaces only") << u"   "_s << u"O nome não pode ficar vazio."_s;
    QTest::newRow("taken in the same lab") << u"Semáforo"_s
                                           << u"Já existe um arquivo chamado \"Semáforo\" neste laboratório."_s;
    // A tab is refused as control character 9.
    QTest::newRow("tab") << u"a\tb"_s << u"O nome tem um caractere de controle (código 9)."_s;
}

// Three files: the one renamed, a same-lab LED file holding "Semáforo", and a buzzer file holding
// "Buzina".
void TestLabFileExchange::rename()
{
    QFETCH(QString, name);
    QFETCH(QString, refusal);

    const int id = Add({LAB_TIPO_LED, u"Aula"_s, {}});
    Add({LAB_TIPO_LED, u"Semáforo"_s, {}});
    Add({LAB_TIPO_BUZZER, u"Buzina"_s, {}});
    QString message;
    const auto outcome = FDb->Actions()->Run(u"o novo nome"_s, [&](TFDQuery &q) { RenameLabFile(q, id, name); }, &message);
    // Names in ID order, so each expected list lines up with the three files added above.
    const QVariantList names = FCheck->Column(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s);
    if (refusal.isEmpty()) {
        QCOMPARE(outcome, TDBActionQueue::Done);
        QCOMPARE(names, (QVariantList{name, u"Semáforo"_s, u"Buzina"_s}));
        // The stored name must keep the text type, so "007" is not turned into a number.
        QCOMPARE(FCheck->Scalar(u"SELECT typeof(Nome) FROM TabLabFiles WHERE ID = ?"_s, {id}).toString(), u"text"_s);
    } else {
        QCOMPARE(outcome, TDBActionQueue::Failed);
        // Compared with endsWith because the refusal ends the action's message.
        QVERIFY2(message.endsWith(refusal), qPrintable(message));
        // A refused rename leaves every name unchanged.
        QCOMPARE(names, (QVariantList{u"Aula"_s, u"Semáforo"_s, u"Buzina"_s}));
    }
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestLabFileExchange)
#include "tst_labfileexchange.moc"
