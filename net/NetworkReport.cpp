#include "NetworkReport.h"

#include "UZenConnectivity.h"

namespace {

QString YesNo(bool value)
{
    return value ? QStringLiteral("sim") : QStringLiteral("não");
}

QString OrPlaceholder(const QString &value, const QString &placeholder)
{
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
    const QString notKnown = QStringLiteral("não foi possível determinar");

    QString text;
    text += QStringLiteral("Rede Wi-Fi: %1\n")
                .arg(OrPlaceholder(ssid, unknown.isEmpty() ? QStringLiteral("(nenhuma)")
                                                           : QStringLiteral("(desconhecida)")));
    text += QStringLiteral("Endereço IPv4: %1\n")
                .arg(address.AsValue != 0 ? address.AsString.trimmed() : QStringLiteral("(nenhum)"));
    text += QStringLiteral("Endereço MAC: %1\n").arg(OrPlaceholder(mac, QStringLiteral("(desconhecido)")));
    if (!unknown.isEmpty()) {
        text += QStringLiteral("Rede de um Zentrik: %1\n").arg(notKnown);
        text += QStringLiteral("Rede ZLINK: %1\n").arg(notKnown);
        text += QStringLiteral("Internet: %1 (%2)\n").arg(notKnown, unknown);
        text += QStringLiteral("Sem o serviço de rede do sistema o programa não reconhece a rede do kit.\n");
        return text;
    }
    text += QStringLiteral("Rede de um Zentrik: %1\n").arg(YesNo(kit));
    text += QStringLiteral("Rede ZLINK: %1\n").arg(YesNo(connectivity.IsZenlinkConnection()));
    text += QStringLiteral("Internet: %1\n").arg(YesNo(internet));
    if (!kit)
        text += QStringLiteral("Conecte o PC à rede Wi-Fi do kit (nome começando por ZTRIK).\n");
    return text;
}
