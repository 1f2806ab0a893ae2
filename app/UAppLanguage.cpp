/*
 * Chooses the program's language and installs it as QLocale's default plus a set of Qt
 * translators. Choose settles on one language from the option, the environment, the setting and
 * the system locale, in that order. Apply then sets the default locale and swaps the installed
 * translators. Three function-local slots each own at most one installed QTranslator, and Apply
 * empties all three before installing anew, so repeated calls never stack translators. GCurrent
 * and GQtTextsFollow record what the last Apply did and back Current and QtTextsFollow.
 */
#include "UAppLanguage.h"

#include "UQtTextGaps.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>
#include <utility>

namespace {

// Where the build puts the compiled English translation (qt_add_translations).
const QString ENGLISH_TRANSLATION = QStringLiteral(":/i18n/zentrik_en.qm");

Q_LOGGING_CATEGORY(lcLanguage, "zentrik.app.language")

// Qt's catalogue for the program's Portuguese: the program speaks Brazilian
// Portuguese whatever the system's country, and Debian's European catalogue
// lacks the standard buttons. It pulls in qtbase's and qtdeclarative's.
const QString QT_PORTUGUESE_CATALOGUE = QStringLiteral("qt_pt_BR.qm");

TLanguage GCurrent = TLanguage::Portuguese;
// Stays true until an Apply for Portuguese fails to load Qt's catalogue.
bool GQtTextsFollow = true;

// Function-local statics: each slot is made on first use, and the translator it owns lives until
// Apply replaces it or statics are destroyed at exit.
std::unique_ptr<QTranslator> &InstalledTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::unique_ptr<QTranslator> &InstalledQtTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::unique_ptr<QTranslator> &InstalledQtGaps()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// Removes the translator from the application before deleting it, so the application never keeps a
// pointer to a freed translator; an empty slot is left alone.
void Uninstall(std::unique_ptr<QTranslator> &installed)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
}

// Qt's Portuguese from folder; false (Qt's English texts stay) when it is
// missing or unreadable, which is logged the first time only.
bool InstallQtPortuguese(const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QT_PORTUGUESE_CATALOGUE, folder)) {
        // std::exchange returns the old flag, so only the first failure in the process logs; a
        // later switch back to Portuguese stays silent.
        static bool told = false;
        if (!std::exchange(told, true))
            qCWarning(lcLanguage).noquote()
                << "Qt's Portuguese catalogue" << QDir(folder).filePath(QT_PORTUGUESE_CATALOGUE)
                << "could not be loaded (package qt6-translations-l10n): Qt's own texts stay English";
        return false;
    }
    // The translator is installed first, then moved into the slot, which keeps it alive for as
    // long as it stays installed.
    QCoreApplication::installTranslator(translator.get());
    InstalledQtTranslator() = std::move(translator);
    return true;
}

QLocale::Language LocaleLanguage(TLanguage language)
{
    return language == TLanguage::English ? QLocale::English : QLocale::Portuguese;
}

} // namespace

bool TAppLanguage::FromName(const QString &name, TLanguage *language)
{
    // Lower-cased and cut at the first '_', '-', '.' or '@': "PT_br.UTF-8" gives "pt", "en-GB"
    // gives "en", and "portuguese" matches nothing.
    const QString n = name.trimmed().toLower();
    const QString base = n.section(QRegularExpression(QStringLiteral("[_\\-.@]")), 0, 0);
    if (base == QLatin1String("pt")) {
        *language = TLanguage::Portuguese;
        return true;
    }
    if (base == QLatin1String("en")) {
        *language = TLanguage::English;
        return true;
    }
    // On false, *language is left untouched.
    return false;
}

QString TAppLanguage::Name(TLanguage language)
{
    return language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("pt");
}

QLocale TAppLanguage::SystemUiLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C)
        return system; // LANG unset or C: no language asked for
    // Takes the first of uiLanguages, so the message language can differ from the locale's own; an
    // empty list falls back to the system locale.
    const QStringList languages = system.uiLanguages();
    return languages.isEmpty() ? system : QLocale(languages.first());
}

TLanguage TAppLanguage::ForLocale(const QLocale &locale)
{
    // Every non-English locale, C included, gives Portuguese.
    return locale.language() == QLocale::English ? TLanguage::English : TLanguage::Portuguese;
}

bool TAppLanguage::Choose(const QString &option, const QString &environment, const QString &setting,
                          const QLocale &system, TLanguage *language, QString *error)
{
    const struct {
        QString value;
        QString source;
    } given[] = {{option.trimmed(), QStringLiteral("--lang")},
                 {environment.trimmed(), QString::fromLatin1(ENV_UI_LANGUAGE)}};
    // The first non-empty value decides outright: a bad --lang fails even when ZENTRIK_LANG holds
    // a good one.
    for (const auto &[value, source] : given) {
        if (value.isEmpty())
            continue;
        if (FromName(value, language))
            return true;
        *error = QCoreApplication::translate("TAppLanguage", "Idioma inválido em %1: %2 (use pt ou en).")
                     .arg(source, value);
        return false;
    }
    // When FromName rejects the setting it writes nothing, and ForLocale then fills *language.
    if (!setting.trimmed().isEmpty() && FromName(setting, language))
        return true;
    *language = ForLocale(system);
    return true;
}

bool TAppLanguage::Apply(TLanguage language, const QLocale &system, const QString &qtCatalogues)
{
    const QLocale::Language wanted = LocaleLanguage(language);
    // Example: a pt_PT system choosing Portuguese keeps pt_PT, while an en_GB system choosing
    // Portuguese gets pt_BR.
    if (system.language() == wanted)
        QLocale::setDefault(system);
    else if (language == TLanguage::English)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    else
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    std::unique_ptr<QTranslator> &installed = InstalledTranslator();
    Uninstall(installed);
    Uninstall(InstalledQtTranslator());
    Uninstall(InstalledQtGaps());
    // GCurrent changes even when the English translation below fails to load.
    GCurrent = language;
    if (language == TLanguage::Portuguese) {
        // The program's texts are written in Portuguese; Qt's in English.
        GQtTextsFollow = InstallQtPortuguese(qtCatalogues);
        // Installed after Qt's catalogue; QCoreApplication searches the most recently installed
        // translator first, so this one is consulted before that catalogue.
        InstalledQtGaps() = std::make_unique<TQtTextGaps>();
        QCoreApplication::installTranslator(InstalledQtGaps().get());
        return true;
    }
    // Qt's texts are written in English, so English needs no Qt catalogue.
    GQtTextsFollow = true;
    auto translator = std::make_unique<QTranslator>();
    // On failure nothing is installed, yet the locale default and GCurrent already say English.
    if (!translator->load(ENGLISH_TRANSLATION))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // installed refers to the same static slot, which now owns the translator.
    installed = std::move(translator);
    return true;
}

QString TAppLanguage::QtCataloguesFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool TAppLanguage::QtTextsFollow()
{
    return GQtTextsFollow;
}

TLanguage TAppLanguage::Current()
{
    return GCurrent;
}
