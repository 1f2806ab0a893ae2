/*
 * Defines the lcZentrikNet logging category, named zentrik.net, used by the network services.
 */
#include "NetLog.h"

Q_LOGGING_CATEGORY(lcZentrikNet, "zentrik.net")
