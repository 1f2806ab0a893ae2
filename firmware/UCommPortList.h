#pragma once

// The PC's serial ports as the firmware window offers them: one record per
// port, the comma text the port list is filled from, and the port most
// likely to be the kit (its USB serial bridge).

#include <QList>
#include <QString>
#include <QStringList>

#include <QtGlobal>

// One serial port of the PC.
struct TCommPortRecord
{
    // What the user picks and what the port is opened by; also what the
    // flasher is given: COM3 on Windows, /dev/ttyUSB0 on Linux.
    QString Name;
    // USB identifiers of the port's bridge chip; 0 when the port is not on
    // USB or the system does not know them yet.
    quint16 VendorId = 0;
    quint16 ProductId = 0;
    QString Description;

    friend bool operator==(const TCommPortRecord &, const TCommPortRecord &) = default;
};

// A USB serial bridge found on the kit's ESP8266 boards.
struct TUsbSerialBridge
{
    quint16 VendorId;
    quint16 ProductId;
    const char *Chip;
};

inline constexpr TUsbSerialBridge KIT_USB_BRIDGES[] = {
    {0x1a86, 0x7523, "CH340"},
    {0x10c4, 0xea60, "CP210x"},
    {0x0403, 0x6001, "FTDI FT232R"},
    {0x0403, 0x6015, "FTDI FT231X"},
    {0x1a86, 0x55d4, "CH9102"},
};

// Items joined by commas; an item that is empty or holds a space (or any
// other blank or control character), a comma or a double quote is put in
// double quotes, its double quotes doubled. No items give an empty text.
QString CommaText(const QStringList &items);

// The items of a comma text built by CommaText. Blanks between items are
// skipped; an empty text gives no items.
QStringList SplitCommaText(const QString &text);

// The names of the ports, in the order given.
QStringList CommPortNames(const QList<TCommPortRecord> &ports);

// Whether the port sits on one of the kit's USB serial bridges.
bool IsKitBridge(const TCommPortRecord &port);

// The name of the first port, in the order given, that sits on a kit bridge;
// empty when there is none.
QString PreferredCommPort(const QList<TCommPortRecord> &ports);

// The serial ports the system knows now, in the order it gives them. Reads
// the system's device lists and opens no port; pseudo-terminals are not
// listed.
QList<TCommPortRecord> SystemCommPorts();
