#pragma once

#include <QString>
#include <stdexcept>

// Every failure of the storage layer: folders that cannot be made, a database
// file that cannot be opened or is damaged, a statement that fails, a query
// used the wrong way. Message() is the Portuguese text shown to the user;
// Code() is SQLite's result code when the failure came from SQLite (0
// otherwise), so a caller can tell a lock held by someone else (Busy()) from
// a failure that waiting will not mend.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), FMessage(message), FCode(code)
    {
    }

    QString Message() const { return FMessage; }
    int Code() const { return FCode; }
    // SQLITE_BUSY (5) or SQLITE_LOCKED (6): another connection holds a lock
    // that this statement needs; the same statement can succeed later.
    bool Busy() const { return FCode == 5 || FCode == 6; }

private:
    QString FMessage;
    int FCode = 0;
};
