// The virtual kit's buzzer on the PC's audio output: the sound follows a
// buzzer lab run only while the "Som" switch is on, the output plays only
// around notes, the switch is remembered, and without an audio output (as
// on this machine) it stays off and says why. The switch in the real kit
// window on the offscreen platform, by mouse, keys and accessibility.
//
// An audio output double stands in where a device is needed; the real
// output is used for the "no audio output" case. With ZENTRIK_SCREENSHOT_DIR
// set, the kit's window is saved during a run.

#include "QuickItems.h"
#include "ULabs.h"
#include "UVirtualKitHost.h"
#include "UVirtualKitSound.h"

#include <QAccessible>
#include <QDir>
#include <QMediaDevices>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

constexpr int WAIT_MS = 5 * TVirtualKitSound::IDLE_STOP_MS;
constexpr int NOTE_MS = 400;
const int FIRST_HZ = int(TLabs::CalcBuzFreq(0));
const int SECOND_HZ = int(TLabs::CalcBuzFreq(23));

// Plays what it is given by reading it on demand.
class TFakeAudioOutput : public TAudioOutput
{
public:
    explicit TFakeAudioOutput(bool available) : FAvailable(available) {}

    bool IsAvailable() const override { return FAvailable; }
    int SampleRate() const override { return 48000; }
    void Start(QIODevice *source) override
    {
        if (FPlaying)
            return;
        FPlaying = true;
        ++starts;
        this->source = source;
    }
    void Stop() override { FPlaying = false; }
    bool IsPlaying() const override { return FPlaying; }

    void SetAvailable(bool available)
    {
        FAvailable = available;
        if (!available)
            FPlaying = false; // the device went away
        emit availableChanged();
    }
    // Whether the next few milliseconds of the stream hold any sound.
    bool Audible()
    {
        const QByteArray bytes = source->read(SampleRate() / 50 * 2);
        return std::any_of(bytes.begin(), bytes.end(), [](char b) { return b != 0; });
    }

    int starts = 0;
    QIODevice *source = nullptr;

private:
    bool FAvailable;
    bool FPlaying = false;
};

QByteArray Packet(std::uint8_t channel, std::uint8_t command, const QByteArray &payload)
{
    return BuildKitPacket(channel, command, reinterpret_cast<const std::uint8_t *>(payload.constData()),
                          int(payload.size()));
}

TLabEvent Note(std::uint8_t id, int hz)
{
    TLabEvent e;
    e.id = id;
    e.device = LAB_DEV_BUZZER;
    e.time = NOTE_MS;
    e.frequency = std::uint16_t(hz);
    return e;
}

bool SelectBuzzerLab(TVirtualKit &kit)
{
    return kit.ApplyBytes(Packet(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, QByteArray(1, char(ZTRIK_LABBUZZER))));
}

// The buzzer lab plays two notes once, as the lab player sends them.
bool StartTwoNoteRun(TVirtualKit &kit)
{
    return SelectBuzzerLab(kit)
        && kit.ApplyBytes(Packet(KIT_CH_LAB, KIT_CMD_LAB_EVENT, Note(1, FIRST_HZ).ToBytes()))
        && kit.ApplyBytes(Packet(KIT_CH_LAB, KIT_CMD_LAB_EVENT, Note(2, SECOND_HZ).ToBytes()))
        && kit.ApplyBytes(Packet(KIT_CH_LAB, KIT_CMD_LAB_MODE, QByteArray(1, char(ZLAB_MODE_PLAY_ONCE))));
}

void Shoot(QQuickWindow *window, const char *name)
{
    const QString folder = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        window->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
}

bool RememberedOn()
{
    return QSettings().value(TVirtualKitSound::SETTINGS_KEY, false).toBool();
}

} // namespace

class TstVirtualKitSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void followsTheBuzzerRun();
    void silentWhileOff();
    void rememberedInTheSettings();
    void withoutAudioOutput();
    void outputGoesAndComesBack();
    void switchInTheWindow_data();
    void switchInTheWindow();
    void switchShowsTheRememberedChoice();
    void switchWithoutAudioOutput();

private:
    // The kit's window with the buzzer lab showing, and its "Som" switch.
    struct TWindow {
        explicit TWindow(std::unique_ptr<TAudioOutput> audio) : host(std::move(audio)) {}
        QQmlEngine engine;
        TVirtualKitHost host;
        QQuickItem *soundSwitch = nullptr;
    };
    static std::unique_ptr<TWindow> OpenWindow(bool withOutput);
};

