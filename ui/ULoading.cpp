#include "ULoading.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// The overlay shown now; touched on the UI thread only.
QPointer<TLoadingOverlay> Current;

// Runs fn on the UI thread: at once when already there, otherwise posted
// (calls from one thread land in the order they were made).
template <typename Fn>
void OnUiThread(Fn fn)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        fn();
    else
        QMetaObject::invokeMethod(app, fn, Qt::QueuedConnection);
}

} // namespace

TLoadingOverlay::TLoadingOverlay(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Loading"));
}

void TLoadingOverlay::SetShown(bool shown, const QString &message)
{
    if (shown && FMessage != message) {
        FMessage = message;
        emit messageChanged();
    }
    if (FShown == shown)
        return;
    FShown = shown;
    emit shownChanged();
}

TLoadingOverlay *TLoading::OverlayOf(QObject *Frm)
{
    if (!Frm)
        return nullptr;
    auto *overlay = Frm->findChild<TLoadingOverlay *>(QString(), Qt::FindDirectChildrenOnly);
    return overlay ? overlay : new TLoadingOverlay(Frm);
}

void TLoading::Show(QObject *Frm, const QString &msg)
{
    OnUiThread([Frm, msg] {
        if (Current)
            Current->SetShown(false); // one overlay at a time
        Current = OverlayOf(Frm);
        if (Current)
            Current->SetShown(true, msg);
    });
}

void TLoading::Hide()
{
    OnUiThread([] {
        if (Current)
            Current->SetShown(false);
        Current = nullptr;
    });
}
