#pragma once

#include <QString>

// The PC's own address, read from its network adapters: the first adapter
// that is up, running, not a loopback and has an IPv4 address, a Wi-Fi
// adapter before any other. Empty when there is none.
QString LocalIPv4Address();
// The MAC address of that adapter as six hexadecimal groups joined by "-".
QString LocalMacAddress();
// "aa:bb:cc:dd:ee:ff" (as Qt gives it) to "AA-BB-CC-DD-EE-FF"; anything that
// is not six two-digit hexadecimal groups gives an empty text.
QString FormatMacAddress(const QString &hardwareAddress);
