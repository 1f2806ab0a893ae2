// The three labs through the form class, headless, on a real SQLite file and
// a loopback kit: lab files, the events editor, LED and buzzer runs, single
// events and the programmed car.

#include "DiskFull.h"
#include "FormFixture.h"
#include "ULabFileActions.h"

#include "UFDQuery.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QProcess>
#include <QSignalSpy>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A form on a lab page, with helpers that act as the user would.
struct TLabFixture : TFormFixture {
    // Selects the event at row and waits until edits write again.
    bool SelectEvent(int row)
    {
        Form->LVEventsItemClickEx(row);
        return QTest::qWaitFor([&] { return bool(Form->UnlockChanges); }, 5000);
    }

    // A column of the event with this ID, straight from the file.
    QVariant Column(int id, const QString &column)
    {
        auto query = Database->getFDQuery();
        if (FindIdByNumber(*query, ZTables::TabEventos, ZColumns::ID, id) != id)
            return {};
        return query->FieldByName(column);
    }

    QStringList Orders() const
    {
        QStringList orders;
        for (int row = 0; row < Form->LVEvents->Count(); ++row)
            orders << Form->LVEvents->textAt(row);
        return orders;
    }

    // Adds an event and sets it as the user would: select it, then edit.
    int AddEvent(const std::function<void()> &edit = {})
    {
        Form->BtEvtAddClick();
        const int row = Form->LVEvents->Count() - 1;
        if (edit) {
            if (!SelectEvent(row))
                return 0;
            edit();
        }
        return Form->LVEvents->Item(row).tag;
    }

    // The datagrams received so far, after a marker proved all have arrived.
    QStringList Arrived()
    {
        const int before = SendMarker();
        return before < 0 ? QStringList{"marker lost"} : Sent().mid(0, before);
    }
};

} // namespace

class TstLabPages : public QObject
{
    Q_OBJECT

private slots:
    void unusableKitAddressNeverHoldsTheWindow();
    void lockedDatabaseGivesMessageAndLosesNothing();
    void unwritableWorkFolderGivesMessageAndLosesNothing_data();
    void unwritableWorkFolderGivesMessageAndLosesNothing();
    void namesComeBackAsTyped_data();
    void namesComeBackAsTyped();
    void filesListedInTheirOwnLabInOrder();
    void namingAndDeletingFiles();
    void whileNamingTheFilesWait_data();
    void whileNamingTheFilesWait();
    void addSelectEditAndRenumber();
    void deleteRenumbersTheFile_data();
    void deleteRenumbersTheFile();
    void choiceRightAfterAddIsStored_data();
    void choiceRightAfterAddIsStored();
    void moveTimeShowsHowLongTheCarMoves_data();
    void moveTimeShowsHowLongTheCarMoves();
    void oneWritePerSpinStep();
    void editorValuesClampedAndToldOnChange_data();
    void editorValuesClampedAndToldOnChange();
    void editorFilledFromTheSelectedEvent();
    void eachEditIsOneWriteOfItsColumn_data();
    void eachEditIsOneWriteOfItsColumn();
    void changeLockAndEditsWithoutSelection();
    void deleteKeyDeletesOnce();
    void detailTexts_data();
    void detailTexts();
    void rowsOutsideTheListsAreSafe();
    void ledRunOnTheWire();
    void loopRunsUntilStop();
    void leavingARunningLabStopsIt_data();
    void leavingARunningLabStopsIt();
    void runEndedWithoutLinkLeavesNextRunWhole();
    void stopOrLeaveCutsALongListShort_data();
    void stopOrLeaveCutsALongListShort();
    void singleEventPlay();
    void singleEventDuringRunKeepsRunIntact();
    void linkDownSendsNothing();
    void programmedCarEntryAndRun();
    void leavingCallsProgrammedRunOff_data();
    void leavingCallsProgrammedRunOff();
};

void TstLabPages::namesComeBackAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("leading zeros") << "007";
    QTest::newRow("exponent") << "1e3";
    QTest::newRow("spaces") << " 42 ";
    QTest::newRow("quotes and SQL") << "Robô \"1\"'); DROP TABLE TabEventos;--";
    QTest::newRow("empty") << "";
}

void TstLabPages::namesComeBackAsTyped()
{
    QFETCH(QString, name);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(f.CreateFile(name) > 0);
    QCOMPARE(f.Form->LVLabFiles->textAt(0), name);
    // Read again from the file, as the next start would.
    f.Form->LoadLabFileList(ZTRIK_LABLED);
    QCOMPARE(f.Form->LVLabFiles->textAt(0), name);
}

void TstLabPages::filesListedInTheirOwnLabInOrder()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(f.CreateFile("Semáforo") > 0);
    QVERIFY(f.CreateFile("Pisca") > 0);
    QVERIFY(f.CreateFile("Pisca") > 0); // the same name twice is allowed
    QCOMPARE(f.Form->LVLabFiles->Count(), 3);
    QCOMPARE(f.Form->LVLabFiles->textAt(0), QStringLiteral("Semáforo"));
    QCOMPARE(f.Form->LVLabFiles->Item(0).image, TFMain::LabFileImage(ZTRIK_LABLED));
    f.Form->GoBack();

    QVERIFY(f.EnterLab(LAB_BUZZER));
    QCOMPARE(f.Form->LVLabFiles->Count(), 0);
    QVERIFY(f.CreateFile("Música") > 0);
    f.Form->GoBack();
    QVERIFY(f.EnterLab(LAB_PROG));
    QCOMPARE(f.Form->LVLabFiles->Count(), 0);
    f.Form->GoBack();
    QVERIFY(f.EnterLab(LAB_LED));
    QCOMPARE(f.Form->LVLabFiles->Count(), 3);
}

void TstLabPages::namingAndDeletingFiles()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_BUZZER));
    // "Adicionar" starts from an empty name, whatever was typed before.
    f.Form->LabFileEditor()->SetName(QStringLiteral("sobra"));
    f.Form->BtAddLabFileClick();
    QVERIFY(f.Form->Navigation()->FileEditorOpen());
    QVERIFY(!f.Form->LVLabFiles->Enabled());
    QVERIFY(f.Form->LabFileEditor()->Name().isEmpty());
    // Escape while naming only closes the editor.
    f.Key(QEvent::KeyPress, Qt::Key_Escape);
    f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    QVERIFY(!f.Form->Navigation()->FileEditorOpen());
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::LabFiles));
    QCOMPARE(f.Form->LVLabFiles->Count(), 0);

    const int first = f.CreateFile("Primeiro");
    const int second = f.CreateFile("Segundo");
    QVERIFY(!f.Form->Navigation()->FileEditorOpen());
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::LabFiles)); // listed, not opened
    QCOMPARE(int(f.Form->FLabFileID), second);

    // Deleting asks first; "no" keeps the file.
    f.Form->LVLabFiles->itemDelete(0);
    QVERIFY(f.Form->ConfirmText().contains(QStringLiteral("Primeiro")));
    f.Form->ConfirmAnswered(false);
    QCOMPARE(f.Form->LVLabFiles->Count(), 2);
    f.Form->LVLabFiles->itemDelete(0);
    f.Form->ConfirmAnswered(true);
    QCOMPARE(f.Form->LVLabFiles->Count(), 1);
    QCOMPARE(f.Form->LVLabFiles->Item(0).tag, second);
    auto query = f.Database->getFDQuery();
    QCOMPARE(FindIdByNumber(*query, ZTables::TabLabFiles, ZColumns::ID, first), 0);
}

