#pragma once

// TDriveRecorder: a drive, as its drive commands went out to the kit, turned
// into programmed-car moves (teach and repeat). Each command held becomes a
// move with its speed and curve and its time in units of unitLength, rounded
// to the nearest unit and at least one; a hold longer than the longest move
// (maxUnits) becomes several moves in a row. Standing still (command 0,
// "PARADO") is not recorded: the moves follow one another as they will play.
// A change of command, speed or curve starts a new move.
//
// Fed in the order the commands went out, with the times they went out; no
// thread of its own, no clock of its own (the caller gives the times).

#include <chrono>
#include <cstdint>
#include <vector>

struct TRecordedMove {
    std::uint8_t command = 0;
    std::uint8_t speed = 0;
    std::uint8_t curve = 0;
    int units = 0;

    bool operator==(const TRecordedMove &) const = default;
};

class TDriveRecorder
{
public:
    using TClock = std::chrono::steady_clock;

    TDriveRecorder(std::chrono::microseconds unitLength, int maxUnits)
        : FUnit(unitLength), FMaxUnits(maxUnits)
    {
    }

    bool Recording() const { return FRecording; }
    // The moves recorded so far, the one held now counted.
    int MoveCount() const { return int(FMoves.size()) + (FHolding ? 1 : 0); }

    // Starts a new recording (what an unfinished one held is dropped).
    void Start()
    {
        FRecording = true;
        FHolding = false;
        FMoves.clear();
    }

    // A drive command as it went out at now; a repeat of the one held
    // changes nothing.
    void Command(std::uint8_t command, std::uint8_t speed, std::uint8_t curve, TClock::time_point now)
    {
        if (!FRecording)
            return;
        const TRecordedMove next{command, speed, curve, 0};
        if (FHolding && next == FHeld)
            return;
        Close(now);
        if (command != 0) {
            FHeld = next;
            FSince = now;
            FHolding = true;
        }
    }

    // Ends the recording at now: the moves, in order.
    std::vector<TRecordedMove> Stop(TClock::time_point now)
    {
        Close(now);
        FRecording = false;
        return std::move(FMoves);
    }

private:
    void Close(TClock::time_point now)
    {
        if (!FHolding)
            return;
        FHolding = false;
        const auto held = std::chrono::duration_cast<std::chrono::microseconds>(now - FSince);
        int units = int((held + FUnit / 2) / FUnit);
        if (units < 1)
            units = 1;
        while (units > 0) {
            TRecordedMove move = FHeld;
            move.units = units > FMaxUnits ? FMaxUnits : units;
            units -= move.units;
            FMoves.push_back(move);
        }
    }

    const std::chrono::microseconds FUnit;
    const int FMaxUnits;
    bool FRecording = false;
    bool FHolding = false;
    TRecordedMove FHeld;
    TClock::time_point FSince;
    std::vector<TRecordedMove> FMoves;
};
