// TFMain, lab pages: the lab files list, the run buttons and the lab
// player's callbacks.

#include "UMainPrivate.h"

#include "UFDQuery.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

void TFMain::ShowLabFileEditor(bool show)
{
    LayoutLabFile->SetVisible(show);
    IsMngLabFile = show;
}

void TFMain::LoadLabFileList(enZTrikContext tipo)
{
    LVLabFiles->BeginUpdate();
    LVLabFiles->Clear();
    try {
        if (FDQry) {
            FindIdByNumber(*FDQry, ZTables::TabLabFiles, ZColumns::Tipo, tipo);
            for (FDQry->First(); !FDQry->Eof(); FDQry->Next())
                LVLabFiles->Add({FDQry->AsString(ZColumns::Nome), QString(),
                                 FDQry->AsInteger(ZColumns::ID)});
            FDQry->Close();
        }
    } catch (const EDatabaseError &e) {
        if (FDQry)
            FDQry->Close();
        ShowMessage(e.Message());
    }
    LVLabFiles->EndUpdate();
}

void TFMain::SendLabEvents(std::uint32_t *tEvt)
{
    // The events of the open file are sent here once the lab pages read
    // them; the run lasts as long as the events sent.
    *tEvt = 0;
}

void TFMain::ShowLabPlayState(bool state)
{
    RunOnUiSync([this, state] {
        RctLabPlayOnce->SetColor(state ? COLOR_LAB_ACTIVE : COLOR_LAB_IDLE);
        RctLabPlayOnce->SetText(state ? ZTexts::Stop : ZTexts::Play);
        RctLabPlayLoop->SetEnabled(!state);
        if (state)
            ThESPCtlAction(true);
    });
    if (!state) {
        if (const auto lab = Lab())
            lab->SetMode(ZLAB_MODE_STOP);
        FUpdateLabMode = true;
        Wake();
    }
    if (const auto lab = Lab())
        lab->SetLabMode(state);
}

void TFMain::ShowLabLoopState(bool state)
{
    RunOnUiSync([this, state] {
        RctLabPlayLoop->SetColor(state ? COLOR_LAB_ACTIVE : COLOR_LAB_IDLE);
        RctLabPlayLoop->SetText(state ? ZTexts::LoopOn : ZTexts::LoopOff);
    });
}

void TFMain::RctLabPlayOnceClick()
{
    if (!SendCmd) {
        ShowMessage(ZTexts::ConecteSe);
        return;
    }
    if (moduloAtivo == ZTRIK_LABPROG)
        return; // programmed-car runs are played by the lab pages
    if (const auto lab = Lab())
        lab->PlayOnce();
}

void TFMain::RctLabPlayLoopClick()
{
    if (const auto lab = Lab())
        lab->PlayLoop();
}

void TFMain::RctLabOutClick()
{
    ExitModulo();
}


void TFMain::DeleteLabEvent(std::int32_t id)
{
    // The lab events editor removes the row and renumbers its file here.
    qCDebug(lcApp) << "delete lab event" << id;
}