void TstLabPages::deleteRenumbersTheFile_data()
{
    QTest::addColumn<QVariantList>("stored"); // the orders of five events, as the file holds them
    QTest::addColumn<int>("deleted");         // the row deleted
    // Numbered in place, as this program leaves a file: only the events
    // after the deleted one move.
    QTest::newRow("in place, first") << QVariantList{1, 2, 3, 4, 5} << 0;
    QTest::newRow("in place, middle") << QVariantList{1, 2, 3, 4, 5} << 2;
    QTest::newRow("in place, last") << QVariantList{1, 2, 3, 4, 5} << 4;
    // Any other numbering (a file written by another program): renumbered
    // whole.
    QTest::newRow("a gap inside") << QVariantList{1, 2, 7, 8, 5} << 0;
    QTest::newRow("duplicates inside") << QVariantList{1, 3, 3, 3, 5} << 3;
    QTest::newRow("off at the deleted one") << QVariantList{1, 9, 3, 4, 5} << 1;
    QTest::newRow("off at the end") << QVariantList{1, 2, 3, 4, 6} << 0;
    QTest::newRow("no numbers") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()} << 2;
}

// Whatever the file held, a delete leaves its events numbered 1..N in the
// order of creation, in the file and in the list.
void TstLabPages::deleteRenumbersTheFile()
{
    QFETCH(QVariantList, stored);
    QFETCH(int, deleted);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Ordem"));
    QList<int> ids;
    for (int i = 0; i < stored.size(); ++i)
        ids << f.AddEvent();
    {
        auto q = f.Database->getFDQuery();
        for (int i = 0; i < ids.size(); ++i)
            q->ExecSQL(QStringLiteral("UPDATE TabEventos SET EvtOrder = ? WHERE ID = ?"), {stored.at(i), ids.at(i)});
    }
    f.Form->LoadEventList(); // the file as it stands now
    f.Form->LVEventsDeleteItem(deleted);
    ids.removeAt(deleted);
    QList<int> orders;
    for (int id : std::as_const(ids))
        orders << f.Column(id, ZColumns::EvtOrder).toInt();
    QCOMPARE(orders, (QList<int>{1, 2, 3, 4}));
    QCOMPARE(f.Orders(), (QStringList{"1", "2", "3", "4"}));
}

// While a name is typed, every gesture on the files waits: none opens,
// asks, copies or renames a file, and the name typed stays.
void TstLabPages::whileNamingTheFilesWait_data()
{
    QTest::addColumn<int>("gesture");
    QTest::newRow("open") << 0;
    QTest::newRow("delete") << 1;
    QTest::newRow("entry menu") << 2;
    QTest::newRow("duplicate") << 3;
    QTest::newRow("rename") << 4;
    QTest::newRow("add") << 5;
}

void TstLabPages::whileNamingTheFilesWait()
{
    QFETCH(int, gesture);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(f.CreateFile(QStringLiteral("Aula")) > 0);
    f.Form->BtAddLabFileClick();
    f.Form->LabFileEditor()->SetName(QStringLiteral("Nova"));

    TLabFileActions *actions = f.Form->LabFileActions();
    switch (gesture) {
    case 0: f.Form->LVLabFilesItemClickEx(0); break;
    case 1: f.Form->LVLabFilesDeleteRequest(0); break;
    case 2: actions->OpenMenu(0); break;
    case 3: actions->DuplicateLabFileAt(0); break;
    case 4: actions->RenameRequest(0); break;
    default: f.Form->BtAddLabFileClick(); break;
    }
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::LabFiles));
    QVERIFY(f.Form->Navigation()->FileEditorOpen());
    QCOMPARE(f.Form->LabFileEditor()->Name(), QStringLiteral("Nova"));
    QVERIFY(f.Form->ConfirmText().isEmpty());
    QCOMPARE(actions->MenuRow(), -1);
    QVERIFY(!actions->Renaming());
    QCOMPARE(f.Form->LVLabFiles->Count(), 1);

    // "Salvar" then creates the file named as typed.
    f.Form->BtLabFileSaveClick();
    QVERIFY(!f.Form->Navigation()->FileEditorOpen());
    QCOMPARE(f.Form->LVLabFiles->Count(), 2);
    QCOMPARE(f.Form->LVLabFiles->textAt(1), QStringLiteral("Nova"));
}

void TstLabPages::addSelectEditAndRenumber()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Semáforo"));
    QVERIFY(f.Form->LabPlayback()->PlayAvailable()); // a file without events too
    QCOMPARE(f.Form->LVEvents->Count(), 0);
    const TLabEventEditor *editor = f.Form->LabEventEditor();
    QCOMPARE(editor->Lab(), TLabEventEditor::Led);
    QVERIFY(!editor->SettingsShown());

    const int a = f.AddEvent();
    QVERIFY(a > 0);
    QCOMPARE(f.Orders(), QStringList{"1"});
    QVERIFY(editor->SettingsShown());
    // A new event lights the LED (not an OFF blink) and is the one selected.
    QCOMPARE(f.Form->LVEvents->detailAt(0), QStringLiteral("Led verde (500ms, ON)"));
    QCOMPARE(f.Form->LVEvents->Selected(), 0);
    QCOMPARE(f.Column(a, ZColumns::EvtOrder).toInt(), 1);
    QCOMPARE(f.Column(a, ZColumns::LedColor).toInt(), 1);
    QCOMPARE(f.Column(a, ZColumns::PgCarCurve).toInt(), 100);

    // A later event starts from the times the spin boxes hold now.
    f.AddEvent([&] { f.Form->LabEventEditor()->SetLedTime(2000); });
    const int c = f.AddEvent();
    QCOMPARE(f.Column(c, ZColumns::LedTime).toInt(), 2000);
    QCOMPARE(f.Orders(), (QStringList{"1", "2", "3"}));

    // Deleting the middle one renumbers the rest, row by row (no reset of
    // the list), and the next event is the one selected.
    QSignalSpy reset(f.Form->LVEvents, &QAbstractItemModel::modelReset);
    QSignalSpy removed(f.Form->LVEvents, &QAbstractItemModel::rowsRemoved);
    QVERIFY(f.SelectEvent(1));
    f.Form->LVEvents->itemDelete(1);
    QCOMPARE(f.Orders(), (QStringList{"1", "2"}));
    QCOMPARE(f.Column(c, ZColumns::EvtOrder).toInt(), 2);
    QCOMPARE(f.Form->LVEvents->Selected(), 1);
    QCOMPARE(f.Form->LVEvents->Item(1).tag, c);
    QCOMPARE(removed.count(), 1);
    // An add inserts one row at the end, selected.
    QSignalSpy inserted(f.Form->LVEvents, &QAbstractItemModel::rowsInserted);
    const int d = f.AddEvent();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(f.Orders(), (QStringList{"1", "2", "3"}));
    QCOMPARE(f.Form->LVEvents->Selected(), 2);
    QCOMPARE(f.Column(d, ZColumns::EvtOrder).toInt(), 3);
    // Deleting the first renumbers the rest in the list as in the file.
    f.Form->LVEvents->itemDelete(0);
    QCOMPARE(f.Orders(), (QStringList{"1", "2"}));
    QCOMPARE(f.Column(c, ZColumns::EvtOrder).toInt(), 1);
    QCOMPARE(f.Column(d, ZColumns::EvtOrder).toInt(), 2);
    QCOMPARE(reset.count(), 0);
    // Deleting the last one selects the new last one.
    QVERIFY(f.SelectEvent(1));
    f.Form->LVEvents->itemDelete(1);
    QCOMPARE(f.Form->LVEvents->Selected(), 0);
    QCOMPARE(f.Form->LVEvents->Item(0).tag, c);
}

