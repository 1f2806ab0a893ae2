// The lab files page's actions on whole files, on the form class with a
// real database in a temporary folder: export and import through real
// .zlab files, duplicate, and rename in the page's name editor.

#include "FormFixture.h"
#include "ULabFileActions.h"

#include <QFile>
#include <QSignalSpy>

class TstLabFileActions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exportThenImportShowsTheSameEvents();
    void importTellsWhatWasRefusedAndWhereTheRestWent();
    void duplicateListsTheCopyWithItsEvents();
    void renameInTheNameEditor();

private:
    TLabFileActions *Actions() const { return F->Form->LabFileActions(); }
    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < F->Form->LVLabFiles->Count(); ++i)
            names << F->Form->LVLabFiles->Item(i).text;
        return names;
    }
    // The details of the events of the file at row, opened and left again.
    QStringList EventsOf(int row)
    {
        QStringList details;
        if (!F->OpenFile(row))
            return {u"not opened"_qs};
        for (int i = 0; i < F->Form->LVEvents->Count(); ++i)
            details << F->Form->LVEvents->Item(i).detail;
        F->Form->GoBack();
        F->EnterLab(LAB_LED);
        return details;
    }
    // A LED file with two events of known values, on the files page.
    void MakeLedFile(const QString &name)
    {
        QVERIFY(F->OpenNewFile(LAB_LED, name));
        // "Adicionar" selects the new event: the editor then sets it.
        F->Form->BtEvtAddClick();
        F->Form->LabEventEditor()->SetLedTime(2000);
        F->Form->BtEvtAddClick();
        F->Form->LabEventEditor()->SetLedTime(750);
        QCOMPARE(F->Form->LVEvents->Count(), 2);
        F->Form->GoBack();
        QVERIFY(F->EnterLab(LAB_LED));
    }
    // The messages shown since the last call (they reach the box through
    // the event loop, posted by the action itself).
    QStringList Messages()
    {
        QCoreApplication::sendPostedEvents();
        QStringList shown;
        while (!F->Form->MessageText().isEmpty()) {
            shown << F->Form->MessageText();
            F->Form->MessageAccepted();
        }
        return shown;
    }

    std::unique_ptr<TFormFixture> F;
};

void TstLabFileActions::init()
{
    F = std::make_unique<TFormFixture>();
    QVERIFY(F->SetUp());
}

void TstLabFileActions::cleanup()
{
    F.reset();
}

void TstLabFileActions::exportThenImportShowsTheSameEvents()
{
    MakeLedFile(u"007"_qs);
    const QStringList events = EventsOf(0);
    QCOMPARE(events, (QStringList{u"Led verde (2000ms, ON)"_qs, u"Led verde (750ms, ON)"_qs}));

    // No suffix given: .zlab is added.
    const QString path = F->Dir.filePath(u"aula"_qs);
    QVERIFY(Actions()->ExportLabFile(0, path));
    QVERIFY(QFile::exists(path + u".zlab"_qs));
    QCOMPARE(Messages(), QStringList{u"\"007\" foi exportado para %1.zlab."_qs.arg(path)});

    QCOMPARE(Actions()->ImportLabFiles({path + u".zlab"_qs}), 1);
    QCOMPARE(Names(), (QStringList{u"007"_qs, u"007 (2)"_qs}));
    QCOMPARE(Messages(), QStringList{u"\"007\" já existia: importado como \"007 (2)\"."_qs});
    QCOMPARE(EventsOf(1), events);

    // A folder that cannot be written: told, nothing written.
    QVERIFY(!Actions()->ExportLabFile(0, F->Dir.filePath(u"nada/aqui/x.zlab"_qs)));
    const QStringList failed = Messages();
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().startsWith(u"Não foi possível exportar \"007\""_qs), qPrintable(failed.first()));
}

