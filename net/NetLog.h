#pragma once

#include <QLoggingCategory>

// Logging category of the network services (zentrik.net).
Q_DECLARE_LOGGING_CATEGORY(lcZentrikNet)