// A choice made right after "Adicionar" goes to the new event: it is the
// selected one, so the settings panel edits it.
void TstLabPages::choiceRightAfterAddIsStored_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("value");
    QTest::newRow("movement") << int(LAB_PROG) << QString(ZColumns::PgCarMov) << int(CAR_DRIVE_FRENTE);
    QTest::newRow("LED colour") << int(LAB_LED) << QString(ZColumns::LedColor) << 2;
    QTest::newRow("note") << int(LAB_BUZZER) << QString(ZColumns::BuzFreq) << 7;
    QTest::newRow("LED time") << int(LAB_LED) << QString(ZColumns::LedTime) << 2500;
}

void TstLabPages::choiceRightAfterAddIsStored()
{
    QFETCH(int, row);
    QFETCH(QString, column);
    QFETCH(int, value);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(row, "Logo"));
    const int first = f.AddEvent();
    const int id = f.AddEvent();
    QCOMPARE(f.Form->LVEvents->Selected(), 1);
    if (column == ZColumns::PgCarMov)
        f.Form->LabEventEditor()->ChooseMove(value);
    else if (column == ZColumns::LedColor)
        f.Form->LabEventEditor()->ChooseLedColor(value);
    else if (column == ZColumns::BuzFreq)
        f.Form->LabEventEditor()->ChooseBuzNote(value);
    else
        f.Form->LabEventEditor()->SetLedTime(value);
    QCOMPARE(f.Column(id, column).toInt(), value);
    QCOMPARE(f.Column(id, ZColumns::Detail).toString(), f.Form->EventDetailText());
    QVERIFY(f.Column(first, column).toInt() != value);
    if (column == ZColumns::PgCarMov)
        QVERIFY(f.Form->LVEvents->detailAt(1).startsWith(QStringLiteral("FRENTE (")));
}

void TstLabPages::changeLockAndEditsWithoutSelection()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Lock"));
    const int a = f.AddEvent([&] { f.Form->LabEventEditor()->SetLedTime(3000); });
    const int b = f.AddEvent();
    f.Form->LabEventEditor()->SetLedTime(750); // the new event is selected: it takes the change
    QCOMPARE(f.Column(a, ZColumns::LedTime).toInt(), 3000);
    QCOMPARE(f.Column(b, ZColumns::LedTime).toInt(), 750);

    // Loading an event fills the controls and writes nothing back.
    f.Form->LVEventsItemClickEx(0);
    QVERIFY(!f.Form->UnlockChanges);
    QCOMPARE(f.Form->LabEventEditor()->LedTime(), 3000);
    QVERIFY(f.SelectEvent(1));
    f.Form->LVEventsItemClickEx(1);
    QCOMPARE(f.Form->LabEventEditor()->LedTime(), 750);
    // A change by the student within the lock is held, not lost: it is
    // written once the lock lifts, so the box never shows an unstored value.
    f.Form->LabEventEditor()->SetLedFreq(5);
    QCOMPARE(f.Column(b, ZColumns::LedFreq).toInt(), LED_FREQ_NEW_EVENT);
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->UnlockChanges, 5000);
    QCOMPARE(f.Column(b, ZColumns::LedFreq).toInt(), 5);
    QCOMPARE(f.Form->LabEventEditor()->LedFreq(), 5);
    QCOMPARE(f.Column(b, ZColumns::LedTime).toInt(), 750); // the load wrote nothing
    // After the lock, an edit writes its column at once.
    f.Form->LabEventEditor()->SetLedFreq(0);
    QCOMPARE(f.Column(b, ZColumns::LedFreq).toInt(), 0);
    QCOMPARE(f.Column(b, ZColumns::Detail).toString(), QStringLiteral("Led verde (750ms, OFF)"));
    QCOMPARE(f.Column(a, ZColumns::LedFreq).toInt(), LED_FREQ_NEW_EVENT);
}

void TstLabPages::deleteKeyDeletesOnce()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_BUZZER, "Keys"));
    f.AddEvent();
    f.AddEvent();
    f.AddEvent();
    QVERIFY(f.SelectEvent(0));
    f.Key(QEvent::KeyPress, Qt::Key_Delete);
    f.Key(QEvent::KeyRelease, Qt::Key_Delete);
    QCOMPARE(f.Orders(), (QStringList{"1", "2"}));
    f.Key(QEvent::KeyPress, Qt::Key_Delete);
    f.Key(QEvent::KeyRelease, Qt::Key_Delete);
    QCOMPARE(f.Orders(), (QStringList{"1", "2"})); // once per click
}

void TstLabPages::detailTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("shown");
    QTest::newRow("buzzer (2)SI 500 ms") << int(LAB_BUZZER) << "Beep (500ms, 1970Hz)" << "Beep (500ms, 1970Hz)";
    QTest::newRow("led verde blinking ON") << int(LAB_LED) << "Led verde (500ms, ON)" << "Led verde (500ms, ON)";
    // A move is stored by its units, and listed by how long the car moves
    // (the drive command's 100 ms send pause, then 3 x 0.864 s).
    QTest::newRow("programmed FRENTE 3") << int(LAB_PROG) << "FRENTE (3s)"
                                         << "FRENTE (" + QLocale().toString(2.69, 'f', 2) + "s)";
}

void TstLabPages::detailTexts()
{
    QFETCH(int, row);
    QFETCH(QString, detail);
    QFETCH(QString, shown);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(row, "Detalhe"));
    const int id = f.AddEvent([&] {
        switch (row) {
        case LAB_BUZZER:
            f.Form->LabEventEditor()->SetBuzTime(500);
            f.Form->LabEventEditor()->ChooseBuzNote(23);
            break;
        case LAB_LED:
            f.Form->LabEventEditor()->SetLedFreq(16);
            break;
        default:
            f.Form->LabEventEditor()->ChooseMove(CAR_DRIVE_FRENTE);
            f.Form->LabEventEditor()->SetMoveTime(3);
            break;
        }
    });
    QCOMPARE(f.Form->LVEvents->detailAt(0), shown);
    QCOMPARE(f.Column(id, ZColumns::Detail).toString(), detail);
    // Listed again from the file, as the next opening lists it.
    f.Form->LoadEventList();
    QCOMPARE(f.Form->LVEvents->detailAt(0), shown);
    if (row == LAB_BUZZER) {
        QCOMPARE(f.Column(id, ZColumns::BuzFreq).toInt(), 23);
        QCOMPARE(f.Form->LabEventEditor()->BuzNoteHz(), 1970);
    }
}

