#include "engine/ServiceEndpoint.h"

#include "platform/Defaults.h"

#include <QHostAddress>

#ifndef VUMO_DEFAULT_SERVICE_URL
#error "VUMO_DEFAULT_SERVICE_URL comes from the build (CMake cache variable of the same name)"
#endif

QString ServiceEndpoint::builtInBaseURL()
{
    return QStringLiteral(VUMO_DEFAULT_SERVICE_URL);
}

QString ServiceEndpoint::configuredBaseURL(const Defaults& standard)
{
    const QString fromEnvironment = qEnvironmentVariable(environmentVariable);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString fromSettings = standard.string(QString::fromLatin1(settingsKey)).value_or(QString());
    if (!fromSettings.isEmpty())
        return fromSettings;
    return builtInBaseURL();
}

QString ServiceEndpoint::notSetMessage()
{
    return QStringLiteral("No Vumo service address is set. Set the environment variable %1, or the setting "
                          "\"%2\" in %3/vumo.json, to the service's address.")
        .arg(QLatin1String(environmentVariable), QLatin1String(settingsKey), Defaults::configDirectory());
}

std::optional<QUrl> ServiceEndpoint::endpointURL(const QString& baseURL, const QString& path)
{
    const QUrl url(baseURL + path, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !isAllowed(url))
        return std::nullopt;
    return url;
}

bool ServiceEndpoint::isAllowed(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    // Plain HTTP never leaves this machine: the stand-in service of the tests and local development.
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
