// The windows in English, as a teacher with an English system meets them:
// the main window on a lab's files page with its file menu, and the
// firmware window. The texts are the compiled-in translation's; the object
// names that the tests, the screenshots and desktop automation find the
// controls by are the same as in Portuguese. With ZENTRIK_SCREENSHOT_DIR
// set, the file menu and the firmware window are saved there in English
// (lab-file-menu-en.png, firmware-en.png).

#include "FormFixture.h"
#include "QuickItems.h"

#include "UAppLanguage.h"
#include "UFirmwareWindowHost.h"
#include "UFormFirmware.h"
#include "UFormWindows.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QAccessible>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

class TstEnglishWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void mainWindowAndLabPage();
    void eventListInTheReadersLanguage_data();
    void eventListInTheReadersLanguage();
    void firmwareWindow();
    void fileDialogSpeaksTheLanguage_data();
    void fileDialogSpeaksTheLanguage();

private:
    static QString AccessibleName(QQuickItem *item)
    {
        QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return iface ? iface->text(QAccessible::Name) : QString();
    }
    static void Settle(QQuickWindow *window)
    {
        for (int frame = 0; frame < 2; ++frame) {
            QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
            window->update();
            swapped.wait(5000);
        }
    }
    static void Click(QQuickWindow *window, QQuickItem *item)
    {
        Settle(window);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    static bool Shown(QQuickWindow *window, const QString &name)
    {
        QQuickItem *item = FindItem(window->contentItem(), name);
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }
    static void Shoot(QQuickWindow *window, const char *name)
    {
        const QString folder = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        Settle(window);
        window->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
    // The texts on screen under root (labels, buttons, fields' captions).
    static QStringList ShownTexts(QQuickItem *root)
    {
        QStringList texts;
        if (!root || !root->isVisible())
            return texts;
        const QVariant text = root->property("text");
        if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
            texts << text.toString();
        for (QQuickItem *child : root->childItems())
            texts << ShownTexts(child);
        return texts;
    }
};

void TstEnglishWindows::initTestCase()
{
    QAccessible::setActive(true);
    // On a Brazilian system, chosen by --lang en or the setting.
    QVERIFY(TAppLanguage::Apply(TLanguage::English, QLocale(QLocale::Portuguese, QLocale::Brazil)));
}

void TstEnglishWindows::cleanupTestCase()
{
    TAppLanguage::Apply(TLanguage::Portuguese);
}

void TstEnglishWindows::mainWindowAndLabPage()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true, false));
    QQmlApplicationEngine engine;
    QQuickWindow *window = LoadMainWindow(engine, *f.Form);
    QVERIFY(window);
    f.Form->AttachWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(f.WaitForLink());
    for (const char *name : {"LabelStatus", "LVMenu", "LVMenuItem0", "BtReload", "LbVersionInfo"})
        QVERIFY2(FindItem(window->contentItem(), QString::fromLatin1(name)), name);

    // LAB LED's files page: a file, its actions button, its menu.
    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(f.CreateFile(QStringLiteral("Aula")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(Shown(window, "LVLabFilesActions0"), 5000);
    QQuickItem *actions = FindItem(window->contentItem(), "LVLabFilesActions0");
    QCOMPARE(AccessibleName(actions), QStringLiteral("File actions"));
    Click(window, actions);
    QTRY_VERIFY_WITH_TIMEOUT(Shown(window, "LabFileMenuDuplicate"), 5000);
    const std::pair<const char *, const char *> entries[] = {
        {"LabFileMenuExport", "Export..."}, {"LabFileMenuDuplicate", "Duplicate"}, {"LabFileMenuRename", "Rename"}};
    for (const auto &[name, text] : entries)
        QCOMPARE(FindItem(window->contentItem(), QString::fromLatin1(name))->property("text").toString(),
                 QString::fromUtf8(text));
    Shoot(window, "lab-file-menu-en.png");
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!Shown(window, "LabFileMenuDuplicate"), 5000);
    // The stored name is the user's, untouched by the language.
    QCOMPARE(f.Form->LVLabFiles->Item(0).text, QStringLiteral("Aula"));
}

void TstEnglishWindows::eventListInTheReadersLanguage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("portuguese");
    QTest::addColumn<QString>("english");
    QTest::newRow("LED") << int(LAB_LED) << "Led vermelho (500ms, 0,5Hz)" << "Led vermelho (500ms, 0,5Hz)"
                         << "Red LED (500ms, 0.5Hz)";
    QTest::newRow("buzzer") << int(LAB_BUZZER) << "Beep (700ms, 1970Hz)" << "Beep (700ms, 1970Hz)"
                            << "Beep (700ms, 1970Hz)";
    // A move is listed by how long the car moves (3 units).
    QTest::newRow("programmed car") << int(LAB_PROG) << "FRENTE_ESQUERDA (3s)" << "FRENTE_ESQUERDA (2,69s)"
                                    << "FORWARD_LEFT (2.69s)";
}

