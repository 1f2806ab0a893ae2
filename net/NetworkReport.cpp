/*
 * Builds the plain-text network report from one TZenConnectivity: every value is read once up
 * front, then formatted into labelled Portuguese lines. UnknownReason decides the shape of the
 * report. When it is non-empty, the kit, ZLINK and internet lines say the answer could not be
 * determined and the report ends with a note. Otherwise they show yes or no, followed by a hint
 * when the network name is not a kit's.
 */
#include "NetworkReport.h"

#include "UZenConnectivity.h"

#include <QCoreApplication>

namespace {

QString YesNo(bool value)
{
    return value ? QCoreApplication::translate("NetworkReport", "sim") : QCoreApplication::translate("NetworkReport", "não");
}

QString OrPlaceholder(const QString &value, const QString &placeholder)
{
    // An empty value is shown as the placeholder, so no line ends in a bare colon.
    return value.isEmpty() ? placeholder : value;
}

}  // namespace

QString NetworkReportText(TZenConnectivity &connectivity)
{
    // Without the system's network service nothing below is known: say so
    // rather than "no".
    const QString unknown = connectivity.UnknownReason();
    // One reading of the network name serves every line, so the report never
    // contradicts itself when the network changes while it is written.
    connectivity.Check();
    const QString ssid = connectivity.SSID();
    const TIPAddress address = connectivity.IPAddressValue();
    const QString mac = connectivity.GetMacAddress();
    const bool kit = TZenConnectivity::IsKitNetworkName(ssid);
    const bool internet = connectivity.IsConnectedToInternet();
    const QString notKnown = QCoreApplication::translate("NetworkReport", "não foi possível determinar");

    QString text;
    // An empty SSID reads as "none" when the network service answered, but as "unknown" when
    // UnknownReason reported the service missing.
    text += QCoreApplication::translate("NetworkReport", "Rede Wi-Fi: %1\n")
                .arg(OrPlaceholder(ssid, unknown.isEmpty() ? QCoreApplication::translate("NetworkReport", "(nenhuma)")
                                                           : QCoreApplication::translate("NetworkReport", "(desconhecida)")));
    // An address whose numeric value is 0 counts as none; otherwise its text form is trimmed
    // before printing.
    text += QCoreApplication::translate("NetworkReport", "Endereço IPv4: %1\n")
                .arg(address.AsValue != 0 ? address.AsString.trimmed() : QCoreApplication::translate("NetworkReport", "(nenhum)"));
    text += QCoreApplication::translate("NetworkReport", "Endereço MAC: %1\n").arg(OrPlaceholder(mac, QCoreApplication::translate("NetworkReport", "(desconhecido)")));
    if (!unknown.isEmpty()) {
        text += QCoreApplication::translate("NetworkReport", "Rede de um Zentrik: %1\n").arg(notKnown);
        text += QCoreApplication::translate("NetworkReport", "Rede ZLINK: %1\n").arg(notKnown);
        text += QCoreApplication::translate("NetworkReport", "Internet: %1 (%2)\n").arg(notKnown, unknown);
        text += QCoreApplication::translate("NetworkReport", "Sem o serviço de rede do sistema o programa não reconhece a rede do kit.\n");
        return text;
    }
    text += QCoreApplication::translate("NetworkReport", "Rede de um Zentrik: %1\n").arg(YesNo(kit));
    text += QCoreApplication::translate("NetworkReport", "Rede ZLINK: %1\n").arg(YesNo(connectivity.IsZenlinkConnection()));
    text += QCoreApplication::translate("NetworkReport", "Internet: %1\n").arg(YesNo(internet));
    // The hint appears only when the SSID is not a kit's name, which includes an empty SSID.
    if (!kit)
        text += QCoreApplication::translate("NetworkReport", "Conecte o PC à rede Wi-Fi do kit (nome começando por ZTRIK).\n");
    return text;
}
