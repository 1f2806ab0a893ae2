// TFMain, lab run progress: which event of the open file the kit is playing,
// shown as the list's playing row. The kit plays a LED or buzzer run by
// itself; the sending thread hands the times of the events it sent to the UI
// thread (queued), where a single-shot timer steps the row at each event's
// end, around again in a loop, until the run stops.

#include "UMainPrivate.h"

#include <algorithm>

void TFMain::StartRunProgress(std::vector<std::uint32_t> times)
{
    FRunTimes = std::move(times);
    FRunRow = -1;
    // A run with no time to it has no event to follow (and a loop of them
    // must not spin the timer).
    if (std::all_of(FRunTimes.begin(), FRunTimes.end(), [](std::uint32_t t) { return t == 0; }))
        FRunTimes.clear();
    StepRunProgress();
}

void TFMain::StepRunProgress()
{
    const auto lab = FSession->Lab();
    const bool playing = lab && lab->IsPlaying() && IsLabActivity(FModuloAtivo) && !FRunTimes.empty();
    if (!playing || (FRunRow + 1 >= int(FRunTimes.size()) && !lab->IsLoop())) {
        StopRunProgress();
        return;
    }
    FRunRow = (FRunRow + 1) % int(FRunTimes.size());
    LVEvents->SetPlaying(FRunRow);
    FRunTimer->start(int(FRunTimes.at(FRunRow)));
}

void TFMain::StopRunProgress()
{
    FRunTimer->stop();
    FRunTimes.clear();
    FRunRow = -1;
    LVEvents->SetPlaying(-1);
}
