// The link watcher: asks merged into one still waiting on the link thread,
// and answers overtaken by Forget.

#include "Connectivity.h"
#include "ULinkWatcher.h"
#include "UZenConnectivity.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

class TstLinkWatcher : public QObject
{
    Q_OBJECT

private slots:
    void forgetDropsOnlyEarlierAsks_data();
    void forgetDropsOnlyEarlierAsks();
    void stopBringsTheServiceHome();
};

void TstLinkWatcher::forgetDropsOnlyEarlierAsks_data()
{
    QTest::addColumn<bool>("askAgain");
    QTest::addColumn<int>("answers");
    QTest::newRow("asked again after forget") << true << 1;
    QTest::newRow("only asked before forget") << false << 0;
}

void TstLinkWatcher::forgetDropsOnlyEarlierAsks()
{
    QFETCH(bool, askAgain);
    QFETCH(int, answers);

    TZenConnectivity link(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_LINK")));
    TLinkWatcher watcher;
    watcher.Start(&link);
    QVERIFY(watcher.Running());
    QSignalSpy checked(&watcher, &TLinkWatcher::linkChecked);

    // Holds the link thread (a slow network service) while the asks arrive,
    // so that they are merged into the first one.
    QSemaphore hold;
    QMetaObject::invokeMethod(link.Connectivity(), [&hold] { hold.acquire(); }, Qt::QueuedConnection);
    watcher.Check();
    watcher.Forget();
    if (askAgain)
        watcher.Check();
    hold.release();

    // Once the link thread has run everything queued before this, every
    // answer is posted here: deliver them.
    QMetaObject::invokeMethod(link.Connectivity(), [] {}, Qt::BlockingQueuedConnection);
    QCoreApplication::sendPostedEvents(&watcher);
    QCOMPARE(checked.size(), answers);
    if (answers > 0)
        QCOMPARE(checked.at(0).at(0).toBool(), true);
    watcher.Stop();
}

// Stopping hands the service back to the watcher's thread (where it is
// destroyed) with the link thread ended, asks still queued or not.
void TstLinkWatcher::stopBringsTheServiceHome()
{
    TZenConnectivity link(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_LINK")));
    TLinkWatcher watcher;
    watcher.Start(&link);
    QVERIFY(link.Connectivity()->thread() != QThread::currentThread());
    for (int i = 0; i < 3; ++i) {
        watcher.Check();
        watcher.Forget();
    }
    watcher.Stop();
    QVERIFY(!watcher.Running());
    QCOMPARE(link.Connectivity()->thread(), QThread::currentThread());
    // Asked here now, answered here.
    QSignalSpy checked(&watcher, &TLinkWatcher::linkChecked);
    watcher.Check();
    QTRY_COMPARE(checked.size(), 1);
}

QTEST_GUILESS_MAIN(TstLinkWatcher)
#include "tst_linkwatcher.moc"
