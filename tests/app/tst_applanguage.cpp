// The language the program speaks: chosen from --lang, ZENTRIK_LANG, the
// setting and the system's locale in that order, applied as the translator
// of the texts and as the default locale that numbers are written with.

#include "UAppLanguage.h"
#include "UFormFirmware.h"
#include "UMain.h"
#include "UStartup.h"
#include "UVirtualKitArena.h"
#include "ZTrikLib.h"

#include <QCommandLineParser>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TLanguage)

class TstAppLanguage : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void chosenInOrder_data();
    void chosenInOrder();
    void badOptionOrEnvironmentRefused_data();
    void badOptionOrEnvironmentRefused();
    void takenFromTheCommandLine_data();
    void takenFromTheCommandLine();
    void numbersAndTextsFollowIt_data();
    void numbersAndTextsFollowIt();
    void storedAndSentNamesNeverChange();
};

void TstAppLanguage::cleanup()
{
    TAppLanguage::Apply(TLanguage::Portuguese, QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TstAppLanguage::chosenInOrder_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<TLanguage>("expected");
    const auto pt = TLanguage::Portuguese;
    const auto en = TLanguage::English;
    QTest::newRow("Brazilian system") << "pt_BR" << "" << "" << "" << pt;
    QTest::newRow("American system") << "en_US" << "" << "" << "" << en;
    QTest::newRow("British system") << "en_GB" << "" << "" << "" << en;
    QTest::newRow("C locale") << "C" << "" << "" << "" << pt;
    QTest::newRow("German system") << "de_DE" << "" << "" << "" << pt;
    QTest::newRow("setting en over a Brazilian system") << "pt_BR" << "" << "" << "en" << en;
    QTest::newRow("setting pt over an American system") << "en_US" << "" << "" << "pt" << pt;
    QTest::newRow("unknown setting: the system decides") << "en_US" << "" << "" << "fr" << en;
    QTest::newRow("environment over the setting") << "pt_BR" << "" << "en" << "pt" << en;
    QTest::newRow("option over the setting") << "pt_BR" << "en" << "" << "pt" << en;
    QTest::newRow("option over everything") << "en_US" << "pt" << "en" << "en" << pt;
    QTest::newRow("option with region and case") << "pt_BR" << "EN_us" << "" << "" << en;
    QTest::newRow("blank option and environment count as not given") << "pt_BR" << "  " << " " << "en" << en;
}

void TstAppLanguage::chosenInOrder()
{
    QFETCH(QString, locale);
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, setting);
    QFETCH(TLanguage, expected);
    TLanguage chosen = expected == TLanguage::English ? TLanguage::Portuguese : TLanguage::English;
    QString error;
    QVERIFY(TAppLanguage::Choose(option, environment, setting, QLocale(locale), &chosen, &error));
    QCOMPARE(chosen, expected);
    QVERIFY(error.isEmpty());
}

void TstAppLanguage::badOptionOrEnvironmentRefused_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("named");
    QTest::newRow("option") << "fr" << "" << "--lang";
    QTest::newRow("environment") << "" << "klingon" << "ZENTRIK_LANG";
}

void TstAppLanguage::badOptionOrEnvironmentRefused()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, named);
    TLanguage chosen;
    QString error;
    QVERIFY(!TAppLanguage::Choose(option, environment, "en", QLocale(QLocale::English), &chosen, &error));
    QVERIFY2(error.contains(named) && error.contains(option + environment), qPrintable(error));
}

void TstAppLanguage::takenFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TLanguage>("expected");
    QTest::newRow("--lang en") << QStringList{"zentrik", "--lang", "en"} << TLanguage::English;
    QTest::newRow("--lang=en") << QStringList{"zentrik", "--lang=en"} << TLanguage::English;
    QTest::newRow("among other options") << QStringList{"zentrik", "--kit-host", "127.0.0.1", "--lang", "en",
                                                        "--virtual-kit"}
                                         << TLanguage::English;
    QTest::newRow("--lang pt over the setting") << QStringList{"zentrik", "--lang", "pt"} << TLanguage::Portuguese;
    QTest::newRow("no option: the setting") << QStringList{"zentrik", "--kit-host", "127.0.0.1"}
                                            << TLanguage::English;
}

