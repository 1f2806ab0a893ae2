// The loading overlay: shown and hidden from the UI thread and from workers,
// one at a time, and Hide without Show.

#include "ULoading.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

class TstLoading : public QObject
{
    Q_OBJECT

private slots:
    void hideWithoutShowDoesNothing();
    void showFromWorkerIsBuiltBeforeItGoesOn();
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

void TstLoading::showFromWorkerIsBuiltBeforeItGoesOn()
{
    QObject form;
    std::atomic<bool> shownWhenBack{false};
    std::atomic<bool> hiddenWhenBack{false};
    TLoadingOverlay *overlay = TLoading::OverlayOf(&form);
    QThread *worker = QThread::create([&] {
        TLoading::Show(&form, QStringLiteral("Verificando atualizações. Aguarde ..."));
        shownWhenBack = overlay->Shown();
        TLoading::Hide();
        hiddenWhenBack = !overlay->Shown();
    });
    QSignalSpy finished(worker, &QThread::finished);
    worker->start();
    QVERIFY(finished.wait(10000));
    delete worker;
    QVERIFY(shownWhenBack);
    QVERIFY(hiddenWhenBack);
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
