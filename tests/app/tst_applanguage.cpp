// The language the program speaks: chosen from --lang, ZENTRIK_LANG, the
// setting and the system's locale in that order, applied as the translator
// of the texts and as the default locale that numbers are written with.

#include "UAppLanguage.h"
#include "UFormFirmware.h"
#include "ULabFileImport.h"
#include "UMain.h"
#include "UStartup.h"
#include "UVirtualKitArena.h"
#include "ZTrikLib.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Lets TLanguage be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(TLanguage)

class TstAppLanguage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each slot as a test, feeds every _data slot's rows to the slot of the same
    // name, and calls cleanup after each test function.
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
    void qtOwnTextsFollowIt_data();
    void qtOwnTextsFollowIt();
    void missingQtCatalogueLeavesQtEnglish();
};

void TstAppLanguage::cleanup()
{
    // Sets Brazilian Portuguese back, so a test that switched to English does not change the next
    // test's starting point.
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
    // A system locale that is neither Portuguese nor English falls to Portuguese; this includes C,
    // and the German row below shows it as well.
    QTest::newRow("C locale") << "C" << "" << "" << "" << pt;
    QTest::newRow("German system") << "de_DE" << "" << "" << "" << pt;
    QTest::newRow("setting en over a Brazilian system") << "pt_BR" << "" << "" << "en" << en;
    QTest::newRow("setting pt over an American system") << "en_US" << "" << "" << "pt" << pt;
    // A setting that is not understood is ignored, not refused, and the system locale then
    // decides.
    QTest::newRow("unknown setting: the system decides") << "en_US" << "" << "" << "fr" << en;
    QTest::newRow("environment over the setting") << "pt_BR" << "" << "en" << "pt" << en;
    QTest::newRow("option over the setting") << "pt_BR" << "en" << "" << "pt" << en;
    QTest::newRow("option over everything") << "en_US" << "pt" << "en" << "en" << pt;
    // Case and region are ignored in the option, so "EN_us" counts as English.
    QTest::newRow("option with region and case") << "pt_BR" << "EN_us" << "" << "" << en;
    // An option or environment value of only spaces is skipped, so the setting en wins over the
    // Brazilian system.
    QTest::newRow("blank option and environment count as not given") << "pt_BR" << "  " << " " << "en" << en;
}

void TstAppLanguage::chosenInOrder()
{
    QFETCH(QString, locale);
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, setting);
    QFETCH(TLanguage, expected);
    // Starting from the other language shows that Choose wrote chosen rather than leaving it
    // untouched.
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
    // Each row gives one bad value and where it came from; the message must name that source.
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
    // The setting en and an English system would give a valid choice on their own, so the refusal
    // can only come from the bad option or environment value.
    QVERIFY(!TAppLanguage::Choose(option, environment, "en", QLocale(QLocale::English), &chosen, &error));
    // option + environment is the row's one non-empty value, so the message must quote it.
    QVERIFY2(error.contains(named) && error.contains(option + environment), qPrintable(error));
}

void TstAppLanguage::takenFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TLanguage>("expected");
    // Both ways of giving a value, with a space and with "=", must work.
    QTest::newRow("--lang en") << QStringList{"zentrik", "--lang", "en"} << TLanguage::English;
    QTest::newRow("--lang=en") << QStringList{"zentrik", "--lang=en"} << TLanguage::English;
    QTest::newRow("among other options") << QStringList{"zentrik", "--kit-host", "127.0.0.1", "--lang", "en",
                                                        "--virtual-kit"}
                                         << TLanguage::English;
    // The setting written below is en, so this row shows that the option wins over it.
    QTest::newRow("--lang pt over the setting") << QStringList{"zentrik", "--lang", "pt"} << TLanguage::Portuguese;
    // With no --lang and an empty environment, the setting en decides.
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
    // An INI file in a temporary folder, so the test never touches the user's own settings.
    QSettings settings(dir.filePath("Zentrik.ini"), QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(SETTING_UI_LANGUAGE), "en");
    const QProcessEnvironment env; // empty: ZENTRIK_LANG not set
    // ChosenLanguage reads the raw argument list, without a parser.
    QCOMPARE(ChosenLanguage(arguments, env, settings), expected);

    // The same arguments, read through the full parser, must give the same language.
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
    // xx parses because --lang takes any text; the refusal must come from ReadAppOptions.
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
    QTest::addColumn<QString>("refused"); // a refused import, as --import-lab prints it
    // The reason text comes from the reader, so the whole sentence matches only if both the
    // reader's and the caller's texts are translated.
    const QString refusedPt = QStringLiteral("Não foi possível importar \"a.zlab\": o arquivo está incompleto "
                                             "(termina antes do fim do conteúdo).");
    const QString refusedEn = QStringLiteral("Could not import \"a.zlab\": the file is incomplete "
                                             "(it ends before the end of its content).");
    // Number format follows the language, not the system: Portuguese writes 1234.5 as "1.234,5"
    // even on C or en_US systems.
    QTest::newRow("Portuguese on a C system") << TLanguage::Portuguese << "C" << "1.234,5" << "0,864"
                                              << "Atualizador de firmware" << "UART Desconectada" << refusedPt;
    QTest::newRow("Portuguese on an American system") << TLanguage::Portuguese << "en_US" << "1.234,5" << "0,864"
                                                      << "Atualizador de firmware" << "UART Desconectada" << refusedPt;
    QTest::newRow("English on a Brazilian system") << TLanguage::English << "pt_BR" << "1,234.5" << "0.864"
                                                   << "Firmware updater" << "UART disconnected" << refusedEn;
    QTest::newRow("English on an American system") << TLanguage::English << "en_US" << "1,234.5" << "0.864"
                                                   << "Firmware updater" << "UART disconnected" << refusedEn;
}

