#pragma once

// A main window's form class wired to real parts: a kit monitor on a
// loopback port as the kit, a fixed connectivity service as the Wi-Fi link,
// and a database in a temporary work folder.

#include "Connectivity.h"
#include "KitMonitor.h"
#include "UFormDatabase.h"
#include "UMain.h"

#include <QKeyEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>

// What the tests read of a kit session's pending state, and a gesture put
// exactly where the sending thread has read the movement and not yet stored
// it.
class TKitSessionProbe
{
public:
    static bool DriveUpdatePending(const TKitSession &session) { return session.FUpdateCarSettings; }
    static bool LabModeUpdatePending(const TKitSession &session) { return session.FUpdateLabMode; }
    static bool MotorReverse(const TKitSession &session) { return session.FLabMotReverse; }
    // `after` runs on the sending thread with each movement a drive step
    // has read from the session's copy of the window, before the step
    // stores it (the car controller's drive step, split where a gesture
    // may come in).
    static void AfterMoveRead(TKitSession &session, std::function<void(std::uint8_t move)> after)
    {
        session.FCar->SetCarDriveManual([&session, after](bool) {
            const enZTrikContext active = session.DriveInputs().activity;
            const std::uint8_t move = session.MoveWanted(active);
            after(move);
            session.DriveWith(active, move);
        });
    }
};

inline constexpr const char *KIT_SSID = "ZTRIK_TEST";
inline constexpr const char *OTHER_SSID = "Escritorio";

// One line per datagram, short enough to compare whole sequences.
inline QString Describe(const TKitDatagram &d)
{
    const QVariantMap &f = d.fields;
    if (!d.isOk())
        return QStringLiteral("BAD ") + d.error;
    if (d.commandName == QLatin1String("MODULE_SELECT"))
        return QStringLiteral("SELECT %1").arg(f.value("context").toInt());
    if (d.commandName == QLatin1String("CAR_MODE"))
        return QStringLiteral("MODE %1").arg(f.value("mode").toInt());
    if (d.commandName == QLatin1String("CAR_OFF"))
        return QStringLiteral("OFF");
    if (d.commandName == QLatin1String("CAR_DRIVE"))
        return QStringLiteral("DRIVE %1 %2 %3")
            .arg(f.value("command").toInt())
            .arg(f.value("speed").toInt())
            .arg(f.value("curve").toInt());
    if (d.commandName.startsWith(QLatin1String("SERVO_")))
        return QStringLiteral("%1 %2 %3")
            .arg(d.commandName)
            .arg(f.value("val1").toInt())
            .arg(f.value("val2").toInt());
    if (d.commandName == QLatin1String("LAB_EVENT"))
        return QStringLiteral("EVENT %1 %2 %3 %4")
            .arg(f.value("id").toInt())
            .arg(f.value("device").toInt())
            .arg(f.value("time").toInt())
            .arg(f.value("frequency").toInt());
    if (d.commandName == QLatin1String("LAB_MODE"))
        return QStringLiteral("LAB_MODE %1").arg(f.value("mode").toInt());
    return d.commandName;
}

class TFormFixture
{
public:
    // Starts the kit monitor, creates the form (FormCreate), the database
    // and shows the form (FormShow, unless a window attached later does). linkUp: the PC is on a kit's network.
    bool SetUp(bool linkUp = true, bool show = true)
    {
        if (!Dir.isValid() || !Monitor.listen())
            return false;
        Form = std::make_unique<TFMain>();
        TKitSettings kit = Monitor.endpointSettings();
        if (KitPortOverride >= 0)
            kit.port = quint16(KitPortOverride);
        if (!KitHost.isEmpty())
            kit.host = KitHost;
        Form->SetKitSettings(kit);
        if (KitLookup)
            Form->SetKitHostLookup(KitLookup);
        auto service = std::make_unique<TFixedConnectivity>(
            QString::fromLatin1(linkUp ? KIT_SSID : OTHER_SSID));
        Wifi = service.get();
        Form->SetConnectivityService(std::move(service));
        Form->FormCreate();
        Database = TDMdatabase::Create(Dir.path());
        if (!Database)
            return false;
        Form->SetDatabase(Database.get());
        if (show) {
            Form->FormShow();
            // The kit network is asked off the UI thread; its answer sets
            // the link shortly after.
            if (linkUp && !WaitForLink())
                return false;
        }
        return true;
    }

