// The loading overlay: shown and hidden from the UI thread and from workers
// (posted, in order, the worker not waiting), one at a time, and Hide
// without Show.

#include "ULoading.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

class TstLoading : public QObject
{
    Q_OBJECT

private slots:
    void hideWithoutShowDoesNothing();
    void workerCallsLandInOrder();
    void oneOverlayAtATime();
};

void TstLoading::hideWithoutShowDoesNothing()
{
    QObject form;
    TLoading::Hide();
    TLoadingOverlay *overlay = TLoading::OverlayOf(&form);
    QVERIFY(overlay);
    QVERIFY(!overlay->Shown());
    QCOMPARE(TLoading::OverlayOf(&form), overlay); // made once
}

void TstLoading::workerCallsLandInOrder()
{
    QObject form;
    TLoadingOverlay *overlay = TLoading::OverlayOf(&form);
    QSignalSpy shownChanges(overlay, &TLoadingOverlay::shownChanged);
    // Shown, hidden, shown again with another message: the UI thread sees
    // the three calls in the order the worker made them.
    QThread *worker = QThread::create([&] {
        TLoading::Show(&form, QStringLiteral("Baixando ..."));
        TLoading::Hide();
        TLoading::Show(&form, QStringLiteral("Verificando atualizações. Aguarde ..."));
    });
    worker->start();
    QVERIFY(worker->wait(10000)); // the worker never waits for this thread
    delete worker;
    QTRY_COMPARE_WITH_TIMEOUT(shownChanges.count(), 3, 10000);
    QVERIFY(overlay->Shown());
    QCOMPARE(overlay->Message(), QStringLiteral("Verificando atualizações. Aguarde ..."));
}

void TstLoading::oneOverlayAtATime()
{
    QObject first;
    QObject second;
    TLoading::Show(&first, QStringLiteral("a"));
    TLoading::Show(&second, QStringLiteral("b"));
    QVERIFY(!TLoading::OverlayOf(&first)->Shown());
    QVERIFY(TLoading::OverlayOf(&second)->Shown());
    TLoading::Hide();
    QVERIFY(!TLoading::OverlayOf(&second)->Shown());
}

QTEST_GUILESS_MAIN(TstLoading)
#include "tst_loading.moc"
