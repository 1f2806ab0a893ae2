#pragma once

#include <QString>

// The one place the database's table and column names are spelled. SQL text
// is only ever built from these names (and from integers the program
// formats); every other value travels as a bound parameter.

// Version of the schema built by TDMdatabase. It is both the default of
// TabApp.DBVersion and the value an existing database is compared with.
inline constexpr int ZENTRIK_DB_VERSION = 101;

namespace ZTables {
inline const QString TabApp = QStringLiteral("TabApp");
inline const QString TabLabFiles = QStringLiteral("TabLabFiles");
inline const QString TabEventos = QStringLiteral("TabEventos");
inline const QString TabFirmwares = QStringLiteral("TabFirmwares");
} // namespace ZTables

namespace ZColumns {
// Every table
inline const QString ID = QStringLiteral("ID");
// TabApp
inline const QString DBVersion = QStringLiteral("DBVersion");
inline const QString APPVersion = QStringLiteral("APPVersion");
// TabLabFiles
inline const QString Tipo = QStringLiteral("Tipo");
inline const QString Nome = QStringLiteral("Nome");
// TabEventos
inline const QString IDArquivo = QStringLiteral("IDArquivo");
inline const QString EvtOrder = QStringLiteral("EvtOrder");
inline const QString Detail = QStringLiteral("Detail");
inline const QString LedColor = QStringLiteral("LedColor");
inline const QString LedFreq = QStringLiteral("LedFreq");
inline const QString LedTime = QStringLiteral("LedTime");
inline const QString BuzFreq = QStringLiteral("BuzFreq");
inline const QString BuzTime = QStringLiteral("BuzTime");
inline const QString PgCarTime = QStringLiteral("PgCarTime");
inline const QString PgCarMov = QStringLiteral("PgCarMov");
inline const QString PgCarVel = QStringLiteral("PgCarVel");
inline const QString PgCarCurve = QStringLiteral("PgCarCurve");
// TabFirmwares
inline const QString Model = QStringLiteral("Model");
inline const QString Version = QStringLiteral("Version");
inline const QString Data = QStringLiteral("Data");
inline const QString filepath = QStringLiteral("filepath");
} // namespace ZColumns
