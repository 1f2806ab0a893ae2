// TFMain, lab files: the first page of the buzzer, LED and programmed-car
// labs. Lists the open lab's files in creation order, names and creates a
// new one, deletes one (after asking), and opens one on the events page.

#include "UMainPrivate.h"

#include "UFDQuery.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"
#include "UMainLabQuery.h"
#include "ULabFileActions.h"

QString TFMain::LabFileImage(int tipo)
{
    switch (tipo) {
    case ZTRIK_LABBUZZER:
        return QStringLiteral("qrc:/images/labs/buzzer.svg");
    case ZTRIK_LABLED:
        return QStringLiteral("qrc:/images/labs/led.svg");
    case ZTRIK_LABPROG:
        return QStringLiteral("qrc:/images/menu/prog.svg");
    default:
        return QString();
    }
}

void TFMain::LoadLabFileList(enZTrikContext tipo)
{
    LVLabFiles->BeginUpdate();
    LVLabFiles->Clear();
    try {
        if (FDQry) {
            TQueryCloser closer{FDQry.get()};
            FindIdByNumber(*FDQry, ZTables::TabLabFiles, ZColumns::Tipo, tipo);
            for (FDQry->First(); !FDQry->Eof(); FDQry->Next())
                LVLabFiles->Add({FDQry->AsString(ZColumns::Nome), LabFileImage(FDQry->AsInteger(ZColumns::Tipo)),
                                 FDQry->AsInteger(ZColumns::ID), QString()});
        }
    } catch (const EDatabaseError &e) {
        LabReadFailed(e);
    }
    LVLabFiles->EndUpdate();
}

void TFMain::ShowLabFileEditor(bool show)
{
    // The list and "Adicionar" wait while a name is typed.
    FNavigation->SetFileEditorOpen(show);
    LVLabFiles->SetEnabled(!show);
}

void TFMain::BtAddLabFileClick()
{
    if (FNavigation->FileEditorOpen())
        return;
    FLabFileEditor->SetName(QString());
    ShowLabFileEditor(true);
}

void TFMain::BtLabFileSaveClick()
{
    if (!FNavigation->FileEditorOpen())
        return;
    if (FLabFileActions->SaveRename())
        return; // the editor was renaming a file
    const int tipo = LabType.load();
    // The name travels as a value, whatever the student typed.
    const QString name = FLabFileEditor->Name();
    auto id = std::make_shared<int>(0);
    const int outcome = RunLabAction(tr("o novo arquivo \"%1\"").arg(name), [tipo, name, id](TFDQuery &q) {
        // One statement: the file is stored with its kind and name, or not at all.
        *id = InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, tipo}, {ZColumns::Nome, name}});
        if (*id <= 0)
            throw EDatabaseError(tr(ZTexts::NaoFoiPossivelCriar));
    });
    ShowLabFileEditor(false);
    if (outcome == TDBActionQueue::Done) {
        FLabFileID = *id;
        LoadLabFileList(LabType);
    } else if (outcome != TDBActionQueue::Deferred) {
        ExitModulo(); // the reason has been shown
    }
    // Deferred: listed once the database takes it (LabDatabaseReleased).
}

void TFMain::LVLabFilesItemClickEx(int row)
{
    if (FNavigation->FileEditorOpen())
        return;
    const int tag = LVLabFiles->Item(row).tag;
    if (tag <= 0)
        return;
    FLabFileID = tag;
    LoadEventList();
    LoadLabEvents();
    FNavigation->ShowPage(TNavigation::LabEvents);
}

void TFMain::LVLabFilesDeleteRequest(int row)
{
    if (FNavigation->FileEditorOpen())
        return;
    const TListViewModel::TItem item = LVLabFiles->Item(row);
    if (item.tag <= 0)
        return;
    const int tag = item.tag;
    AskConfirm(tr(ZTexts::ExcluirArquivo).arg(item.text), [this, tag] { LVLabFilesDeleteItem(tag); });
}

void TFMain::LVLabFilesDeleteItem(int tag)
{
    // The file and its events in one transaction: both go, or neither.
    const int outcome = RunLabAction(tr("a exclusão do arquivo"), [tag](TFDQuery &q) {
        DeleteWhere(q, ZTables::TabEventos, ZColumns::IDArquivo, QString::number(tag));
        DeleteWhere(q, ZTables::TabLabFiles, ZColumns::ID, QString::number(tag));
    });
    if (outcome != TDBActionQueue::Deferred)
        LoadLabFileList(LabType);
}

void TFMain::ConnectLabDatabase()
{
    if (!FDatabase)
        return;
    FDatabaseUnavailable.clear();
    TDBActionQueue *queue = FDatabase->Actions();
    connect(queue, &TDBActionQueue::lockMet, this, &TFMain::ShowMessage, Qt::UniqueConnection);
    connect(queue, &TDBActionQueue::failed, this, &TFMain::ShowMessage, Qt::UniqueConnection);
    connect(queue, &TDBActionQueue::released, this, &TFMain::LabDatabaseReleased, Qt::UniqueConnection);
    // A database that arrives while a lab page is on screen (it waited for
    // a lock at the start) shows at once.
    LabDatabaseReleased(0);
}

int TFMain::RunLabAction(const QString &what, std::function<void(TFDQuery &)> action)
{
    if (!FDatabase || !FDQry) {
        const QString why = FDatabaseUnavailable.isEmpty()
            ? tr("o banco de dados não está aberto.")
            : FDatabaseUnavailable;
        ShowMessage(tr("Não foi possível gravar %1. %2").arg(what, why));
        return -1;
    }
    QString message;
    const TDBActionQueue::TOutcome outcome = FDatabase->Actions()->Run(what, std::move(action), &message);
    if (outcome == TDBActionQueue::Failed)
        ShowMessage(message);
    return outcome;
}

void TFMain::LabReadFailed(const EDatabaseError &error)
{
    if (error.Busy() && FDatabase)
        FDatabase->Actions()->NoteLockedRead(error); // told once; the page reloads when it goes
    else
        ShowMessage(error.Message());
}

void TFMain::LabDatabaseReleased(int landed)
{
    if (landed > 0)
        ShowMessage(landed == 1 ? tr("O banco de dados foi liberado: a alteração que esperava foi gravada.")
                                : tr("O banco de dados foi liberado: as %1 alterações que esperavam "
                                     "foram gravadas.")
                                      .arg(landed));
    if (FNavigation->Page() == TNavigation::LabFiles && !FNavigation->FileEditorOpen())
        LoadLabFileList(LabType);
    else if (FNavigation->Page() == TNavigation::LabEvents)
        LoadEventList();
}
