// TFMain, controls: the control models of the window and their handlers,
// bound by name as the form description binds them.

#include "UMainPrivate.h"

#include <QCoreApplication>
#include <QFontDatabase>

void TFMain::CreateControls()
{

    FNavigation = new TNavigation(this);
    LVMenu = new TListViewModel(QStringLiteral("LVMenu"), this);
    LVLabFiles = new TListViewModel(QStringLiteral("LVLabFiles"), this);

    // The kit's sending thread reads none of it: what it needs is handed to
    // the kit session when it changes (PushDriveInputs) or by the handlers.
    FDriving = new TCarDriving(this);

    // Lab files page.
    FLabFileEditor = new TLabFileEditor(this);

    // Lab events page.
    FLabEventEditor = new TLabEventEditor(this);
    LVEvents = new TListViewModel(QStringLiteral("LVEvents"), this);

    TimerLock = new QTimer(this);
    TimerLock->setObjectName(QStringLiteral("TimerLock"));
    TimerLock->setInterval(TIMER_LOCK_INTERVAL_MS);
    TimerLock->setSingleShot(true);

    CreateLabPlayback();

    // Handlers bound by name, as the form description would.
    connect(TimerLock, &QTimer::timeout, this, &TFMain::TimerLockTimer);
    connect(LVMenu, &TListViewModel::itemClicked, this, &TFMain::LVMenuItemClickEx);
    connect(FNavigation, &TNavigation::pageChanged, this, &TFMain::TabMainChange);
    ConnectDriving();
    connect(LVLabFiles, &TListViewModel::itemClicked, this, &TFMain::LVLabFilesItemClickEx);
    connect(LVLabFiles, &TListViewModel::itemDeleteRequested, this, &TFMain::LVLabFilesDeleteRequest);
    connect(LVEvents, &TListViewModel::itemClicked, this, &TFMain::LVEventsItemClickEx);
    connect(LVEvents, &TListViewModel::itemDeleteRequested, this, &TFMain::LVEventsDeleteItem);
    connect(LVEvents, &TListViewModel::itemButtonClicked, this, &TFMain::LVEventsButtonClick);
    ConnectLabEventEditor();
}

QString TFMain::MenuFontFamily() const
{
    const QStringList installed = QFontDatabase::families();
    for (const char *family : {"Arial Rounded MT Bold", "Nunito", "Varela Round", "Comfortaa",
                               "URW Gothic", "DejaVu Sans"}) {
        const QString name = QString::fromLatin1(family);
        if (installed.contains(name))
            return name;
    }
    return QString();
}