void TstVirtualKitSound::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("ZentrikTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_virtualkitsound"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QAccessible::setActive(true);
}

void TstVirtualKitSound::init()
{
    QSettings().remove(TVirtualKitSound::SETTINGS_KEY);
}

void TstVirtualKitSound::followsTheBuzzerRun()
{
    TVirtualKit kit;
    auto *output = new TFakeAudioOutput(true);
    TVirtualKitSound sound(kit, std::unique_ptr<TAudioOutput>(output));
    sound.SetOn(true);
    QVERIFY(!output->IsPlaying()); // nothing to hear yet

    QVERIFY(StartTwoNoteRun(kit));
    QVERIFY(output->IsPlaying());
    QVERIFY(output->source);
    QCOMPARE(output->source, sound.Tone());
    QCOMPARE(sound.Tone()->Frequency(), FIRST_HZ);
    QVERIFY(output->Audible());

    // The next note plays on the same stream.
    kit.Advance(NOTE_MS);
    QCOMPARE(sound.Tone()->Frequency(), SECOND_HZ);
    QCOMPARE(output->starts, 1);

    // The run ends: the tone falls silent at once, the output a little later.
    kit.Advance(NOTE_MS);
    QVERIFY(!kit.LabRunning());
    QCOMPARE(sound.Tone()->Frequency(), 0);
    output->Audible(); // the fade
    QVERIFY(!output->Audible());
    QTRY_VERIFY_WITH_TIMEOUT(!output->IsPlaying(), WAIT_MS);
    QCOMPARE(output->starts, 1);
}

void TstVirtualKitSound::silentWhileOff()
{
    TVirtualKit kit;
    auto *output = new TFakeAudioOutput(true);
    TVirtualKitSound sound(kit, std::unique_ptr<TAudioOutput>(output));
    QVERIFY(!sound.On()); // off until the user turns it on

    QVERIFY(StartTwoNoteRun(kit));
    QVERIFY(!output->IsPlaying());
    QCOMPARE(output->starts, 0);

    // Turned on during a note: that note sounds at once...
    sound.SetOn(true);
    QVERIFY(output->IsPlaying());
    QCOMPARE(sound.Tone()->Frequency(), FIRST_HZ);
    // ...and turned off, it falls silent, and the output stops.
    sound.SetOn(false);
    QCOMPARE(sound.Tone()->Frequency(), 0);
    kit.Advance(NOTE_MS);
    QCOMPARE(sound.Tone()->Frequency(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!output->IsPlaying(), WAIT_MS);
}

void TstVirtualKitSound::rememberedInTheSettings()
{
    TVirtualKit kit;
    {
        TVirtualKitSound sound(kit, std::make_unique<TFakeAudioOutput>(true));
        QSignalSpy changes(&sound, &TVirtualKitSound::onChanged);
        sound.SetOn(true);
        sound.SetOn(true);
        QCOMPARE(changes.count(), 1); // only a real change
        QVERIFY(RememberedOn());
    }
    TVirtualKitSound again(kit, std::make_unique<TFakeAudioOutput>(true));
    QVERIFY(again.On());
    again.SetOn(false);
    QVERIFY(!RememberedOn());
}

void TstVirtualKitSound::withoutAudioOutput()
{
    if (!QMediaDevices::audioOutputs().isEmpty())
        QSKIP("this PC has an audio output");
    QSettings().setValue(TVirtualKitSound::SETTINGS_KEY, true); // on from a PC that had one
    TVirtualKit kit;
    TVirtualKitSound sound(kit, std::make_unique<TSystemAudioOutput>());
    QVERIFY(!sound.Available());
    QCOMPARE(sound.Hint(), TVirtualKitSound::NoOutputHint());
    QVERIFY(!sound.On());

    QVERIFY(StartTwoNoteRun(kit));
    QVERIFY(!sound.IsPlaying());
    QSignalSpy changes(&sound, &TVirtualKitSound::onChanged);
    sound.SetOn(false);
    sound.SetOn(true);
    QCOMPARE(changes.count(), 0);
    QVERIFY(!sound.IsPlaying());
    QVERIFY(RememberedOn()); // kept for when an output comes
}

void TstVirtualKitSound::outputGoesAndComesBack()
{
    TVirtualKit kit;
    auto *output = new TFakeAudioOutput(true);
    TVirtualKitSound sound(kit, std::unique_ptr<TAudioOutput>(output));
    sound.SetOn(true);
    QVERIFY(StartTwoNoteRun(kit));
    QVERIFY(output->IsPlaying());

    QSignalSpy changes(&sound, &TVirtualKitSound::onChanged);
    output->SetAvailable(false);
    QVERIFY(!sound.On());
    QCOMPARE(sound.Hint(), TVirtualKitSound::NoOutputHint());
    QCOMPARE(changes.count(), 1);
    QVERIFY(!output->IsPlaying());

    // Plugged in again during the same note: the switch is back on and the
    // note sounds.
    output->SetAvailable(true);
    QVERIFY(sound.On());
    QVERIFY(sound.Hint().isEmpty());
    QCOMPARE(changes.count(), 2);
    QVERIFY(output->IsPlaying());
    QCOMPARE(sound.Tone()->Frequency(), FIRST_HZ);
}

std::unique_ptr<TstVirtualKitSound::TWindow> TstVirtualKitSound::OpenWindow(bool withOutput)
{
    auto w = std::make_unique<TWindow>(std::make_unique<TFakeAudioOutput>(withOutput));
    if (!w->host.ShowWindow(w->engine, nullptr) || !QTest::qWaitForWindowExposed(w->host.Window()))
        return nullptr;
    if (!SelectBuzzerLab(w->host.Kit()))
        return nullptr;
    w->soundSwitch = FindItem(w->host.Window()->contentItem(), QStringLiteral("KitSound"));
    if (!w->soundSwitch || !w->soundSwitch->isVisible())
        return nullptr;
    return w;
}

void TstVirtualKitSound::switchInTheWindow_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("mouse") << QStringLiteral("mouse");
    QTest::newRow("space key") << QStringLiteral("key");
    QTest::newRow("accessible toggle") << QStringLiteral("accessible");
}

