/*
 * Keeps the tone and the audio output in step with the kit's buzzer and the switch. Every buzzer,
 * switch or availability change goes through Update, which sets the tone's frequency, stops
 * everything without an output, arms the idle stop on silence, and otherwise starts the output on
 * the tone.
 */
#include "UVirtualKitSound.h"

#include <QSettings>

TVirtualKitSound::TVirtualKitSound(TVirtualKit &kit, std::unique_ptr<TAudioOutput> output, QObject *parent)
    : QObject(parent), FKit(kit), FOutput(std::move(output))
{
    // Read even with no output, so the choice holds until one appears.
    FWanted = QSettings().value(SETTINGS_KEY, false).toBool();
    FIdleStop.setSingleShot(true);
    FIdleStop.setInterval(IDLE_STOP_MS);
    connect(&FIdleStop, &QTimer::timeout, this, [this] { FOutput->Stop(); });
    connect(&FKit, &TVirtualKit::buzzerChanged, this, &TVirtualKitSound::Update);
    connect(FOutput.get(), &TAudioOutput::availableChanged, this, &TVirtualKitSound::OnAvailableChanged);
    Update();
}

void TVirtualKitSound::SetOn(bool on)
{
    // A repeat of the current value writes no setting and emits nothing.
    if (!Available() || on == FWanted)
        return;
    FWanted = on;
    QSettings().setValue(SETTINGS_KEY, on);
    emit onChanged();
    Update();
}

void TVirtualKitSound::OnAvailableChanged()
{
    emit availableChanged();
    // On() reads FWanted only while available, so its value changed only if it was wanted.
    if (FWanted)
        emit onChanged();
    Update();
}

void TVirtualKitSound::Update()
{
    const int hz = On() ? FKit.BuzzerFrequency() : 0;
    // Set even when silencing, so the tone fades out while the output still plays.
    if (FTone)
        FTone->SetFrequency(hz);
    if (!Available()) {
        FIdleStop.stop();
        FOutput->Stop();
        return;
    }
    if (hz <= 0) {
        // The tone fades to silence; the output stops if no note follows.
        if (FOutput->IsPlaying() && !FIdleStop.isActive())
            FIdleStop.start();
        return;
    }
    FIdleStop.stop();
    if (!FTone) {
        // Made at the first note, at the output's sample rate.
        FTone = std::make_unique<TToneGenerator>(FOutput->SampleRate());
        FTone->SetFrequency(hz);
    }
    FOutput->Start(FTone.get());
}