void TstLabFileActions::importTellsWhatWasRefusedAndWhereTheRestWent()
{
    QVERIFY(F->EnterLab(LAB_LED));
    const QString buzzer = F->Dir.filePath(u"hino.zlab"_qs);
    const QString bad = F->Dir.filePath(u"ruim.zlab"_qs);
    QFile b(buzzer);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(R"({"format": "zentrik-lab", "version": 1, "kind": "buzzer", "name": "Hino",
               "events": [{"BuzFreq": 23, "BuzTime": 500}]})");
    b.close();
    QFile r(bad);
    QVERIFY(r.open(QIODevice::WriteOnly));
    r.write(R"({"format": "zentrik-lab", "version": 1, "kind": "led", "name": "X", "events": [)");
    r.close();

    QCOMPARE(Actions()->ImportLabFiles({bad, buzzer}), 1);
    QCOMPARE(Messages(), QStringList{u"Não foi possível importar \"ruim.zlab\": o arquivo está incompleto "
                                     "(termina antes do fim do conteúdo).\n\"Hino\" foi importado em LAB BUZZER."_qs});
    QCOMPARE(F->Form->LVLabFiles->Count(), 0); // the LED lab has none

    F->Form->GoBack();
    QVERIFY(F->EnterLab(LAB_BUZZER));
    QCOMPARE(Names(), QStringList{u"Hino"_qs});
    QVERIFY(F->OpenFile(0));
    QCOMPARE(F->Form->LVEvents->Item(0).detail, u"Beep (500ms, 1970Hz)"_qs);
}

void TstLabFileActions::duplicateListsTheCopyWithItsEvents()
{
    MakeLedFile(u"Semáforo"_qs);
    Actions()->DuplicateLabFileAt(0);
    Actions()->DuplicateLabFileAt(0);
    QCOMPARE(Names(), (QStringList{u"Semáforo"_qs, u"Semáforo (2)"_qs, u"Semáforo (3)"_qs}));
    QCOMPARE(EventsOf(2), EventsOf(0));
    QVERIFY(Messages().isEmpty());
}

void TstLabFileActions::renameInTheNameEditor()
{
    QVERIFY(F->EnterLab(LAB_LED));
    F->CreateFile(u"Aula"_qs);
    F->CreateFile(u"Prova"_qs);
    QSignalSpy renaming(Actions(), &TLabFileActions::renamingChanged);

    Actions()->RenameRequest(0);
    QVERIFY(F->Form->Navigation()->FileEditorOpen());
    QCOMPARE(F->Form->LabFileEditor()->Name(), u"Aula"_qs);
    QVERIFY(Actions()->Renaming());

    // Taken in this lab, or empty: refused, the editor stays for a mend.
    for (const QString &refused : {u"Prova"_qs, u"  "_qs}) {
        F->Form->LabFileEditor()->SetName(refused);
        F->Form->BtLabFileSaveClick();
        QCOMPARE(Messages().size(), 1);
        QVERIFY(F->Form->Navigation()->FileEditorOpen());
        QCOMPARE(Names(), (QStringList{u"Aula"_qs, u"Prova"_qs}));
    }
    F->Form->LabFileEditor()->SetName(u"Aula \"1\""_qs);
    F->Form->BtLabFileSaveClick();
    QVERIFY(Messages().isEmpty());
    QVERIFY(!F->Form->Navigation()->FileEditorOpen());
    QVERIFY(!Actions()->Renaming());
    QCOMPARE(Names(), (QStringList{u"Aula \"1\""_qs, u"Prova"_qs}));

    // Back (Escape) ends a rename: the next "Salvar" creates a file again.
    Actions()->RenameRequest(1);
    F->Form->GoBack();
    QVERIFY(!Actions()->Renaming());
    QCOMPARE(renaming.count(), 4);
    QVERIFY(F->CreateFile(u"Nova"_qs) > 0);
    QCOMPARE(Names(), (QStringList{u"Aula \"1\""_qs, u"Prova"_qs, u"Nova"_qs}));
}

QTEST_MAIN(TstLabFileActions)
#include "tst_labfileactions.moc"
