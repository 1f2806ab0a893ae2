#include "ULabFileImport.h"

#include "UMain.h"
#include "UTableNames.h"

#include <QCoreApplication>
#include <QFileInfo>

QString LabEventDetail(int tipo, const TLabFileEvent &event)
{
    const auto ms = [](int value) { return QString::number(value) + QStringLiteral("ms"); };
    switch (tipo) {
    case LAB_TIPO_BUZZER:
        return QStringLiteral("Beep (%1, %2)")
            .arg(ms(event.value(ZColumns::BuzTime)), TLabs::UpdateLbBuzFreq(event.value(ZColumns::BuzFreq)));
    case LAB_TIPO_LED:
        return QStringLiteral("%1 (%2, %3)")
            .arg(ZTexts::LedColorNames.value(event.value(ZColumns::LedColor)), ms(event.value(ZColumns::LedTime)),
                 TLabs::UpdateLbLedFreq(event.value(ZColumns::LedFreq)));
    case LAB_TIPO_PROGCAR:
        return QStringLiteral("%1 (%2s)")
            .arg(CarDriveText(event.value(ZColumns::PgCarMov)))
            .arg(event.value(ZColumns::PgCarTime));
    default:
        return {};
    }
}

QString LabMenuName(int tipo)
{
    switch (tipo) {
    case LAB_TIPO_BUZZER:
        return QStringLiteral("LAB BUZZER");
    case LAB_TIPO_LED:
        return QStringLiteral("LAB LED");
    case LAB_TIPO_PROGCAR:
        return QStringLiteral("LAB PROG CAR");
    default:
        return {};
    }
}

QString LabImportRefusedText(const QString &path, const QString &reason)
{
    QString why = reason;
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QCoreApplication::translate("LabFileImport", "Não foi possível importar \"%1\": %2.")
        .arg(QFileInfo(path).fileName(), why);
}
