#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class Defaults;

// The one base URL of the Vumo service that every client appends its endpoint paths to
// ("https://host" + "/api/transcribe"), and the rule that decides whether such an address may be used.
class ServiceEndpoint
{
public:
    static constexpr const char* environmentVariable = "VUMO_SERVICE_URL";
    static constexpr const char* settingsKey = "vumoServiceBaseURL";

    // The base URL this build was configured with (CMake cache variable VUMO_DEFAULT_SERVICE_URL).
    static QString builtInBaseURL();

    // The base URL the clients use: $VUMO_SERVICE_URL when set and not empty, else the string setting
    // "vumoServiceBaseURL" of the standard domain when not empty, else the built-in one. The text is
    // taken as it is (scheme and host, no trailing slash); whether it is usable is decided by endpointURL().
    static QString configuredBaseURL(const Defaults& standard);

    // `baseURL` followed directly by `path`, or nullopt when that text is not a valid absolute URL with
    // a host, or when it would send a session token in the clear: only "https" is allowed, and "http"
    // only to a loopback host (localhost, 127.0.0.0/8, ::1). Every client treats nullopt as an invalid URL.
    static std::optional<QUrl> endpointURL(const QString& baseURL, const QString& path);

    // Whether `url` passes the transport rule above.
    static bool isAllowed(const QUrl& url);

    // Whether an address is set at all (a build without a default sets none).
    static bool isSet(const QString& baseURL) { return !baseURL.trimmed().isEmpty(); }
    // What the user is told when none is: where to set one.
    static QString notSetMessage();
};
