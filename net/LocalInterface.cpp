/*
 * Picks one adapter from the host's network interfaces and reports its first IPv4 address and its
 * MAC address in dash-separated upper-case form. Each public call runs ChooseInterface again, so
 * the two answers can come from different adapters if the interfaces change between calls.
 */
#include "LocalInterface.h"

#include <QNetworkInterface>
#include <QRegularExpression>

#include <optional>

namespace {

std::optional<QNetworkAddressEntry> FirstIPv4(const QNetworkInterface &nic)
{
    for (const QNetworkAddressEntry &entry : nic.addressEntries())
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            return entry;
    return std::nullopt;
}

std::optional<QNetworkInterface> ChooseInterface()
{
    std::optional<QNetworkInterface> best;
    for (const QNetworkInterface &nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack) || !FirstIPv4(nic))
            continue;
        // A Wi-Fi adapter ends the search at once; otherwise the first qualifying adapter in Qt's
        // enumeration order is kept.
        if (nic.type() == QNetworkInterface::Wifi || nic.type() == QNetworkInterface::Ieee80211)
            return nic;
        if (!best)
            best = nic;
    }
    return best;
}

}  // namespace

QString LocalIPv4Address()
{
    const auto nic = ChooseInterface();
    if (!nic)
        return {};
    // ChooseInterface only returns an adapter for which FirstIPv4 found an entry, and this
    // dereference relies on that.
    return FirstIPv4(*nic)->ip().toString();
}

QString LocalMacAddress()
{
    const auto nic = ChooseInterface();
    return nic ? FormatMacAddress(nic->hardwareAddress()) : QString();
}

QString FormatMacAddress(const QString &hardwareAddress)
{
    static const QRegularExpression sixGroups(
        QStringLiteral("^[0-9A-Fa-f]{2}([:-][0-9A-Fa-f]{2}){5}$"));
    const QString text = hardwareAddress.trimmed();
    // Both separators are accepted and may be mixed, so "aa-bb:cc-dd:ee:ff" becomes
    // "AA-BB-CC-DD-EE-FF"; an empty or five-group address gives an empty text.
    if (!sixGroups.match(text).hasMatch())
        return {};
    return text.toUpper().replace(QLatin1Char(':'), QLatin1Char('-'));
}
