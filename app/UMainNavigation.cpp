// TFMain, navigation: the menu, entering an activity, the back action,
// leaving an activity and page changes (TNavigation holds where the window
// is; the window description shows what goes with it).

#include "UMainPrivate.h"

#include "UVersionInfo.h"
#include "UZenConnectivity.h"
#include "ZTrikLib.h"

void TFMain::BuildMenu()
{
    LVMenu->BeginUpdate();
    LVMenu->Clear();
    for (int row = 0; row < TNavigation::MENU_ROWS; ++row)
        LVMenu->Add({QString(), QString(), int(TNavigation::ActivityOfRow(row)), QString()});
    LVMenu->EndUpdate();
}

void TFMain::LVMenuItemClickEx(int row)
{
    RequestLinkCheck();
    const TNavigation::TActivity activity = TNavigation::ActivityOfRow(row);
    // The rows of the switch page follow the activity chosen.
    FNavigation->Enter(activity);
    FDriving->SetCarOn(false);
    ApplyCarStartState();
    switch (activity) {
    case TNavigation::Explorer:
    case TNavigation::Smart:
    case TNavigation::Sumo:
    case TNavigation::Infrared:
    case TNavigation::Ldr:
        LoadCar(static_cast<enListBoxMenu>(row));
        break;
    case TNavigation::LabMotor:
        LoadLabMotor();
        break;
    case TNavigation::LabBuzzer:
    case TNavigation::LabLed:
    case TNavigation::LabProgCar:
        LoadLab(TNavigation::Context(activity));
        break;
    case TNavigation::None:
        break;
    }
}

void TFMain::LoadCar(enListBoxMenu tipo)
{
    CarType = tipo;
    // Prepared after the click handler and the start switch's handler.
    RunOnUiQueued([this, tipo] {
        // Left before it was prepared (the window went to the background,
        // the program is closing): the choice is withdrawn.
        if (FNavigation->Activity() != TNavigation::ActivityOfRow(tipo))
            return;
        FDriving->SetKeyboardDrive(true);
        SetCarCtrlTouch(FDriving->KeyboardDrive());
        FDriving->SetCarOn(false);
        ApplyCarStartState();
        switch (tipo) {
        case EXPLORADOR:
            SetModuloAtivo(ZTRIK_EXPLORADOR);
            FSession->SetServoPair(static_cast<std::uint32_t>(FDriving->GripperAngle()),
                                   static_cast<std::uint32_t>(FDriving->ArmAngle()));
            FNavigation->ShowPage(TNavigation::Switches);
            break;
        case INTELIGENTE:
        case SUMO:
            LoadInteligente();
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
    switch (FNavigation->BackStep()) {
    case TNavigation::CloseFileEditor:
        ShowLabFileEditor(false);
        break;
    case TNavigation::LeaveActivity:
        ExitModulo();
        break;
    case TNavigation::CloseWindow:
        FSession->StopRun();
        emit CloseRequested();
        break;
    }
}

void TFMain::ExitModulo()
{
    LVMngr.action = LVACT_NONE; // Delete must not reach an event left behind
    // Whatever runs on the kit stops (a programmed run is called off first,
    // a drive being recorded ends with the leave's stop and keeps its moves).
    FSession->Leave(FModuloAtivo);
    FLabPlayback->Leave();
    if (FNavigation->Page() != TNavigation::Menu) {
        ChangeTabMenu();
    } else {
        // Chosen on the menu but not yet shown: the menu has no activity.
        FNavigation->Enter(TNavigation::None);
        SetModuloAtivo(ZTRIK_RESERVED);
    }
    EndDriveRecording(false);
}

void TFMain::TabMainChange()
{
    // A page shown anew starts with the tilt level.
    FDriving->SetTilt(TCarDriving::TiltNone);
    if (FNavigation->Page() != TNavigation::Menu)
        FDriving->SetGripper(false);
    else
        SetModuloAtivo(ZTRIK_RESERVED);
}

void TFMain::BtReloadClick()
{
    // The program entry's firmware window host opens the window.
    emit FirmwareWindowRequested();
}

QString TFMain::AppVersion()
{
    return GetAppVersion();
}

void TFMain::ApplyCarStartState()
{
    if (!FDriving->CarOn()) {
        FDriving->SetSmartMode(false);
        FDriving->SetSensorOn(false);
        // "Garra" goes off with the other modes: a car switched on again
        // drives in manual mode, so the arm panel must not stay in its place.
        FDriving->SetGripper(false);
    }
}
