#pragma once

#include <QString>

#include <optional>

// A failed sync request. Errors made by the sync layer carry the domain "SyncManager"; failures of the
// HTTP layer underneath (no connection, time-out, reply past the read cap) are passed on with that
// layer's own domain, "ServiceRequest", and code.
struct SyncError
{
    static constexpr const char* syncDomain = "SyncManager";
    static constexpr const char* transportDomain = "ServiceRequest";

    enum TransportCode { transportFailed = 1, transportTimedOut = 2, transportReplyTooLarge = 3 };

    static SyncError invalidURL(); // -1 "Invalid URL"
    static SyncError noResponse(); // -2 "No response"
    static SyncError invalidResponse(); // -3 "Invalid response": a 2xx answer without the expected lists
    static SyncError httpStatus(int status, const std::optional<QString>& serverMessage); // none: "HTTP <status>"
    static SyncError transport(TransportCode code, const QString& message);

    QString domain;
    int code = 0;
    QString message; // user-readable

    // "<domain> error <code>: <message>", as the log lines end.
    QString description() const;

    bool operator==(const SyncError&) const = default;
};
