// TFMain, navigation: the menu, entering an activity, the back action,
// leaving an activity, page changes and the layout operations they share.

#include "UMainPrivate.h"

#include "UZenConnectivity.h"
#include "ZTrikLib.h"

namespace {


// Pictures of the menu rows, in row order.
struct TMenuRow {
    const char *text;
    const char *image;
};
constexpr TMenuRow MENU_ROWS[] = {
    {"EXPLORADOR", "qrc:/images/menu/explorador.svg"},
    {"INTELIGENTE", "qrc:/images/menu/inteligente.svg"},
    {"SUMO", "qrc:/images/menu/sumo.svg"},
    {"SEGUIDOR DE LINHA", "qrc:/images/menu/infrared.svg"},
    {"SEGUIDOR DE LUZ", "qrc:/images/menu/ldr.svg"},
    {"LAB MOTOR", "qrc:/images/menu/labmotor.svg"},
    {"LAB BUZZER", "qrc:/images/menu/board.svg"},
    {"LAB LED", "qrc:/images/menu/board.svg"},
    {"LAB PROG CAR", "qrc:/images/menu/prog.svg"},
};

} // namespace

void TFMain::BuildMenu()
{
    LVMenu->BeginUpdate();
    try {
        LVMenu->Clear();
        for (const TMenuRow &row : MENU_ROWS)
            LVMenu->Add({QString::fromUtf8(row.text), QString::fromLatin1(row.image), 0, QString()});
    } catch (...) {
        LVMenu->EndUpdate();
        throw;
    }
    LVMenu->EndUpdate();
}

void TFMain::LVMenuItemClickEx(int row)
{
    RequestLinkCheck();
    for (TControl *c : {LytTouch, LytCarGarra, LytInteliMode, LytSenseEnable, LytSenseMode,
                        LytSenseType, LytLabMotSentido})
        c->Hide();
    SwCarStart->SetChecked(false);
    ApplyCarStartState();
    switch (row) {
    case EXPLORADOR:
    case INTELIGENTE:
    case SUMO:
    case INFRARED:
    case LDR:
        LoadCar(static_cast<enListBoxMenu>(row));
        break;
    case LAB_MOTOR:
        LoadLabMotor();
        break;
    case LAB_BUZZER:
        LoadLab(ZTRIK_LABBUZZER);
        break;
    case LAB_LED:
        LoadLab(ZTRIK_LABLED);
        break;
    case LAB_PROG:
        LoadLab(ZTRIK_LABPROG);
        break;
    default:
        break;
    }
}

void TFMain::LoadCar(enListBoxMenu tipo)
{
    CarType = tipo;
    // Prepared after the click handler and the start switch's handler.
    RunOnUiQueued([this, tipo] {
        LytTouch->Show();
        SetMenuView(false, true);
        PanelHorizontal->Hide();
        ToolBarCmd->Hide();
        PanelVertical->Show();
        SwTouch->SetChecked(true);
        SetCarCtrlTouch(SwTouch->IsChecked());
        SwCarStart->SetChecked(false);
        ApplyCarStartState();
        ResetSwitchLayout();
        ResetPadLayout();
        switch (tipo) {
        case EXPLORADOR:
            SetModuloAtivo(ZTRIK_EXPLORADOR);
            TrackBarSD->SetFrequency(1);
            TrackBarAF->SetFrequency(1);
            LytCarGarra->Show();
            FSession->SetServoPair(static_cast<std::uint32_t>(TrackBarAF->IntValue()),
                                   static_cast<std::uint32_t>(TrackBarSD->IntValue()));
            TabMain->SetActiveTab(TAB_MENU_SWITCH);
            break;
        case INTELIGENTE:
            LoadInteligente();
            LytInteliMode->Show();
            break;
        case SUMO:
            LoadInteligente();
            LytInteliMode->Hide();
            break;
        case INFRARED:
        case LDR:
            LoadSenseCar(tipo);
            break;
        default:
            break;
        }
        Wake();
    });
}

void TFMain::LoadLab(enZTrikContext a)
{
    LabType = a;
    SetModuloAtivo(a);
    ShowLabFileEditor(false);
    FSession->NewLabPlayer();
    if (a == ZTRIK_LABPROG)
        FSession->SetCarMode(ZCAR_MODE_MANUAL);
    LoadLabFileList(a);
    ChangeTabLabFiles();
}

void TFMain::GoBack()
{
    // A message box is modal: back (and Escape) only dismiss it; a
    // question is answered no.
    if (MessageOpen()) {
        MessageAccepted();
        return;
    }
    if (!FConfirmText.isEmpty()) {
        ConfirmAnswered(false);
        return;
    }
    LytCarExp->Hide();
    LayoutAcel->Hide();
    LytLabMotorVel->Hide();
    if (IsMngLabFile) {
        ShowLabFileEditor(false);
        return;
    }
    if (TabMain->ActiveTab() != TAB_MENU) {
        ExitModulo();
    } else {
        FSession->StopRun();
        emit CloseRequested();
    }
}

void TFMain::ExitModulo()
{
    LVMngr.action = LVACT_NONE; // Delete must not reach an event left behind
    LayoutAcel->Hide();
    PanelVertical->Hide();
    TrackBarSpeed->SetEnabled(true);
    PanelHorizontal->Show();
    ToolBarCmd->Show();
    SetMenuView(true, false);
    // Whatever runs on the kit stops (a programmed run is called off first,
    // a drive being recorded ends with the leave's stop and keeps its moves).
    FSession->Leave(FModuloAtivo);
    FLabPlayback->Leave();
    if (TabMain->ActiveTab() != TAB_MENU)
        ChangeTabMenu();
    EndDriveRecording(false);
}

void TFMain::TabMainChange()
{
    if (TabMain->ActiveTab() != TAB_MENU) {
        BtBack->Show();
        SwCarGarra->SetChecked(false);
    } else {
        BtBack->Hide();
        SetModuloAtivo(ZTRIK_RESERVED);
    }
}

void TFMain::BtReloadClick()
{
    // The program entry's firmware window host opens the window.
    emit FirmwareWindowRequested();
}

void TFMain::SetMenuView(bool menuVisible, bool padVisible)
{
    LVMenu->SetVisible(menuVisible);
    LayoutAcel->SetVisible(padVisible);
    for (TShapeCtl *s : {CircleCentro, PieFrente, PieTras, PieEsquerda, PieDireita})
        s->SetColor(COLOR_LAB_ACTIVE);
}

void TFMain::ApplyCarStartState()
{
    if (!SwCarStart->IsChecked()) {
        SwInteliMode->SetChecked(false);
        SwSenseEnable->SetChecked(false);
        // "Garra" goes off with the other modes: a car switched on again
        // drives in manual mode, so the arm panel must not stay in its place.
        SwCarGarra->SetChecked(false);
    }
    const bool on = SwCarStart->IsChecked();
    for (TControl *c : {LytSenseEnable, LytSenseMode, LytSenseType, LytCarGarra, LytInteliMode,
                        static_cast<TControl *>(LayoutAcel), LytCarExp})
        c->SetEnabled(on);
}

void TFMain::ResetSwitchLayout()
{
    LytMenuSwitch->Show();
    LytMenuSwitch->SetRotation(0);
}

void TFMain::ResetPadLayout()
{
    LayoutAcel->SetHeightRatio(PAD_HEIGHT_RATIO);
    LytTouchMain->SetRotation(0);
}