// What main() applies before the options are declared, and what the full
// reading of the options gives, agree.
void TstAppLanguage::takenFromTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(TLanguage, expected);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("Zentrik.ini"), QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(SETTING_UI_LANGUAGE), "en");
    const QProcessEnvironment env; // empty: ZENTRIK_LANG not set
    QCOMPARE(ChosenLanguage(arguments, env, settings), expected);

    QCommandLineParser parser;
    AddAppOptions(parser);
    QVERIFY2(parser.parse(arguments), qPrintable(parser.errorText()));
    TAppOptions options;
    QString error;
    QVERIFY2(ReadAppOptions(parser, env, settings, &options, &error), qPrintable(error));
    QCOMPARE(options.language, expected);

    // A bad value is refused by the full reading, with the option named.
    QCommandLineParser bad;
    AddAppOptions(bad);
    QVERIFY(bad.parse(QStringList{"zentrik", "--lang", "xx"}));
    QVERIFY(!ReadAppOptions(bad, env, settings, &options, &error));
    QVERIFY2(error.contains("--lang"), qPrintable(error));
}

void TstAppLanguage::numbersAndTextsFollowIt_data()
{
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("number");    // 1234.5 with one decimal
    QTest::addColumn<QString>("unit");      // the programmed car's time unit
    QTest::addColumn<QString>("caption");   // the firmware window's title
    QTest::addColumn<QString>("disconnected");
    QTest::newRow("Portuguese on a C system") << TLanguage::Portuguese << "C" << "1.234,5" << "0,864"
                                              << "Atualizador de firmware" << "UART Desconectada";
    QTest::newRow("Portuguese on an American system") << TLanguage::Portuguese << "en_US" << "1.234,5" << "0,864"
                                                      << "Atualizador de firmware" << "UART Desconectada";
    QTest::newRow("English on a Brazilian system") << TLanguage::English << "pt_BR" << "1,234.5" << "0.864"
                                                   << "Firmware updater" << "UART disconnected";
    QTest::newRow("English on an American system") << TLanguage::English << "en_US" << "1,234.5" << "0.864"
                                                   << "Firmware updater" << "UART disconnected";
}

void TstAppLanguage::numbersAndTextsFollowIt()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, system);
    QFETCH(QString, number);
    QFETCH(QString, unit);
    QFETCH(QString, caption);
    QFETCH(QString, disconnected);
    // From the other language first, so a translator left behind shows.
    const TLanguage other = language == TLanguage::English ? TLanguage::Portuguese : TLanguage::English;
    QVERIFY(TAppLanguage::Apply(other, QLocale(system)));
    QVERIFY(TAppLanguage::Apply(language, QLocale(system)));
    QCOMPARE(TAppLanguage::Current(), language);
    QCOMPARE(QLocale().toString(1234.5, 'f', 1), number);
    QCOMPARE(TFMain::ProgCarUnitText(), unit);
    QCOMPARE(ZFirmwareTexts::Caption(), caption);
    QCOMPARE(ZFirmwareTexts::Disconnected(), disconnected);
}

// The drive commands' names go to the database and to the decoder, the
// arenas' names to --arena and the virtual kit's settings: in English only
// the shown texts change.
void TstAppLanguage::storedAndSentNamesNeverChange()
{
    QVERIFY(TAppLanguage::Apply(TLanguage::Portuguese, QLocale(QLocale::Portuguese, QLocale::Brazil)));
    const QStringList names = CarDriveTexts();
    QCOMPARE(CarDriveShownTexts(), names);
    const QStringList arenas = TVirtualKitArena::Names();
    const QStringList arenaTitles = TVirtualKitArena::Titles();

    QVERIFY(TAppLanguage::Apply(TLanguage::English, QLocale(QLocale::Portuguese, QLocale::Brazil)));
    QCOMPARE(CarDriveTexts(), names);
    QCOMPARE(CarDriveText(CAR_DRIVE_FRENTE_ESQUERDA), QStringLiteral("FRENTE_ESQUERDA"));
    QCOMPARE(CarDriveShownText(CAR_DRIVE_FRENTE_ESQUERDA), QStringLiteral("FORWARD_LEFT"));
    QCOMPARE(CarDriveShownText(7), QString());
    QCOMPARE(TVirtualKitArena::Names(), arenas);
    QCOMPARE(TVirtualKitArena::Titles().value(3), QStringLiteral("Obstacles"));
    QVERIFY(TVirtualKitArena::Titles() != arenaTitles);
}

QTEST_GUILESS_MAIN(TstAppLanguage)
#include "tst_applanguage.moc"
