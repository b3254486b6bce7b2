#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in user's record as the service sends it and as it is cached under "vumoUser".
struct VumoUser
{
    QString id;
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> referralCode;

    // "id" must be a string; each optional member may be missing or null, else must be a string.
    // Other members are ignored.
    static std::optional<VumoUser> fromJsonObject(const QJsonObject& object);
    // The same from JSON text whose top level is an object; nullopt for anything else.
    static std::optional<VumoUser> fromJson(const QByteArray& json);

    // Compact JSON: "id" always, each optional member only when it has a value (never null).
    QJsonObject toJsonObject() const;
    QByteArray toJson() const;

    friend bool operator==(const VumoUser&, const VumoUser&) = default;
};
