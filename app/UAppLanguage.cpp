#include "UAppLanguage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>

namespace {

// Where the build puts the compiled English translation (qt_add_translations).
const QString ENGLISH_TRANSLATION = QStringLiteral(":/i18n/zentrik_en.qm");

TLanguage GCurrent = TLanguage::Portuguese;

std::unique_ptr<QTranslator> &InstalledTranslator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

QLocale::Language LocaleLanguage(TLanguage language)
{
    return language == TLanguage::English ? QLocale::English : QLocale::Portuguese;
}

} // namespace

bool TAppLanguage::FromName(const QString &name, TLanguage *language)
{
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
    const QStringList languages = system.uiLanguages();
    return languages.isEmpty() ? system : QLocale(languages.first());
}

TLanguage TAppLanguage::ForLocale(const QLocale &locale)
{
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
    for (const auto &[value, source] : given) {
        if (value.isEmpty())
            continue;
        if (FromName(value, language))
            return true;
        *error = QCoreApplication::translate("TAppLanguage", "Idioma inválido em %1: %2 (use pt ou en).")
                     .arg(source, value);
        return false;
    }
    if (!setting.trimmed().isEmpty() && FromName(setting, language))
        return true;
    *language = ForLocale(system);
    return true;
}

bool TAppLanguage::Apply(TLanguage language, const QLocale &system)
{
    const QLocale::Language wanted = LocaleLanguage(language);
    if (system.language() == wanted)
        QLocale::setDefault(system);
    else if (language == TLanguage::English)
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    else
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    std::unique_ptr<QTranslator> &installed = InstalledTranslator();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    GCurrent = language;
    if (language == TLanguage::Portuguese)
        return true; // the texts are written in Portuguese
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(ENGLISH_TRANSLATION))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

TLanguage TAppLanguage::Current()
{
    return GCurrent;
}
