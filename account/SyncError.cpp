#include "account/SyncError.h"

SyncError SyncError::invalidURL()
{
    return {QString::fromLatin1(syncDomain), -1, QStringLiteral("Invalid URL")};
}

SyncError SyncError::noResponse()
{
    return {QString::fromLatin1(syncDomain), -2, QStringLiteral("No response")};
}

SyncError SyncError::invalidResponse()
{
    return {QString::fromLatin1(syncDomain), -3, QStringLiteral("Invalid response")};
}

SyncError SyncError::httpStatus(int status, const std::optional<QString>& serverMessage)
{
    return {QString::fromLatin1(syncDomain), status,
            serverMessage.value_or(QStringLiteral("HTTP ") + QString::number(status))};
}

SyncError SyncError::transport(TransportCode code, const QString& message)
{
    return {QString::fromLatin1(transportDomain), code, message};
}

QString SyncError::description() const
{
    return domain + QStringLiteral(" error ") + QString::number(code) + QStringLiteral(": ") + message;
}
