#pragma once

#include <QString>
#include <stdexcept>

// Every failure of the storage layer: folders that cannot be made, a database
// file that cannot be opened or is damaged, a statement that fails, a query
// used the wrong way. Message() is the Portuguese text shown to the user.
class EDatabaseError : public std::runtime_error
{
public:
    explicit EDatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }

    QString Message() const { return FMessage; }

private:
    QString FMessage;
};