void TstLabPages::moveTimeShowsHowLongTheCarMoves_data()
{
    QTest::addColumn<int>("units");
    QTest::addColumn<double>("seconds");
    QTest::newRow("one unit") << 1 << 0.96;
    QTest::newRow("two units") << 2 << 1.83;
    QTest::newRow("the most") << 120 << 103.78;
}

// The time beside the spin box and in the list is how long the car moves;
// the unit count stays what is stored and what times the move. A file
// written before (detail "FRENTE (2s)") lists the same way.
void TstLabPages::moveTimeShowsHowLongTheCarMoves()
{
    QFETCH(int, units);
    QFETCH(double, seconds);
    const QString shown = QLocale().toString(seconds, 'f', 2) + QStringLiteral("s");
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_PROG, "Tempo"));
    const int id = f.AddEvent();
    f.Form->LabEventEditor()->ChooseMove(CAR_DRIVE_FRENTE);
    f.Form->LabEventEditor()->SetMoveTime(units);
    QCOMPARE(QLocale().toString(f.Form->LabEventEditor()->MoveSeconds(), 'f', 2) + QStringLiteral("s"), shown);
    QCOMPARE(f.Column(id, ZColumns::PgCarTime).toInt(), units);
    QCOMPARE(f.Column(id, ZColumns::Detail).toString(), QStringLiteral("FRENTE (%1s)").arg(units));
    QCOMPARE(f.Form->LVEvents->detailAt(0), QStringLiteral("FRENTE (%1)").arg(shown));

    auto query = f.Database->getFDQuery();
    QVERIFY(UpdateFieldById(*query, ZTables::TabEventos, id, ZColumns::Detail, QStringLiteral("FRENTE (2s)")));
    f.Form->LoadEventList();
    QCOMPARE(f.Form->LVEvents->detailAt(0), QStringLiteral("FRENTE (%1)").arg(shown));
    QVERIFY(f.SelectEvent(0));
    QCOMPARE(f.Form->LabEventEditor()->MoveTime(), units);
    QCOMPARE(QLocale().toString(f.Form->LabEventEditor()->MoveSeconds(), 'f', 2) + QStringLiteral("s"), shown);
}

// A step of a spin box is one write, leaving the box none.
void TstLabPages::oneWritePerSpinStep()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_PROG, "Passos"));
    f.AddEvent();
    QStringList writes;
    SetStatementFault([&](const QString &sql) {
        if (sql.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
            writes << sql;
        return QString();
    });
    const auto noFault = qScopeGuard([] { SetStatementFault({}); });
    f.Form->LabEventEditor()->SetMoveTime(2);
    f.Form->LabEventEditor()->LeaveMoveTime();
    QCOMPARE(writes.size(), 1);
    f.Form->LabEventEditor()->SetMoveTime(3);
    QCOMPARE(writes.size(), 2);
    f.Form->LabEventEditor()->LeaveMoveTime();
    f.Form->LabEventEditor()->LeaveMoveTime();
    QCOMPARE(writes.size(), 2);
}

namespace {

// One value of the editor: how code sets it, reads it, and its change signal.
struct TEditorField {
    std::function<void(TLabEventEditor &, int)> set;
    std::function<int(const TLabEventEditor &)> get;
    void (TLabEventEditor::*changed)();
};

TEditorField Field(TLabEventEditor::TField field)
{
    using E = TLabEventEditor;
    switch (field) {
    case E::LedColorField:
        return {&E::SetLedColor, &E::LedColor, &E::ledColorChanged};
    case E::LedTimeField:
        return {&E::SetLedTime, &E::LedTime, &E::ledTimeChanged};
    case E::LedFreqField:
        return {&E::SetLedFreq, &E::LedFreq, &E::ledFreqChanged};
    case E::BuzTimeField:
        return {&E::SetBuzTime, &E::BuzTime, &E::buzTimeChanged};
    case E::BuzNoteField:
        return {&E::SetBuzNote, &E::BuzNote, &E::buzNoteChanged};
    case E::MoveField:
        return {&E::SetMove, &E::Move, &E::moveChanged};
    case E::MoveTimeField:
        return {&E::SetMoveTime, &E::MoveTime, &E::moveTimeChanged};
    case E::CurveField:
        return {&E::SetCurve, &E::Curve, &E::curveChanged};
    case E::SpeedField:
        return {&E::SetSpeed, &E::Speed, &E::speedChanged};
    }
    return {};
}

} // namespace

void TstLabPages::editorValuesClampedAndToldOnChange_data()
{
    using E = TLabEventEditor;
    QTest::addColumn<E::TField>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("held");
    QTest::newRow("LED time in range") << E::LedTimeField << 2750 << 2750;
    QTest::newRow("LED time below") << E::LedTimeField << 100 << 500;
    QTest::newRow("LED time above") << E::LedTimeField << 20000 << 10000;
    QTest::newRow("blink code below") << E::LedFreqField << -1 << 0;
    QTest::newRow("blink code above") << E::LedFreqField << 17 << 16;
    QTest::newRow("buzzer time below") << E::BuzTimeField << -5 << 0;
    QTest::newRow("buzzer time above") << E::BuzTimeField << 5000 << 3000;
    QTest::newRow("move time below") << E::MoveTimeField << 0 << 1;
    QTest::newRow("move time above") << E::MoveTimeField << 500 << 120;
    QTest::newRow("curve below") << E::CurveField << 10 << 50;
    QTest::newRow("curve above") << E::CurveField << 300 << 200;
    QTest::newRow("speed below") << E::SpeedField << 0 << 1;
    QTest::newRow("speed above") << E::SpeedField << 101 << 100;
    // A choice outside its list is no choice.
    QTest::newRow("LED colour yellow") << E::LedColorField << 2 << 2;
    QTest::newRow("LED colour outside") << E::LedColorField << 3 << -1;
    QTest::newRow("note outside") << E::BuzNoteField << 24 << -1;
    QTest::newRow("move last") << E::MoveField << 6 << 6;
    QTest::newRow("move negative") << E::MoveField << -3 << -1;
}

void TstLabPages::editorValuesClampedAndToldOnChange()
{
    QFETCH(TLabEventEditor::TField, field);
    QFETCH(int, value);
    QFETCH(int, held);
    TLabEventEditor editor;
    const TEditorField f = Field(field);
    const int before = f.get(editor);
    QSignalSpy changed(&editor, f.changed);
    f.set(editor, value);
    QCOMPARE(f.get(editor), held);
    QCOMPARE(changed.count(), held == before ? 0 : 1);
    // The same value again, or another one clamped to it: no change told.
    f.set(editor, held);
    f.set(editor, value);
    QCOMPARE(changed.count(), held == before ? 0 : 1);
}

