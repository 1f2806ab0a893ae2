#pragma once

// The language of the program's texts: Portuguese (the texts as written) or
// English (the compiled-in translation). Chosen once at start, before any
// text is made or any window loads, by the command line (--lang), the
// environment (ZENTRIK_LANG), the setting ui/language, or else the system's
// locale. The chosen language's locale becomes QLocale's default, so
// QLocale() in C++ and Qt.locale() in QML write numbers and times its way.
// Stored and sent values (database rows, .zlab files, datagrams, object
// names) never go through it. Qt's own texts (standard buttons, the file
// dialogs' buttons, the command line's help) follow the same language from
// Qt's catalogues (Debian's qt6-translations-l10n).

#include <QLocale>
#include <QString>

// The setting that keeps the language ("pt" or "en").
inline constexpr const char *SETTING_UI_LANGUAGE = "ui/language";
// The environment variable that names the language (tests fix it with it).
inline constexpr const char *ENV_UI_LANGUAGE = "ZENTRIK_LANG";

enum class TLanguage { Portuguese, English };

class TAppLanguage
{
public:
    // "pt" or "en" (also "pt_BR", "en-GB", any case) as a language; false
    // for anything else.
    static bool FromName(const QString &name, TLanguage *language);
    static QString Name(TLanguage language);

    // The locale the system's messages speak (LANGUAGE, LC_ALL, LC_MESSAGES,
    // LANG on Linux; the user's display language on Windows).
    static QLocale SystemUiLocale();

    // English for a locale whose language is English, Portuguese otherwise.
    static TLanguage ForLocale(const QLocale &locale);

    // The language in force: the option, else the environment, else the
    // setting, else the system's locale. An empty value counts as not given.
    // A bad option or environment value gives false and a readable *error;
    // a bad setting is passed over (the locale decides).
    static bool Choose(const QString &option, const QString &environment, const QString &setting,
                       const QLocale &system, TLanguage *language, QString *error);

    // Makes language the program's: the locale default (the system's own
    // when it speaks that language, so its country's conventions stay), the
    // translator of the program's texts (none for Portuguese) and, for
    // Portuguese, Qt's own catalogue from qtCatalogues (Qt's texts are
    // English as written). May be called again with another language. False
    // when the program's translation could not be loaded (the texts then
    // stay Portuguese); a missing Qt catalogue is no failure: Qt's texts stay
    // English, and a warning says so once.
    static bool Apply(TLanguage language, const QLocale &system = QLocale::system(),
                      const QString &qtCatalogues = QtCataloguesFolder());

    // Where Qt's own catalogues are installed.
    static QString QtCataloguesFolder();
    // Whether Qt's own texts speak the language last applied: true for
    // English, and for Portuguese once its Qt catalogue is loaded.
    static bool QtTextsFollow();

    // The language last applied (Portuguese before any).
    static TLanguage Current();
};
