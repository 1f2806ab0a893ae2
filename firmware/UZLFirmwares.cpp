/*
 * Converts one firmware catalogue entry to and from its JSON object text. FromJson parses into a
 * fresh entry and copies it over this one only after the text proved to be an object. ToJson
 * builds the object through TJSONObject and returns its UTF-8 bytes as a QString.
 */
#include "UZLFirmwares.h"

#include "UFormREST.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {
const QString BRD_MODEL = QStringLiteral("brd_model");
const QString FMW_VERSION = QStringLiteral("fmw_version");
const QString FMW_FILE = QStringLiteral("fmw_file");
const QString FMW_DATE = QStringLiteral("fmw_date");

int IntegerMember(const QJsonObject &object, const QString &name)
{
    const QJsonValue v = object.value(name);
    // Only a JSON number is read; a string such as "3", or an absent member, gives 0.
    return v.isDouble() ? v.toInt() : 0;
}
} // namespace

bool TZLFirmwares::FromJson(const QString &value)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(value.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject object = doc.object();
    TZLFirmwares fresh;
    fresh.Fbrd_model = IntegerMember(object, BRD_MODEL);
    fresh.Ffmw_version = IntegerMember(object, FMW_VERSION);
    fresh.Ffmw_file = object.value(FMW_FILE).toString();
    fresh.Ffmw_date = object.value(FMW_DATE).toString();
    *this = fresh;
    return true;
}

QString TZLFirmwares::ToJson() const
{
    const TJSONObject object{
        {BRD_MODEL, Fbrd_model},
        {FMW_VERSION, Ffmw_version},
        {FMW_FILE, Ffmw_file},
        {FMW_DATE, Ffmw_date},
    };
    return QString::fromUtf8(object.ToJson());
}
