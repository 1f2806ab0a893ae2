/*
 * Converts port lists to and from a comma text and picks the kit's port. CommaText quotes only the
 * items NeedsQuotes flags, and SplitCommaText reads that form back: quoted items are taken
 * literally, unquoted ones are trimmed. SystemCommPorts turns the serial library's list into
 * records, which CommPortNames and PreferredCommPort read in the given order.
 */
#include "UCommPortList.h"

#include <QSerialPortInfo>

namespace {

constexpr QChar QUOTE = u'"';
constexpr QChar DELIMITER = u',';

bool NeedsQuotes(const QString &item)
{
    if (item.isEmpty())
        return true;
    for (const QChar c : item) {
        // Every character at or below space counts as blank, so tabs and control characters force
        // quotes too. Example: ttyUSB0 stays bare, COM 3 becomes "COM 3".
        if (c <= u' ' || c == QUOTE || c == DELIMITER)
            return true;
    }
    return false;
}

QString Quoted(QString item)
{
    // Example: a"b becomes "a""b".
    item.replace(QUOTE, QStringLiteral("\"\""));
    return QUOTE + item + QUOTE;
}

}  // namespace

QString CommaText(const QStringList &items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const QString &item : items)
        parts << (NeedsQuotes(item) ? Quoted(item) : item);
    return parts.join(DELIMITER);
}

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text[i] <= u' ')
            ++i;
    };
    skipBlanks();
    // Blank-only text gives no items rather than one empty item.
    if (i == n)
        return items;
    for (;;) {
        QString item;
        if (i < n && text[i] == QUOTE) {
            ++i;
            while (i < n) {
                if (text[i] == QUOTE) {
                    // Inside quotes a doubled quote stands for one quote, and a single one ends
                    // the item.
                    if (i + 1 < n && text[i + 1] == QUOTE) {
                        item += QUOTE;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // If anything but a comma follows the closing quote and blanks, the loop stops and the
            // rest of the text is not read.
            skipBlanks();
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != DELIMITER)
                ++i;
            // Unquoted items are trimmed, so "a , b" gives a and b, and ",," gives empty items.
            item = text.mid(start, i - start).trimmed();
        }
        items << item;
        // A trailing comma gives a last empty item: "a," gives a and an empty string.
        if (i >= n || text[i] != DELIMITER)
            break;
        ++i;  // past the comma
        skipBlanks();
    }
    return items;
}

QStringList CommPortNames(const QList<TCommPortRecord> &ports)
{
    QStringList names;
    names.reserve(ports.size());
    for (const TCommPortRecord &port : ports)
        names << port.Name;
    return names;
}

bool IsKitBridge(const TCommPortRecord &port)
{
    for (const TUsbSerialBridge &bridge : KIT_USB_BRIDGES) {
        if (port.VendorId == bridge.VendorId && port.ProductId == bridge.ProductId)
            return true;
    }
    return false;
}

QString PreferredCommPort(const QList<TCommPortRecord> &ports)
{
    for (const TCommPortRecord &port : ports) {
        // The first match wins, so with two kit boards plugged in, the one listed first is
        // preferred.
        if (IsKitBridge(port))
            return port.Name;
    }
    return {};
}

QList<TCommPortRecord> SystemCommPorts()
{
    QList<TCommPortRecord> ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        TCommPortRecord port;
#ifdef Q_OS_WIN
        port.Name = info.portName();        // COM3; the system location is \\.\COM3
#else
        port.Name = info.systemLocation();  // /dev/ttyUSB0, as the flasher wants it
#endif
        // A port without USB identifiers gets 0, which matches no entry of KIT_USB_BRIDGES.
        port.VendorId = info.hasVendorIdentifier() ? info.vendorIdentifier() : 0;
        port.ProductId = info.hasProductIdentifier() ? info.productIdentifier() : 0;
        port.Description = info.description();
        ports << port;
    }
    return ports;
}