void TstAppLanguage::numbersAndTextsFollowIt()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, system);
    QFETCH(QString, number);
    QFETCH(QString, unit);
    QFETCH(QString, caption);
    QFETCH(QString, disconnected);
    QFETCH(QString, refused);
    // From the other language first, so a translator left behind shows.
    const TLanguage other = language == TLanguage::English ? TLanguage::Portuguese : TLanguage::English;
    // Apply returns whether the change took effect, and both switches must succeed.
    QVERIFY(TAppLanguage::Apply(other, QLocale(system)));
    QVERIFY(TAppLanguage::Apply(language, QLocale(system)));
    QCOMPARE(TAppLanguage::Current(), language);
    // QLocale() gives the default locale, which Apply sets along with the translator.
    QCOMPARE(QLocale().toString(1234.5, 'f', 1), number);
    QCOMPARE(TFMain::ProgCarUnitText(), unit);
    QCOMPARE(ZFirmwareTexts::Caption(), caption);
    QCOMPARE(ZFirmwareTexts::Disconnected(), disconnected);
    TLabFileData data;
    QString reason;
    // The text ends before its closing brace, so ReadLabFile refuses it with its reason for an
    // incomplete file.
    QVERIFY(!ReadLabFile(QByteArrayLiteral("{\"format\": \"zentrik-lab\""), &data, &reason));
    // Only the file name "a.zlab" appears in the message, not the folder "/tmp".
    QCOMPARE(LabImportRefusedText(QStringLiteral("/tmp/a.zlab"), reason), refused);
}

// The drive commands' names go to the database and to the decoder, the
// arenas' names to --arena and the virtual kit's settings: in English only
// the shown texts change.
void TstAppLanguage::storedAndSentNamesNeverChange()
{
    // In Portuguese, the shown drive names are the same as the stored ones.
    QVERIFY(TAppLanguage::Apply(TLanguage::Portuguese, QLocale(QLocale::Portuguese, QLocale::Brazil)));
    const QStringList names = CarDriveTexts();
    QCOMPARE(CarDriveShownTexts(), names);
    const QStringList arenas = TVirtualKitArena::Names();
    const QStringList arenaTitles = TVirtualKitArena::Titles();

    QVERIFY(TAppLanguage::Apply(TLanguage::English, QLocale(QLocale::Portuguese, QLocale::Brazil)));
    QCOMPARE(CarDriveTexts(), names);
    // The stored name stays the same in English; only the shown text is translated.
    QCOMPARE(CarDriveText(CAR_DRIVE_FRENTE_ESQUERDA), QStringLiteral("FRENTE_ESQUERDA"));
    QCOMPARE(CarDriveShownText(CAR_DRIVE_FRENTE_ESQUERDA), QStringLiteral("FORWARD_LEFT"));
    QCOMPARE(CarDriveShownText(7), QString());
    QCOMPARE(TVirtualKitArena::Names(), arenas);
    // Titles are translated, unlike Names; the fourth title reads "Obstacles" in English.
    QCOMPARE(TVirtualKitArena::Titles().value(3), QStringLiteral("Obstacles"));
    QVERIFY(TVirtualKitArena::Titles() != arenaTitles);
}

