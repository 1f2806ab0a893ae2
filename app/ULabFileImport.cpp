#include "ULabFileImport.h"

#include "ULabEventDetail.h"
#include "UMain.h"
#include "UTableNames.h"

#include <QCoreApplication>
#include <QFileInfo>

QString LabEventDetail(int tipo, const TLabFileEvent &event)
{
    TLabEventDetail::TValues values;
    values.ledColor = event.value(ZColumns::LedColor);
    values.ledTime = event.value(ZColumns::LedTime);
    values.ledFreq = event.value(ZColumns::LedFreq);
    values.buzTime = event.value(ZColumns::BuzTime);
    values.buzNote = event.value(ZColumns::BuzFreq);
    values.move = event.value(ZColumns::PgCarMov);
    values.moveTime = event.value(ZColumns::PgCarTime);
    return TLabEventDetail::Stored(TLabEventEditor::LabOf(static_cast<enZTrikContext>(tipo)), values);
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