// The same lab file listed in Portuguese and in English: in Portuguese the
// rows say what the file stores; in English they say it in English. An event
// edited in English is stored as in Portuguese: the file does not change
// with the language.
void TstEnglishWindows::eventListInTheReadersLanguage()
{
    QFETCH(int, row);
    QFETCH(QString, stored);
    QFETCH(QString, portuguese);
    QFETCH(QString, english);
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const auto backInEnglish = qScopeGuard([&] { TAppLanguage::Apply(TLanguage::English, brazil); });
    QVERIFY(TAppLanguage::Apply(TLanguage::Portuguese, brazil));
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenNewFile(row, QStringLiteral("Aula")));
    TLabEventEditor &e = *f.Form->LabEventEditor();
    const auto addEvent = [&] {
        f.Form->BtEvtAddClick(); // selected: the edits go to it
        e.ChooseLedColor(0);
        e.SetLedFreq(1);
        e.SetBuzTime(700);
        e.ChooseBuzNote(23);
        e.ChooseMove(CAR_DRIVE_FRENTE_ESQUERDA);
        e.SetMoveTime(3);
        return f.Form->LVEvents->Item(f.Form->LVEvents->Count() - 1).tag;
    };
    const auto storedDetail = [&](int id) {
        auto query = f.Database->getFDQuery();
        FindIdByNumber(*query, ZTables::TabEventos, ZColumns::ID, id);
        return query->AsString(ZColumns::Detail);
    };
    const int first = addEvent();
    QCOMPARE(storedDetail(first), stored);
    QCOMPARE(f.Form->LVEvents->detailAt(0), portuguese);
    f.Form->LoadEventList();
    QCOMPARE(f.Form->LVEvents->detailAt(0), portuguese);

    QVERIFY(TAppLanguage::Apply(TLanguage::English, brazil));
    f.Form->LoadEventList();
    QCOMPARE(f.Form->LVEvents->detailAt(0), english);
    const int second = addEvent();
    QCOMPARE(f.Form->LVEvents->detailAt(1), english);
    QCOMPARE(storedDetail(second), stored);
    QCOMPARE(storedDetail(first), stored);
}

void TstEnglishWindows::firmwareWindow()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true, false)); // on the kit's network: no catalogue check
    QQmlApplicationEngine engine;
    QQuickWindow *mainWindow = LoadMainWindow(engine, *f.Form);
    QVERIFY(mainWindow);
    f.Form->AttachWindow(mainWindow);
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    QVERIFY(f.WaitForLink());

    TFirmwareWindowHost host(engine, *f.Form);
    host.SetDatabase(f.Database.get());
    host.SetMainWindow(mainWindow);
    host.SetSettings({}, f.Dir.filePath(QStringLiteral("Zentrik.ini")));
    Click(mainWindow, FindItem(mainWindow->contentItem(), "BtReload"));
    QTRY_VERIFY_WITH_TIMEOUT(host.Window() && host.Window()->isVisible(), 10000);
    QQuickWindow *window = host.Window();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->title(), QStringLiteral("Firmware updater"));
    QCOMPARE(window->objectName(), QStringLiteral("FrmFirmware"));
    const std::pair<const char *, const char *> buttons[] = {
        {"BtCheckUpdate", "Check for updates"}, {"BtRecord", "Write firmware"}, {"BtFlashErase", "Erase flash"}};
    for (const auto &[name, text] : buttons) {
        QQuickItem *button = FindItem(window->contentItem(), QString::fromLatin1(name));
        QVERIFY2(button, name);
        QCOMPARE(button->property("text").toString(), QString::fromUtf8(text));
    }
    QCOMPARE(AccessibleName(FindItem(window->contentItem(), "CbUART")), QStringLiteral("Serial port"));
    QCOMPARE(AccessibleName(FindItem(window->contentItem(), "BtUART")), QStringLiteral("Open the serial port"));
    // Why no check ran, in the log.
    QTRY_VERIFY_WITH_TIMEOUT(FindItem(window->contentItem(), "Memo")->property("text").toString().contains(
                                 QStringLiteral("No update check: the computer is on the kit's network.")),
                             10000);
    Shoot(window, "firmware-en.png");
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
}

void TstEnglishWindows::fileDialogSpeaksTheLanguage_data()
{
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Portuguese") << TLanguage::Portuguese << QStringList{"Nome do arquivo", "Filtro", "Abrir", "Cancelar"};
    QTest::newRow("English") << TLanguage::English << QStringList{"File name", "Filter", "Open", "Cancel"};
}

// The export dialog is Qt's own: its labels and buttons speak the program's
// language too, not Qt's English whatever the language. (Qt 6.4's dialog
// names its accept button "Open" even when saving.)
void TstEnglishWindows::fileDialogSpeaksTheLanguage()
{
    QFETCH(TLanguage, language);
    QFETCH(QStringList, texts);
    QVERIFY(TAppLanguage::Apply(language, QLocale(QLocale::Portuguese, QLocale::Brazil)));
    const auto restore = qScopeGuard(
        [] { TAppLanguage::Apply(TLanguage::English, QLocale(QLocale::Portuguese, QLocale::Brazil)); });
    TFormFixture f;
    QVERIFY(f.SetUp(true, false));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", f.Dir.path().toLocal8Bit()); // the dialog opens in a folder of the test's
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
    QQmlApplicationEngine engine;
    QQuickWindow *window = LoadMainWindow(engine, *f.Form);
    QVERIFY(window);
    f.Form->AttachWindow(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(f.EnterLab(LAB_LED));
    QVERIFY(f.CreateFile(QStringLiteral("Aula")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(Shown(window, "LVLabFilesActions0"), 5000);
    Click(window, FindItem(window->contentItem(), "LVLabFilesActions0"));
    QTRY_VERIFY_WITH_TIMEOUT(Shown(window, "LabFileMenuExport"), 5000);
    Click(window, FindItem(window->contentItem(), "LabFileMenuExport"));
    for (const QString &text : texts)
        QTRY_VERIFY2_WITH_TIMEOUT(ShownTexts(window->contentItem()).contains(text), qPrintable(text), 5000);
    Shoot(window, language == TLanguage::English ? "export-dialog-en.png" : "export-dialog.png");
}

QTEST_MAIN(TstEnglishWindows)
#include "tst_englishwindows.moc"
