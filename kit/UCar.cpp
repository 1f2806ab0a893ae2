/*
 * Keeps the car mode and servo positions the application wants and turns them into kit traffic on
 * each Update. UI-thread setters write atomics, or the servo pair under FServoLock. Update reads
 * FMode once and reports a change against FlastMode through the mode callback. In gripper mode it
 * then sends positions that differ between FServo and FlocalServo; in manual mode it calls the
 * drive callback. The follow/reject and single/double flags combine into FIRDMode and FLDRMode,
 * and EnableSenseMode picks between them by FSenseType.
 */
#include "UCar.h"

#include <utility>

TCar::TCar(TKitEndpoint &UDP, TCarType _tipo, TFnCallbackModeChange CModeChange,
           TFnCallbackDrive CDriveManual)
    : UDPSrv(&UDP),
      FTipo(_tipo),
      FCarModeChange(std::move(CModeChange)),
      FCarDriveManual(std::move(CDriveManual))
{
}

TCar::~TCar() = default;

void TCar::Exit()
{
    FMode.store(ZCAR_MODE_OFF);
    FTipo.store(ZCAR_TYPE_RESERVED);
}

void TCar::Update(bool sync)
{
    // One reading of the mode for the whole step, so the report, the servo
    // work and the drive call all act on the same mode.
    const TCarTaskMode mode = FMode.load();

    // Storing the mode first makes the comparison below find no change, so neither the report nor
    // the servo reset happens.
    if (sync)
        FlastMode.store(mode);

    if (mode != FlastMode.load()) {
        // The callback is a copy taken under FCallbackLock, so it runs without holding that lock.
        if (const TFnCallbackModeChange report = CarModeChange())
            report(mode);
        FlastMode.store(mode);
        std::lock_guard lock(FServoLock);
        // Marking both local values unset makes both differ from the wanted ones, so the next
        // gripper pass resends both positions.
        FlocalServo.val1 = CAR_SERVO_UNSET;
        FlocalServo.val2 = CAR_SERVO_UNSET;
    }

    switch (mode) {
    case ZCAR_MODE_GRIPPER: {
        // Each changed position goes out with both current local values;
        // the lock is never held across a send (and its pause).
        QByteArray wire;
        {
            std::lock_guard lock(FServoLock);
            // After a mode change with FServo (30,100): this block sends (30,100) with val2 filled
            // from FServo; the next block then finds 100 differing from the marker and sends
            // (30,100) again as SERVO_2.
            if (FServo.val1 != FlocalServo.val1) {
                FlocalServo.val1 = FServo.val1;
                // The arm's position may still be marked unsent: the servo
                // gets its wanted angle, never the marker.
                TPackServo out = FlocalServo;
                if (out.val2 == CAR_SERVO_UNSET)
                    out.val2 = FServo.val2;
                wire = out.ToBytes();
            }
        }
        if (!wire.isEmpty())
            SendKitPacket(*UDPSrv, KIT_CH_SERVO, KIT_CMD_SERVO_1, wire);

        wire.clear();
        {
            std::lock_guard lock(FServoLock);
            if (FServo.val2 != FlocalServo.val2) {
                FlocalServo.val2 = FServo.val2;
                wire = FlocalServo.ToBytes();
            }
        }
        if (!wire.isEmpty())
            SendKitPacket(*UDPSrv, KIT_CH_SERVO, KIT_CMD_SERVO_2, wire);
        break;
    }
    case ZCAR_MODE_MANUAL:
        if (const TFnCallbackDrive drive = CarDriveManual())
            drive(true);
        break;
    default:
        break;
    }
}

void TCar::UpdateServo(std::uint32_t val1, std::uint32_t val2)
{
    std::lock_guard lock(FServoLock);
    FServo.val1 = static_cast<std::int32_t>(val1);
    FServo.val2 = static_cast<std::int32_t>(val2);
}

void TCar::SenseInit(TSenseCarType tipo)
{
    FSenseType.store(tipo);
    FlagSegue.store(true);
    FlagLdrSingle.store(true);
    FLDRMode.store(ZCAR_MODE_LDR_SINGLE_SEGUE);
    FIRDMode.store(ZCAR_MODE_IRD_SEGUE);
}

TCarTaskMode TCar::SenseMode() const
{
    return FSenseType.load() == SENSE_CAR_IRD ? FIRDMode.load() : FLDRMode.load();
}

void TCar::EnableSenseMode(bool enable)
{
    // Disabling falls back to manual driving, not to off.
    FMode.store(enable ? SenseMode() : ZCAR_MODE_MANUAL);
}

bool TCar::SetSenseModeSegue(bool segue)
{
    FlagSegue.store(segue);
    // The LDR single/double choice is kept while follow/reject changes; the argument is returned
    // so toggles can report the new state.
    const bool single = FlagLdrSingle.load();
    if (segue) {
        FIRDMode.store(ZCAR_MODE_IRD_SEGUE);
        FLDRMode.store(single ? ZCAR_MODE_LDR_SINGLE_SEGUE : ZCAR_MODE_LDR_DOUBLE_SEGUE);
    } else {
        FIRDMode.store(ZCAR_MODE_IRD_REJEITA);
        FLDRMode.store(single ? ZCAR_MODE_LDR_SINGLE_REJEITA : ZCAR_MODE_LDR_DOUBLE_REJEITA);
    }
    return segue;
}

bool TCar::SetSenseTypeSingle(bool single)
{
    FlagLdrSingle.store(single);
    const bool segue = FlagSegue.load();
    // Only the LDR mode changes, since the IRD modes have no single/double variant.
    if (single)
        FLDRMode.store(segue ? ZCAR_MODE_LDR_SINGLE_SEGUE : ZCAR_MODE_LDR_SINGLE_REJEITA);
    else
        FLDRMode.store(segue ? ZCAR_MODE_LDR_DOUBLE_SEGUE : ZCAR_MODE_LDR_DOUBLE_REJEITA);
    return single;
}

bool TCar::SwitchSenseMode()
{
    return SetSenseModeSegue(!FlagSegue.load());
}

bool TCar::SwitchSenseModeSingle()
{
    return SetSenseTypeSingle(!FlagLdrSingle.load());
}

void TCar::SetCarModeSenseOld()
{
    // Any mode other than manual, including off or gripper, switches to manual; from manual it
    // switches to the current sensor mode.
    if (FMode.load() != ZCAR_MODE_MANUAL)
        FMode.store(ZCAR_MODE_MANUAL);
    else
        FMode.store(SenseMode());
}

TPackServo TCar::Servo() const
{
    std::lock_guard lock(FServoLock);
    // The whole pair is copied under the lock, so a caller never gets val1 and val2 from different
    // UpdateServo calls.
    return FServo;
}

TPackServo TCar::localServo() const
{
    std::lock_guard lock(FServoLock);
    return FlocalServo;
}

TFnCallbackModeChange TCar::CarModeChange() const
{
    std::lock_guard lock(FCallbackLock);
    return FCarModeChange;
}

TFnCallbackDrive TCar::CarDriveManual() const
{
    std::lock_guard lock(FCallbackLock);
    return FCarDriveManual;
}

void TCar::SetCarDriveManual(TFnCallbackDrive callback)
{
    std::lock_guard lock(FCallbackLock);
    FCarDriveManual = std::move(callback);
}
