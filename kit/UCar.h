#pragma once

// TCar: the car controller. Holds what the application wants the kit's car
// to do (task mode, servo positions, sensor-following settings). The UI
// thread writes the mode and values; the kit control thread calls Update on
// every pass, which reports mode changes through a callback, sends changed
// servo positions itself and, in manual driving, calls the drive callback.

#include "ZTrikLib.h"

#include <atomic>
#include <functional>
#include <mutex>

// Called with the new mode when Update finds it changed (kit control thread).
using TFnCallbackModeChange = std::function<void(TCarTaskMode mode)>;
// Called on every Update in manual-driving mode (kit control thread).
using TFnCallbackDrive = std::function<void(bool mirror)>;

// Servo value that lies outside both slider ranges (arm 15..90, gripper
// 85..140): after a reported mode change both positions count as changed.
inline constexpr std::int32_t CAR_SERVO_UNSET = 200;

class TCar {
public:
    // Both servo records 0, FlastMode 255 (nothing reported yet), FMode 1
    // (off). The endpoint is not owned and must outlive the controller.
    TCar(TKitEndpoint &UDP, TCarType _tipo, TFnCallbackModeChange CModeChange,
         TFnCallbackDrive CDriveManual);
    virtual ~TCar();
    TCar(const TCar &) = delete;
    TCar &operator=(const TCar &) = delete;

    // Leaving an activity: FMode := 1, FTipo := ZCAR_TYPE_RESERVED.
    void Exit();
    // One step of the controller (kit control thread). sync = the caller is
    // about to send the car mode itself, so the change is not reported.
    void Update(bool sync);
    // Servo positions wanted by the UI; nothing is sent here.
    void UpdateServo(std::uint32_t val1, std::uint32_t val2);

    // Sensor-following settings (UI thread).
    void SenseInit(TSenseCarType tipo);
    void EnableSenseMode(bool enable);
    bool SetSenseModeSegue(bool segue);
    bool SetSenseTypeSingle(bool single);
    bool SwitchSenseMode();
    bool SwitchSenseModeSingle();
    void SetCarModeSenseOld();

    // Properties.
    bool IsSegueLinha() const { return FlagSegue.load(); }
    bool IsLDRSingle() const { return FlagLdrSingle.load(); }
    TPackServo Servo() const;
    TPackServo localServo() const;
    TCarType Tipo() const { return FTipo.load(); }
    TFnCallbackModeChange CarModeChange() const;
    TFnCallbackDrive CarDriveManual() const;
    void SetCarDriveManual(TFnCallbackDrive callback);

    // Read-only views of the private state, for diagnostics and tests.
    TCarTaskMode LastMode() const { return FlastMode.load(); }
    TSenseCarType SenseType() const { return FSenseType.load(); }
    // The sensor mode EnableSenseMode(true) would set.
    TCarTaskMode SenseMode() const;

    // The current task mode; the main window reads and writes it directly
    // from the UI thread, the control thread picks it up on the next pass.
    std::atomic<TCarTaskMode> FMode{ZCAR_MODE_OFF};

private:
    std::atomic<TCarTaskMode> FlastMode{ZCAR_MODE_NONE};
    TKitEndpoint *UDPSrv;
    std::atomic<TSenseCarType> FSenseType{SENSE_CAR_LDR};
    std::atomic<bool> FlagSegue{false};
    std::atomic<bool> FlagLdrSingle{false};
    std::atomic<TCarTaskMode> FIRDMode{0};
    std::atomic<TCarTaskMode> FLDRMode{0};
    // Both records are read and written as whole pairs under FServoLock, so
    // no thread ever sees one value of a pair changed and not the other.
    mutable std::mutex FServoLock;
    TPackServo FServo;
    TPackServo FlocalServo;
    std::atomic<TCarType> FTipo{ZCAR_TYPE_RESERVED};
    mutable std::mutex FCallbackLock;
    TFnCallbackModeChange FCarModeChange;
    TFnCallbackDrive FCarDriveManual;
};
