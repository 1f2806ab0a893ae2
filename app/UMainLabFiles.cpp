// TFMain, lab files: the first page of the buzzer, LED and programmed-car
// labs. Lists the open lab's files in creation order, names and creates a
// new one, deletes one (after asking), and opens one on the events page.

#include "UMainPrivate.h"

#include "UFDQuery.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"
#include "UMainLabQuery.h"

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
        ShowMessage(e.Message());
    }
    LVLabFiles->EndUpdate();
}

void TFMain::ShowLabFileEditor(bool show)
{
    LayoutLabFile->SetVisible(show);
    LayoutLabFilesNav->SetEnabled(!show);
    LVLabFiles->SetEnabled(!show);
    BtAddLabFile->SetEnabled(!show);
    IsMngLabFile = show;
}

void TFMain::BtAddLabFileClick()
{
    if (IsMngLabFile)
        return;
    EdLabFileName->SetText(QString());
    ShowLabFileEditor(true);
}

void TFMain::BtLabFileSaveClick()
{
    if (!IsMngLabFile || !FDQry)
        return;
    try {
        TQueryCloser closer{FDQry.get()};
        FLabFileID = InsertRow(*FDQry, ZTables::TabLabFiles, ZColumns::Tipo, QString::number(LabType.load()),
                               false);
        if (FLabFileID <= 0) {
            ShowMessage(ZTexts::NaoFoiPossivelCriar);
            ShowLabFileEditor(false);
            ExitModulo();
            return;
        }
        // The name travels as a value, whatever the student typed.
        FDQry->SetField(ZColumns::Nome, EdLabFileName->Text());
        FDQry->Post();
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
        ShowLabFileEditor(false);
        ExitModulo();
        return;
    }
    LoadLabFileList(LabType);
    ShowLabFileEditor(false);
}

void TFMain::LVLabFilesItemClickEx(int row)
{
    if (IsMngLabFile)
        return;
    const int tag = LVLabFiles->Item(row).tag;
    if (tag <= 0)
        return;
    FLabFileID = tag;
    LoadEventList();
    LoadLabEvents();
    TabMain->SetActiveTab(TAB_LAB_EVENTS);
}

void TFMain::LVLabFilesDeleteRequest(int row)
{
    if (IsMngLabFile)
        return;
    const TListViewModel::TItem item = LVLabFiles->Item(row);
    if (item.tag <= 0)
        return;
    const int tag = item.tag;
    AskConfirm(ZTexts::ExcluirArquivo.arg(item.text), [this, tag] { LVLabFilesDeleteItem(tag); });
}

void TFMain::LVLabFilesDeleteItem(int tag)
{
    if (!FDQry)
        return;
    try {
        TQueryCloser closer{FDQry.get()};
        DeleteWhere(*FDQry, ZTables::TabLabFiles, ZColumns::ID, QString::number(tag));
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
    LoadLabFileList(LabType);
}