// Selecting an event fills every value of the editor from its row, and
// nothing is written back, neither then nor when the lock lifts.
void TstLabPages::editorFilledFromTheSelectedEvent()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_PROG, "Cheio"));
    const int first = f.AddEvent();
    f.AddEvent();
    auto query = f.Database->getFDQuery();
    query->ExecSQL(QStringLiteral("UPDATE TabEventos SET LedColor = 2, LedTime = 1750, LedFreq = 3, BuzTime = 900, "
                                  "BuzFreq = 11, PgCarMov = 5, PgCarTime = 7, PgCarCurve = 140, PgCarVel = 35 "
                                  "WHERE ID = ?"),
                   {first});
    QStringList writes;
    SetStatementFault([&](const QString &sql) {
        for (const char *write : {"UPDATE", "INSERT", "DELETE"})
            if (sql.startsWith(QLatin1String(write), Qt::CaseInsensitive))
                writes << sql;
        return QString();
    });
    const auto noFault = qScopeGuard([] { SetStatementFault({}); });
    const TLabEventEditor &e = *f.Form->LabEventEditor();
    QSignalSpy moveTimeTold(&e, &TLabEventEditor::moveTimeChanged);
    QVERIFY(f.SelectEvent(0));
    const QList<int> values{e.LedColor(), e.LedTime(), e.LedFreq(), e.BuzTime(), e.BuzNote(),
                            e.Move(),     e.MoveTime(), e.Curve(),  e.Speed()};
    QCOMPARE(values, (QList<int>{2, 1750, 3, 900, 11, 5, 7, 140, 35}));
    QCOMPARE(e.BuzNoteHz(), 990); // "(1)SI"
    QCOMPARE(moveTimeTold.count(), 1);
    QCOMPARE(writes, QStringList());
}

void TstLabPages::eachEditIsOneWriteOfItsColumn_data()
{
    using E = TLabEventEditor;
    QTest::addColumn<int>("row");
    QTest::addColumn<E::TField>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("detail");
    QTest::newRow("LED colour") << int(LAB_LED) << E::LedColorField << 0 << QString(ZColumns::LedColor)
                                << "Led vermelho (500ms, ON)";
    QTest::newRow("LED time") << int(LAB_LED) << E::LedTimeField << 1250 << QString(ZColumns::LedTime)
                              << "Led verde (1250ms, ON)";
    QTest::newRow("blink code") << int(LAB_LED) << E::LedFreqField << 1 << QString(ZColumns::LedFreq)
                                << "Led verde (500ms, 0,5Hz)";
    QTest::newRow("buzzer time") << int(LAB_BUZZER) << E::BuzTimeField << 800 << QString(ZColumns::BuzTime)
                                 << "Beep (800ms, 535Hz)";
    QTest::newRow("note") << int(LAB_BUZZER) << E::BuzNoteField << 23 << QString(ZColumns::BuzFreq)
                          << "Beep (500ms, 1970Hz)";
    QTest::newRow("movement") << int(LAB_PROG) << E::MoveField << int(CAR_DRIVE_TRAS_DIREITA)
                              << QString(ZColumns::PgCarMov) << "TRAS_DIREITA (1s)";
    QTest::newRow("move time") << int(LAB_PROG) << E::MoveTimeField << 4 << QString(ZColumns::PgCarTime)
                               << "PARADO (4s)";
    QTest::newRow("curve dragged") << int(LAB_PROG) << E::CurveField << 150 << QString(ZColumns::PgCarCurve)
                                   << "PARADO (1s)";
    QTest::newRow("speed dragged") << int(LAB_PROG) << E::SpeedField << 40 << QString(ZColumns::PgCarVel)
                                   << "PARADO (1s)";
}

// Each gesture of the user writes its own column and the detail text of the
// event in one statement; a slider writes once, when it is let go.
void TstLabPages::eachEditIsOneWriteOfItsColumn()
{
    using E = TLabEventEditor;
    QFETCH(int, row);
    QFETCH(E::TField, field);
    QFETCH(int, value);
    QFETCH(QString, column);
    QFETCH(QString, detail);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(row, "Coluna"));
    const int other = f.AddEvent();
    const int id = f.AddEvent();
    QStringList writes;
    SetStatementFault([&](const QString &sql) {
        if (sql.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
            writes << sql;
        return QString();
    });
    const auto noFault = qScopeGuard([] { SetStatementFault({}); });
    E &e = *f.Form->LabEventEditor();
    switch (field) {
    case E::LedColorField:
        e.ChooseLedColor(value);
        break;
    case E::BuzNoteField:
        e.ChooseBuzNote(value);
        break;
    case E::MoveField:
        e.ChooseMove(value);
        break;
    case E::CurveField:
        e.SetCurvePressed(true);
        e.MoveCurve(value - 30.4);
        e.MoveCurve(value + 0.4); // a slider's position, to the nearest whole value
        QCOMPARE(writes.size(), 0);
        e.SetCurvePressed(false);
        break;
    case E::SpeedField:
        e.SetSpeedPressed(true);
        e.MoveSpeed(value - 20);
        e.MoveSpeed(value);
        QCOMPARE(writes.size(), 0);
        e.SetSpeedPressed(false);
        break;
    default:
        Field(field).set(e, value);
        break;
    }
    QCOMPARE(writes.size(), 1);
    QVERIFY2(writes.first().contains(QStringLiteral("SET %1 = ?, Detail = ?").arg(column)), qPrintable(writes.first()));
    QCOMPARE(f.Column(id, column).toInt(), value);
    QCOMPARE(f.Column(id, ZColumns::Detail).toString(), detail);
    QVERIFY(f.Column(other, column).toInt() != value);
    // The list says what is stored, its numbers as the program's locale
    // writes them.
    if (row != LAB_PROG)
        QCOMPARE(f.Form->LVEvents->detailAt(1),
                 QString(detail).replace(QStringLiteral("0,5"), QLocale().toString(0.5, 'f', 1)));
}

void TstLabPages::rowsOutsideTheListsAreSafe()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Fora"));
    const int id = f.AddEvent();
    // A row written by another program: indexes outside the name lists, a
    // time outside the spin box, an order above 255.
    auto query = f.Database->getFDQuery();
    for (const auto &[column, value] : {std::pair{ZColumns::LedColor, 7}, {ZColumns::PgCarMov, -3},
                                        {ZColumns::LedTime, 99999}, {ZColumns::BuzFreq, 40},
                                        {ZColumns::EvtOrder, 300}})
        QVERIFY(UpdateFieldById(*query, ZTables::TabEventos, id, column, value));
    QVERIFY(f.SelectEvent(0));
    QCOMPARE(f.Form->LabEventEditor()->LedColor(), -1);
    QCOMPARE(f.Form->LabEventEditor()->LedTime(), 10000); // clamped
    QCOMPARE(f.Form->EventDetailText(), QStringLiteral(" (10000ms, ON)"));

    // Played, the order goes out as its low byte (300 -> 44).
    f.Form->LVEventsButtonClick(0);
    QVERIFY(f.WaitFor(3)); // select (on entry), record, mode
    QVERIFY2(f.Sent().at(1).startsWith(QStringLiteral("EVENT 44 ")), qPrintable(f.Sent().join(", ")));
}