void TstVirtualKitSound::switchInTheWindow()
{
    QFETCH(QString, gesture);
    const auto w = OpenWindow(true);
    QVERIFY(w);
    QQuickItem *sw = w->soundSwitch;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(sw);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Som"));
    QVERIFY(sw->isEnabled());
    QVERIFY(!sw->property("checked").toBool());

    const auto flip = [&] {
        if (gesture == QLatin1String("mouse")) {
            const QPoint centre = sw->mapToScene(QPointF(sw->width() / 2, sw->height() / 2)).toPoint();
            QTest::mouseClick(w->host.Window(), Qt::LeftButton, Qt::NoModifier, centre);
        } else if (gesture == QLatin1String("key")) {
            sw->forceActiveFocus();
            QTest::keyClick(w->host.Window(), Qt::Key_Space);
        } else {
            iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        }
    };
    flip();
    QTRY_VERIFY_WITH_TIMEOUT(w->host.Sound().On(), WAIT_MS);
    QVERIFY(RememberedOn());
    QVERIFY(sw->property("checked").toBool());
    flip();
    QTRY_VERIFY_WITH_TIMEOUT(!w->host.Sound().On(), WAIT_MS);
    QVERIFY(!RememberedOn());
    QVERIFY(!sw->property("checked").toBool());
}

void TstVirtualKitSound::switchShowsTheRememberedChoice()
{
    QSettings().setValue(TVirtualKitSound::SETTINGS_KEY, true);
    const auto w = OpenWindow(true);
    QVERIFY(w);
    QVERIFY(w->soundSwitch->property("checked").toBool());
    QVERIFY(StartTwoNoteRun(w->host.Kit()));
    QVERIFY(w->host.Sound().IsPlaying());
    Shoot(w->host.Window(), "virtual-kit-sound.png");
}

void TstVirtualKitSound::switchWithoutAudioOutput()
{
    const auto w = OpenWindow(false);
    QVERIFY(w);
    QQuickItem *sw = w->soundSwitch;
    QVERIFY(!sw->isEnabled());
    QVERIFY(sw->property("text").toString().contains(TVirtualKitSound::NoOutputHint()));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(sw);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Description), TVirtualKitSound::NoOutputHint());
    QVERIFY(StartTwoNoteRun(w->host.Kit()));
    Shoot(w->host.Window(), "virtual-kit-no-sound.png");

    // A screen reader's toggle on the disabled switch changes nothing.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QTRY_VERIFY_WITH_TIMEOUT(!sw->property("checked").toBool(), WAIT_MS);
    QVERIFY(!w->host.Sound().On());
    QVERIFY(!RememberedOn());
}

QTEST_MAIN(TstVirtualKitSound)
#include "tst_virtualkitsound.moc"
