#pragma once

#include <QString>

class TZenConnectivity;

// The network report printed by "zentrik --check-network": the Wi-Fi network,
// the IPv4 and MAC addresses, whether the network is a kit's or a ZLINK one,
// whether the internet is reachable, and a hint when the PC is not on a kit's
// network. One labelled line each, newline-terminated, in Portuguese. When
// the system's network service cannot be read (no system bus, no
// NetworkManager), the answers it would give say that they could not be
// determined, and why, instead of "no".
QString NetworkReportText(TZenConnectivity &connectivity);