void TstLabPages::ledRunOnTheWire()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Três tempos"));
    QVERIFY(f.WaitFor(1));
    QCOMPARE(f.Sent(), QStringList{"SELECT 6"}); // on entry, whatever the link says
    f.Monitor.clear();
    f.AddEvent([&] { f.Form->LabEventEditor()->ChooseLedColor(0); });               // red, 500
    f.AddEvent([&] { f.Form->LabEventEditor()->SetLedTime(1000); f.Form->LabEventEditor()->SetLedFreq(4); });
    f.AddEvent([&] { f.Form->LabEventEditor()->SetLedTime(2000); f.Form->LabEventEditor()->ChooseLedColor(2); });

    QSignalSpy ended(&f.Form->Session(), &TKitSession::RunEnded);
    // The list follows the kit: each event is the playing row in turn.
    QList<int> played;
    QObject::connect(f.Form->LVEvents, &TListViewModel::playingChanged, f.Form.get(),
                     [&] { played << f.Form->LVEvents->Playing(); });
    f.Form->RctLabPlayOnceClick();
    QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::PlayingOnce);
    QVERIFY(!f.Form->LabPlayback()->LoopAvailable());
    QVERIFY(ended.wait(15000));
    QVERIFY(f.WaitFor(6));
    QCOMPARE(f.Sent(), (QStringList{"EVENT 1 3 500 16", "EVENT 2 5 1000 4", "EVENT 3 4 2000 4", "LAB_MODE 2",
                                    "LAB_STOP", "LAB_STOP"}));
    QTRY_COMPARE_WITH_TIMEOUT(played, (QList<int>{0, 1, 2, -1}), 5000);
    // The run lasted the sum of its times (it may not end early).
    const auto &d = f.Monitor.received();
    QVERIFY((d.at(4).arrivalNs - d.at(3).arrivalNs) / 1'000'000 >= 3500 - 5);
    QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::Idle);
    QVERIFY(f.Form->LabPlayback()->LoopAvailable());
}

void TstLabPages::loopRunsUntilStop()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Laço"));
    f.AddEvent(); // 500 ms
    QVERIFY(f.Drain());

    f.Form->RctLabPlayLoopClick();
    QVERIFY(f.Form->LabPlayback()->Loop());
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Sent(), (QStringList{"EVENT 1 5 500 16", "LAB_MODE 3"}));
    // Well past the events' 500 ms (the timed loop looks every 10 ms), the
    // loop goes on.
    const std::uint64_t passes = f.Form->Session().PassCount();
    QVERIFY(f.Form->Session().ControlLoop().WaitPasses(passes + 150, std::chrono::seconds(30)));
    QVERIFY(f.Form->LabPlayback()->KitPlaying());
    QVERIFY(f.Form->Session().LoopRunning());
    QCOMPARE(f.Arrived(), (QStringList{"EVENT 1 5 500 16", "LAB_MODE 3"}));
    f.Monitor.clear();

    QSignalSpy ended(&f.Form->Session(), &TKitSession::RunEnded);
    f.Form->RctLabPlayOnceClick(); // STOP
    QVERIFY(ended.wait(10000));
    QCOMPARE(f.Arrived(), (QStringList{"LAB_STOP", "LAB_STOP"}));
    QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::Idle);
}

void TstLabPages::leavingARunningLabStopsIt_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("way");
    for (const bool loop : {false, true})
        for (const char *way : {"Sair", "Escape", "quit"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(loop ? "loop" : "once", way)))
                << loop << QString::fromLatin1(way);
}

void TstLabPages::leavingARunningLabStopsIt()
{
    QFETCH(bool, loop);
    QFETCH(QString, way);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_BUZZER, "Sirene"));
    f.AddEvent([&] { f.Form->LabEventEditor()->SetBuzTime(10000); });
    QVERIFY(f.Drain());
    if (loop)
        f.Form->RctLabPlayLoopClick();
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Sent().constLast(), QStringLiteral("LAB_MODE %1").arg(loop ? 3 : 2));
    f.Monitor.clear();

    // Every way out stops the buzzer before the car's own leave.
    if (way == QLatin1String("Sair")) {
        f.Form->RctLabOutClick();
    } else if (way == QLatin1String("Escape")) {
        f.Key(QEvent::KeyPress, Qt::Key_Escape);
        f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    } else {
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    }
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 10000);
    QCOMPARE(f.Arrived(), (QStringList{"LAB_STOP", "OFF", "DRIVE 0 100 100"}));
}

void TstLabPages::runEndedWithoutLinkLeavesNextRunWhole()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Sem sinal"));
    f.AddEvent(); // 500 ms
    QVERIFY(f.Drain());
    QSignalSpy ended(&f.Form->Session(), &TKitSession::RunEnded);
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.WaitFor(2));
    // The run ends by itself while the PC is off the kit's network.
    f.SetLink(false);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LinkUp(), 5000);
    QVERIFY(ended.wait(10000));
    QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::Idle);
    QCOMPARE(f.Form->LabPlayback()->PlayingRow(), -1);
    f.SetLink(true);
    QVERIFY(f.WaitForLink());
    QVERIFY(f.Drain());

    // The next run (in loop mode) is announced whole and goes on until STOP,
    // which reaches the kit.
    f.Form->RctLabPlayLoopClick();
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.WaitFor(2));
    const std::uint64_t passes = f.Form->Session().PassCount();
    QVERIFY(f.Form->Session().ControlLoop().WaitPasses(passes + 100, std::chrono::seconds(30)));
    QVERIFY(f.Form->Session().LoopRunning());
    QVERIFY(f.Form->LabPlayback()->KitPlaying());
    QCOMPARE(f.Arrived(), (QStringList{"EVENT 1 5 500 16", "LAB_MODE 3"}));
    f.Monitor.clear();
    f.Form->RctLabPlayOnceClick();
    QVERIFY(ended.wait(10000));
    QVERIFY(f.Arrived().contains(QStringLiteral("LAB_STOP")));
    QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::Idle);
}

void TstLabPages::stopOrLeaveCutsALongListShort_data()
{
    QTest::addColumn<bool>("leave");
    QTest::addColumn<QStringList>("tail");
    QTest::newRow("STOP") << false << QStringList{"LAB_STOP"};
    QTest::newRow("Sair") << true << QStringList{"OFF", "DRIVE 0 100 100"};
}

void TstLabPages::stopOrLeaveCutsALongListShort()
{
    QFETCH(bool, leave);
    QFETCH(QStringList, tail);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Longo"));
    constexpr int EVENTS = 40; // 4 s of records at the kit's pace
    for (int i = 0; i < EVENTS; ++i)
        f.AddEvent();
    QVERIFY(f.Drain());
    QSignalSpy ended(&f.Form->Session(), &TKitSession::RunEnded);
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.WaitFor(3));

    if (leave)
        f.Form->RctLabOutClick();
    else
        f.Form->RctLabPlayOnceClick(); // STOP
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 10000);
    const QStringList wire = f.Arrived();
    // The list ends at the record under way; the kit never hears of the run.
    const auto records = std::count_if(wire.cbegin(), wire.cend(),
                                       [](const QString &line) { return line.startsWith(QLatin1String("EVENT")); });
    QVERIFY2(records < EVENTS / 2, qPrintable(wire.join(", ")));
    QVERIFY2(!wire.contains(QStringLiteral("LAB_MODE 2")), qPrintable(wire.join(", ")));
    QCOMPARE(wire.mid(wire.size() - tail.size()), tail);
    if (!leave)
        QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::Idle);
}