void TstAppLanguage::qtOwnTextsFollowIt_data()
{
    QTest::addColumn<TLanguage>("language");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("cancel"); // the dialogs' button
    QTest::addColumn<QString>("save");   // the export dialog's
    QTest::addColumn<QString>("help");   // --help's own line
    QTest::addColumn<QString>("fileName"); // the file dialog's label (not in Qt's catalogue)
    QTest::addColumn<QString>("usage");    // --help's first line, Qt's words and the program's
    const QString helpPt = QStringLiteral("Mostra a ajuda nas opções da linha de comando.");
    const QString helpEn = QStringLiteral("Displays help on commandline options.");
    // Each row's usage line combines Qt's words ("Uso", "opções") with the program's own argument
    // text.
    QTest::newRow("Portuguese on a Brazilian system")
        << TLanguage::Portuguese << "pt_BR" << "Cancelar" << "Salvar" << helpPt << "Nome do arquivo"
        << "Uso: [opções] [arquivo.zlab...]";
    // The program speaks Brazilian Portuguese; so do Qt's texts beside it.
    QTest::newRow("Portuguese on a Portuguese system")
        << TLanguage::Portuguese << "pt_PT" << "Cancelar" << "Salvar" << helpPt << "Nome do arquivo"
        << "Uso: [opções] [arquivo.zlab...]";
    // An English system does not pull Qt's texts into English while the program speaks Portuguese.
    QTest::newRow("Portuguese on an American system")
        << TLanguage::Portuguese << "en_US" << "Cancelar" << "Salvar" << helpPt << "Nome do arquivo"
        << "Uso: [opções] [arquivo.zlab...]";
    QTest::newRow("English on a Brazilian system") << TLanguage::English << "pt_BR" << "Cancel" << "Save" << helpEn << "File name"
                                                   << "Usage: [options] [file.zlab...]";
}

// Qt's own texts (the file dialogs' and message boxes' buttons, the command
// line's help) speak the program's language, not Qt's English.
void TstAppLanguage::qtOwnTextsFollowIt()
{
    QFETCH(TLanguage, language);
    QFETCH(QString, system);
    QFETCH(QString, cancel);
    QFETCH(QString, save);
    QFETCH(QString, help);
    QFETCH(QString, fileName);
    QFETCH(QString, usage);
    // From the other language first, so a catalogue left behind shows.
    const TLanguage other = language == TLanguage::English ? TLanguage::Portuguese : TLanguage::English;
    QVERIFY(TAppLanguage::Apply(other, QLocale(system)));
    QVERIFY(TAppLanguage::Apply(language, QLocale(system)));
    // QtTextsFollow reports whether Qt's catalogue was loaded for the language in use.
    QVERIFY(TAppLanguage::QtTextsFollow());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"), save);
    QCommandLineParser parser;
    AddAppOptions(parser);
    QVERIFY(parser.parse({QStringLiteral("zentrik")}));
    const QString usageLine = parser.helpText().section(QLatin1Char('\n'), 0, 0); // "Uso: <program> ..."
    // The second word is the program's path, which can differ from run to run, so it is dropped:
    // "Uso: <path> [opções] ..." is compared as "Uso: [opções] ...".
    QCOMPARE(usageLine.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + usageLine.section(QLatin1Char(' '), 2), usage);
    QVERIFY2(parser.helpText().contains(help), qPrintable(parser.helpText()));
    QCOMPARE(QCoreApplication::translate("FileDialog", "File name"), fileName);
}

// Without Qt's catalogue the program still speaks Portuguese; only Qt's own
// texts stay English, and the terminal is told so once, not at every change.
void TstAppLanguage::missingQtCatalogueLeavesQtEnglish()
{
    // An empty folder given as the place to load Qt's catalogue from, so the file qt_pt_BR.qm
    // cannot be found there.
    QTemporaryDir empty;
    // The expected warning must name qt_pt_BR.qm and mention qt6-translations-l10n.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("qt_pt_BR\\.qm.*qt6-translations-l10n"));
    QVERIFY(TAppLanguage::Apply(TLanguage::Portuguese, QLocale(QLocale::Portuguese, QLocale::Brazil), empty.path()));
    QCOMPARE(TAppLanguage::Current(), TLanguage::Portuguese);
    QVERIFY(!TAppLanguage::QtTextsFollow());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // The program's own texts are still Portuguese, with a decimal comma.
    QCOMPARE(TFMain::ProgCarUnitText(), QStringLiteral("0,864"));

    // From here on, any further qt_pt_BR warning fails the test: switching to English and back
    // while the catalogue is still missing must stay silent.
    QTest::failOnWarning(QRegularExpression("qt_pt_BR"));
    QVERIFY(TAppLanguage::Apply(TLanguage::English, QLocale(QLocale::Portuguese, QLocale::Brazil), empty.path()));
    QVERIFY(TAppLanguage::Apply(TLanguage::Portuguese, QLocale(QLocale::Portuguese, QLocale::Brazil), empty.path()));
    QVERIFY(!TAppLanguage::QtTextsFollow());
    // Back with the catalogue, Qt's texts follow again.
    QVERIFY(TAppLanguage::Apply(TLanguage::Portuguese, QLocale(QLocale::Portuguese, QLocale::Brazil)));
    QVERIFY(TAppLanguage::QtTextsFollow());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

// Builds main around a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(TstAppLanguage)
#include "tst_applanguage.moc"
