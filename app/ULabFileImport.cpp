/*
 * Helpers for .zlab imports: an event's stored detail text, a lab type's menu label, and the
 * refusal message that names the file.
 */
#include "ULabFileImport.h"

#include "ULabEventDetail.h"
#include "UMain.h"
#include "UTableNames.h"

#include <QCoreApplication>
#include <QFileInfo>

QString LabEventDetail(int tipo, const TLabFileEvent &event)
{
    const auto values = TLabEventDetail::FromColumns([&event](const QString &column) { return event.value(column); });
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
        // Any other tipo gets an empty name.
        return {};
    }
}

QString LabImportRefusedText(const QString &path, const QString &reason)
{
    QString why = reason;
    // The template adds its own closing period, so one already ending the reason is dropped to
    // avoid two in a row.
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    return QCoreApplication::translate("LabFileImport", "Não foi possível importar \"%1\": %2.")
        .arg(QFileInfo(path).fileName(), why);
}