void TstLabPages::singleEventPlay()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_BUZZER, "Nota"));
    f.AddEvent([&] { f.Form->LabEventEditor()->SetBuzTime(300); });
    f.AddEvent([&] { f.Form->LabEventEditor()->SetBuzTime(700); f.Form->LabEventEditor()->ChooseBuzNote(12); });
    QVERIFY(f.Drain());
    const TLabPlayback::TRunState state = f.Form->LabPlayback()->State();

    f.Form->LVEvents->itemButton(1);
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Arrived(), (QStringList{"EVENT 2 2 700 1060", "LAB_MODE 2"}));
    QCOMPARE(f.Form->LabPlayback()->State(), state); // no run starts
    QVERIFY(!f.Form->Session().LoopRunning());
}

void TstLabPages::singleEventDuringRunKeepsRunIntact()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Junto"));
    for (int i = 0; i < 6; ++i)
        f.AddEvent();
    QVERIFY(f.SelectEvent(5));
    QVERIFY(f.Drain());

    // While the run sends its records, the user plays one event and edits
    // another: the run's records stay whole and in order.
    QSignalSpy ended(&f.Form->Session(), &TKitSession::RunEnded);
    f.Form->RctLabPlayOnceClick();
    f.Form->LVEventsButtonClick(2);
    f.Form->LabEventEditor()->ChooseLedColor(0);
    f.Form->LVEventsItemClickEx(4);
    QVERIFY(ended.wait(20000));
    const QStringList wire = f.Arrived();
    QStringList ids;
    for (const QString &line : wire)
        if (line.startsWith(QStringLiteral("EVENT")))
            ids << line.section(' ', 1, 1);
    // The run's six records, 1 to 6 in order, with the single play's 3
    // somewhere among them.
    const QStringList run{"1", "2", "3", "4", "5", "6"};
    bool whole = false;
    for (int i = 0; i < ids.size() && !whole; ++i) {
        QStringList rest = ids;
        if (rest.at(i) == QLatin1String("3")) {
            rest.removeAt(i);
            whole = rest == run;
        }
    }
    QVERIFY2(whole, qPrintable(wire.join(", ")));
    QCOMPARE(wire.count(QStringLiteral("LAB_MODE 2")), 2);
    QCOMPARE(wire.count(QStringLiteral("LAB_STOP")), 2);
}

void TstLabPages::linkDownSendsNothing()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Sem rede"));
    f.AddEvent();
    QVERIFY(f.Drain());
    f.SetLink(false);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LinkUp(), 5000);
    QSignalSpy messages(f.Form.get(), &TFMain::MessageBox);
    f.Form->RctLabPlayOnceClick();
    f.Form->LVEventsButtonClick(0);
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 2, 5000);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Conecte-se em seu Zentrik primeiro!"));
    QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::Idle);
    QVERIFY(!f.Form->Session().LoopRunning());
    QVERIFY(f.NothingSentSinceClear());
}

void TstLabPages::programmedCarEntryAndRun()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_PROG, "Vai e volta"));
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Sent(), (QStringList{"SELECT 7", "MODE 2"}));
    QVERIFY(!f.Form->LabPlayback()->LoopAvailable());
    f.AddEvent([&] { f.Form->LabEventEditor()->ChooseMove(CAR_DRIVE_FRENTE); });
    f.AddEvent([&] {
        f.Form->LabEventEditor()->ChooseMove(CAR_DRIVE_TRAS);
        f.Form->LabEventEditor()->SetMoveTime(2);
        f.Form->LabEventEditor()->MoveSpeed(60);
    });
    QVERIFY(f.SelectEvent(0)); // arms the Delete key
    QVERIFY(f.Drain());

    QList<int> played;
    QObject::connect(f.Form->LVEvents, &TListViewModel::playingChanged, f.Form.get(),
                     [&] { played << f.Form->LVEvents->Playing(); });
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.Form->Session().ProgCarRunning());
    // The list is locked while it plays: Delete removes nothing and unlocks
    // nothing.
    f.Key(QEvent::KeyPress, Qt::Key_Delete);
    f.Key(QEvent::KeyRelease, Qt::Key_Delete);
    // Nor does "Adicionar", PLAY or "Sair": the run cannot be stopped early.
    f.Form->BtEvtAddClick();
    QCOMPARE(f.Form->LVEvents->Count(), 2);
    const TLabPlayback *run = f.Form->LabPlayback();
    QCOMPARE(run->State(), TLabPlayback::ProgCarRun);
    QVERIFY(!run->PlayAvailable() && !run->ExitAvailable() && !run->LoopAvailable() && run->EditLocked());
    QVERIFY(!f.Form->LVEvents->Enabled());
    QVERIFY(!f.Form->LabEventEditor()->AddAvailable());
    f.Form->RctLabPlayOnceClick();
    f.Form->RctLabOutClick();
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::LabEvents));
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->LabPlayback()->PlayAvailable(), 15000);
    QVERIFY(!f.Form->Session().ProgCarRunning());
    QCOMPARE(run->State(), TLabPlayback::Idle);
    QVERIFY(f.Form->LVEvents->Enabled());
    QVERIFY(f.Form->LabEventEditor()->AddAvailable());
    QTRY_COMPARE_WITH_TIMEOUT(played, (QList<int>{0, 1, -1}), 5000); // the move being driven, in turn

    QVERIFY(f.WaitFor(4));
    QCOMPARE(f.Arrived(), (QStringList{"DRIVE 2 100 100", "DRIVE 0 100 100", "DRIVE 1 60 100", "DRIVE 0 60 100"}));
    const auto &d = f.Monitor.received();
    // Each move lasts its time units x 0.864 s (after its send's 100 ms
    // pause); how closely is the benchmark's business, not ending early ours.
    const qint64 first = (d.at(1).arrivalNs - d.at(0).arrivalNs) / 1'000'000;
    const qint64 second = (d.at(3).arrivalNs - d.at(2).arrivalNs) / 1'000'000;
    QVERIFY2(first >= 864, qPrintable(QString::number(first)));
    QVERIFY2(second >= 1728, qPrintable(QString::number(second)));
}

void TstLabPages::leavingCallsProgrammedRunOff_data()
{
    QTest::addColumn<bool>("deactivate");
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("wire");
    QTest::newRow("Escape: the page is left") << false << int(TNavigation::Menu)
                                             << QStringList{"DRIVE 2 100 100", "OFF", "DRIVE 0 100 100"};
    QTest::newRow("focus lost: the page stays") << true << int(TNavigation::LabEvents)
                                               << QStringList{"DRIVE 2 100 100", "DRIVE 0 100 100"};
}

