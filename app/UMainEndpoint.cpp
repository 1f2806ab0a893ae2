// TFMain, the kit endpoint's opening: an address opens it at once; a host
// name is looked up off the UI thread (a resolver that does not answer
// must not hold the window), and the link stays down until the address is
// known, so nothing is driven that could not reach the kit.

#include "UMainPrivate.h"

#include <QHostInfo>

namespace {

QString KitUnreachableText(const QString &reason)
{
    return TFMain::tr("Não foi possível falar com o Zentrik: %1").arg(reason);
}

} // namespace

void TFMain::OpenKitEndpoint()
{
    const QString host = FKitSettings.host.trimmed();
    const QString problem = KitHostProblem(host);
    if (!problem.isEmpty()) {
        ShowMessage(KitUnreachableText(
            TFMain::tr("endereço do kit inválido: %1 (%2)").arg(host, problem)));
        return;
    }
    const QHostAddress address = KitAddressLiteral(host);
    if (!address.isNull()) {
        OpenKitEndpointAt(address);
        return;
    }
    FKitAddressMissing = true;
    qCInfo(lcApp) << "looking up the kit's host" << host;
    FKitLookup(host, this, [this, host](const QHostInfo &info) {
        QHostAddress found;
        QString error;
        if (!KitAddressFromLookup(host, info, &found, &error)) {
            qCWarning(lcApp) << "kit endpoint not opened:" << error;
            ShowMessage(KitUnreachableText(error));
            return;
        }
        qCInfo(lcApp) << "the kit's host" << host << "is" << found.toString();
        FKitAddressMissing = false;
        OpenKitEndpointAt(found);
        if (!FFinishing) // on the way out the link stays down
            RequestLinkCheck();
    });
}

bool TFMain::OpenKitEndpointAt(const QHostAddress &address)
{
    QString error;
    if (FSession->OpenEndpoint(FKitSettings, address, &error))
        return true;
    qCWarning(lcApp) << "kit endpoint not opened:" << error;
    // The reason names what failed: the local port, the kit's port, ...
    ShowMessage(KitUnreachableText(error));
    return false;
}
