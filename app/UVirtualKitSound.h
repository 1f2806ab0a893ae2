#pragma once

// TVirtualKitSound: the virtual kit's buzzer made audible, and the model of
// the kit window's "Som" switch. While the switch is on and the kit sounds
// a note (a buzzer lab run), a tone at the note's frequency plays on the
// PC's audio output.
//
// The output plays only while there is something to hear: it starts with a
// note and stops once the kit has been silent for IDLE_STOP_MS (the gaps
// between a run's notes keep it open, so notes follow each other without
// reopening the device). An idle kit costs no audio work at all.
//
// The switch is off by default and remembered in the settings; with no
// audio output on the PC it reads off, cannot be turned on and says why
// (Hint). The choice stays remembered for when an output comes back.

#include "UAudioOutput.h"
#include "UToneGenerator.h"
#include "UVirtualKit.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class TVirtualKitSound : public QObject
{
    Q_OBJECT

    Q_PROPERTY(bool on READ On WRITE SetOn NOTIFY onChanged)
    Q_PROPERTY(bool available READ Available NOTIFY availableChanged)
    Q_PROPERTY(QString hint READ Hint NOTIFY availableChanged)

public:
    static inline const QString SETTINGS_KEY = QStringLiteral("virtualKit/sound");
    static QString NoOutputHint() { return tr("sem saída de áudio"); }
    static constexpr int IDLE_STOP_MS = 2000;

    TVirtualKitSound(TVirtualKit &kit, std::unique_ptr<TAudioOutput> output, QObject *parent = nullptr);

    bool On() const { return FWanted && Available(); }
    // Ignored while there is no audio output.
    void SetOn(bool on);
    bool Available() const { return FOutput->IsAvailable(); }
    // Why the switch cannot be used, or empty.
    QString Hint() const { return Available() ? QString() : NoOutputHint(); }

    // The tone the output plays (null before the first note).
    const TToneGenerator *Tone() const { return FTone.get(); }
    bool IsPlaying() const { return FOutput->IsPlaying(); }

signals:
    void onChanged();
    void availableChanged();

private:
    // Brings the tone and the output in line with the switch and the kit.
    void Update();
    void OnAvailableChanged();

    TVirtualKit &FKit;
    // Declared first so that it outlives the output, which reads it until
    // it is gone.
    std::unique_ptr<TToneGenerator> FTone;
    std::unique_ptr<TAudioOutput> FOutput;
    QTimer FIdleStop;
    bool FWanted = false;
};