void TstLabPages::leavingCallsProgrammedRunOff()
{
    QFETCH(bool, deactivate);
    QFETCH(int, page);
    QFETCH(QStringList, wire);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_PROG, "Longe"));
    f.AddEvent([&] {
        f.Form->LabEventEditor()->ChooseMove(CAR_DRIVE_FRENTE);
        f.Form->LabEventEditor()->SetMoveTime(120); // 103.68 s
    });
    f.AddEvent([&] { f.Form->LabEventEditor()->ChooseMove(CAR_DRIVE_TRAS); });
    QVERIFY(f.WaitFor(2));
    QVERIFY(f.Drain());
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.WaitFor(1));
    QCOMPARE(f.Sent(), QStringList{"DRIVE 2 100 100"});

    // Mid-move the car stops at once, and the run sends nothing more.
    if (deactivate) {
        f.Form->ApplicationStateChanged(Qt::ApplicationInactive);
    } else {
        f.Key(QEvent::KeyPress, Qt::Key_Escape);
        f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    }
    QCOMPARE(int(f.Form->Navigation()->Page()), page);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().ProgCarRunning(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->LabPlayback()->PlayAvailable(), 5000);
    QVERIFY(f.Form->Session().ControlLoop().WaitIdle(std::chrono::seconds(5)));
    QCOMPARE(f.Arrived(), wire);
}

// Another program holds the database locked (a second copy of the
// application, a backup tool): an add that cannot be written yet says so at
// once, loses nothing and lands once the lock is gone; editing goes on.
void TstLabPages::lockedDatabaseGivesMessageAndLosesNothing()
{
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.EnterLab(LAB_LED));
    const int file = f.CreateFile("Trava");
    QVERIFY(file > 0);
    QVERIFY(f.OpenFile(0));
    const int first = f.AddEvent([&] { f.Form->LabEventEditor()->SetLedTime(2000); });
    QVERIFY(first > 0);

    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\n"
                                 "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "c.execute('BEGIN EXCLUSIVE')\n"
                                 "print('locked', flush=True)\n"
                                 "sys.stdin.readline()\n"
                                 "c.execute('COMMIT')\n"),
                  f.Dir.filePath(QStringLiteral("Data/ZentrikData.s3db"))});
    QVERIFY(holder.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT((holder.waitForReadyRead(100), holder.canReadLine()), 20000);
    QCOMPARE(holder.readLine().trimmed(), QByteArrayLiteral("locked"));

    QSignalSpy messages(f.Form.get(), &TFMain::MessageBox);
    f.Form->BtEvtAddClick();
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 5000);
    QVERIFY2(messages.constFirst().at(0).toString().contains(QStringLiteral("locked"), Qt::CaseInsensitive),
             qPrintable(messages.constFirst().at(0).toString()));
    QCOMPARE(f.Form->LVEvents->Count(), 1);

    holder.write("\n");
    QVERIFY(holder.waitForFinished(10000));
    f.Form->MessageAccepted();
    QTRY_COMPARE_WITH_TIMEOUT(f.Orders(), (QStringList{"1", "2"}), 5000);
    QCOMPARE(f.Column(first, ZColumns::LedTime).toInt(), 2000);
    f.AddEvent();
    QCOMPARE(f.Orders(), (QStringList{"1", "2", "3"}));
}

// The work folder stops taking writes while the window is open: the disk is
// full (adding an event says so and loses nothing), or the folder became
// read-only (the database's write-ahead log, open already, takes the event).
// Once the folder takes writes again, editing goes on.
namespace {

// Read-only folder: the data folder and the database lose their write
// permission. Root passes permission checks, so as root this thread's file
// accesses are made as "nobody" meanwhile (a filesystem user id other than
// 0 drops root's override for this thread only).
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &folder) : FFolder(folder)
    {
        for (const QString &f : Files())
            ::chmod(QFile::encodeName(f).constData(), f == FFolder ? 0555 : 0444);
        if (::geteuid() == 0)
            ::setfsuid(NOBODY);
    }
    ~TReadOnlyFolder()
    {
        if (::geteuid() == 0)
            ::setfsuid(0);
        for (const QString &f : Files())
            ::chmod(QFile::encodeName(f).constData(), f == FFolder ? 0755 : 0644);
    }

private:
    static constexpr uid_t NOBODY = 65534;
    QStringList Files() const
    {
        QStringList files{FFolder};
        for (const QFileInfo &i : QDir(FFolder).entryInfoList(QDir::Files))
            files << i.absoluteFilePath();
        return files;
    }
    QString FFolder;
};

} // namespace

void TstLabPages::unwritableWorkFolderGivesMessageAndLosesNothing_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("disk full") << true;
    QTest::newRow("read-only folder") << false;
}

void TstLabPages::unwritableWorkFolderGivesMessageAndLosesNothing()
{
    QFETCH(bool, diskFull);
    TLabFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(LAB_LED, "Guardado"));
    const int first = f.AddEvent([&] { f.Form->LabEventEditor()->SetLedTime(1500); });
    QVERIFY(first > 0);
    QSignalSpy messages(f.Form.get(), &TFMain::MessageBox);
    if (diskFull) {
        TDiskFull full; // not a byte more
        f.Form->BtEvtAddClick();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 30000);
        QCOMPARE(f.Form->LVEvents->Count(), 1);
        const QString text = messages.constFirst().at(0).toString();
        QVERIFY2(text.contains("full", Qt::CaseInsensitive) || text.contains("I/O error", Qt::CaseInsensitive),
                 qPrintable(text));
        f.Form->MessageAccepted();
    } else {
        // The folder turns read-only while the database is open: its
        // write-ahead log is open already and takes the event.
        TReadOnlyFolder readOnly(f.Dir.filePath(QStringLiteral("Data")));
        f.Form->BtEvtAddClick();
        QCOMPARE(f.Form->LVEvents->Count(), 2);
        QCOMPARE(messages.count(), 0);
    }
    if (!diskFull)
        QCOMPARE(f.Column(f.Form->LVEvents->Item(1).tag, ZColumns::LedTime).toInt(), 1500);

    // What was stored is still there, the file is sound, and editing goes on.
    QCOMPARE(f.Column(first, ZColumns::LedTime).toInt(), 1500);
    f.AddEvent();
    QCOMPARE(f.Orders(), (diskFull ? QStringList{"1", "2"} : QStringList{"1", "2", "3"}));
}

// The kit's address cannot be used (a port the system refuses): a clear
// message, then driving and a lab run go through their steps and end as
// usual with nothing sent; nothing waits, nothing crashes.
void TstLabPages::unusableKitAddressNeverHoldsTheWindow()
{
    TLabFixture f;
    f.KitPortOverride = 0;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.Form->MessageText().contains(QStringLiteral("porta do kit inválida: 0")));
    f.Form->MessageAccepted();
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->Session().LoopRunning(), 5000);
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    auto passes = f.Form->Session().PassCount();
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->Session().PassCount() >= passes + 3, 5000);
    f.Key(QEvent::KeyRelease, Qt::Key_Up);
    f.Form->Driving()->SetCarOn(false);
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(int(f.Form->Navigation()->Page()), int(TNavigation::Menu), 5000);

    QVERIFY(f.OpenNewFile(LAB_LED, "Mudo"));
    f.AddEvent();
    f.Form->RctLabPlayOnceClick();
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->LabPlayback()->KitPlaying(), 5000);
    // The run's time passes and it ends by itself.
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->LabPlayback()->State(), TLabPlayback::Idle, 10000);
    QCOMPARE(f.Monitor.count(), 0); // nothing reached anyone
}

QTEST_MAIN(TstLabPages)
#include "tst_labpages.moc"