    // Waits for the link to be up.
    bool WaitForLink()
    {
        return QTest::qWaitFor([this] { return Form->LinkUp(); },
                               5000);
    }

    // Joins or leaves the kit's network and reports the change.
    void SetLink(bool up)
    {
        Wifi->SetSSID(QString::fromLatin1(up ? KIT_SSID : OTHER_SSID));
        Wifi->RaiseChange();
    }

    // Clicks a menu row; car rows are prepared one event-loop turn later.
    bool OpenRow(int row, int expectedPage)
    {
        Form->LVMenuItemClickEx(row);
        return QTest::qWaitFor([&] { return int(Form->Navigation()->Page()) == expectedPage; }, 5000);
    }

    // Opens the lab's menu row (LAB_BUZZER, LAB_LED, LAB_PROG).
    bool EnterLab(int row) { return OpenRow(row, TNavigation::LabFiles); }

    // "Adicionar", a name, "Salvar"; the new file's ID (the last entry).
    int CreateFile(const QString &name)
    {
        Form->BtAddLabFileClick();
        Form->LabFileEditor()->SetName(name);
        Form->BtLabFileSaveClick();
        const int count = Form->LVLabFiles->Count();
        return count > 0 ? Form->LVLabFiles->Item(count - 1).tag : 0;
    }

    // Opens the file at row of the list on the events page.
    bool OpenFile(int row)
    {
        Form->LVLabFilesItemClickEx(row);
        return int(Form->Navigation()->Page()) == TNavigation::LabEvents;
    }

    // A new file in the lab (menu row), open on the events page.
    bool OpenNewFile(int row, const QString &name)
    {
        return EnterLab(row) && CreateFile(name) > 0 && OpenFile(Form->LVLabFiles->Count() - 1);
    }

    bool WaitFor(int n) { return Monitor.waitForCount(n, 10000); }

    QStringList Sent() const
    {
        QStringList lines;
        for (const TKitDatagram &d : Monitor.received())
            lines << Describe(d);
        return lines;
    }

    // Proves that nothing was sent since the monitor was last cleared: a
    // marker sent now arrives first (sends are complete when they return,
    // and loopback keeps their order).
    bool NothingSentSinceClear()
    {
        const int before = SendMarker();
        const bool onlyMarker = before == 0 && Monitor.count() == 1;
        Monitor.clear();
        return onlyMarker;
    }

    // Waits until everything sent so far has arrived, then forgets it (the
    // marker sent now arrives last).
    bool Drain()
    {
        // Sends still queued on the sending thread (a leave's stop, paced
        // 100 ms behind the one before) go out first.
        if (!Form->Session().LoopRunning())
            (void)Form->Session().WaitSendsDone(std::chrono::milliseconds(5000));
        const bool arrived = SendMarker() >= 0;
        Monitor.clear();
        return arrived;
    }

    // Sends a marker datagram from a socket of its own and waits for it;
    // answers how many datagrams the monitor held before it, -1 when the
    // marker did not arrive. The marker is known by its sender's port, so a
    // datagram still on its way when the marker was sent is counted too.
    int SendMarker()
    {
        TUdpKitEndpoint marker;
        if (!marker.open(Monitor.endpointSettings()))
            return -1;
        const quint16 port = marker.localPort();
        const int from = Monitor.count();
        SendKitByte(marker, KIT_CH_LAB, KIT_CMD_LAB_STOP, 0xEE);
        int at = -1;
        (void)QTest::qWaitFor([&] {
            for (int i = from; i < Monitor.count() && at < 0; ++i)
                if (Monitor.received().at(i).senderPort == port)
                    at = i;
            return at >= 0;
        }, 10000);
        return at;
    }

    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false)
    {
        QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
        QCoreApplication::sendEvent(Form.get(), &event);
    }

    QTemporaryDir Dir;
    TKitMonitor Monitor;
    TFixedConnectivity *Wifi = nullptr; // owned by the form's monitor
    std::unique_ptr<TDMdatabase> Database;
    // Set before SetUp to send to another port of 127.0.0.1 (0: every send
    // is refused by the system).
    int KitPortOverride = -1;
    // Set before SetUp to give the kit by host name, and how it is looked up
    // (default: the system's resolver).
    QString KitHost;
    TKitHostLookup KitLookup;
    std::unique_ptr<TFMain> Form; // destroyed before the database
};
