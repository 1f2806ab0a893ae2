#pragma once

#include <QString>

class TZenConnectivity;

// The network report printed by "zentrik --check-network": the Wi-Fi network,
// the IPv4 and MAC addresses, whether the network is a kit's or a ZLINK one,
// whether the internet is reachable, and a hint when the PC is not on a kit's
// network. One labelled line each, newline-terminated, in Portuguese.
QString NetworkReportText(TZenConnectivity &connectivity);
