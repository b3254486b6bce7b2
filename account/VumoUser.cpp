#include "account/VumoUser.h"

#include <QJsonDocument>
#include <QJsonValue>

namespace {

// A missing or null member is none; a member of another type fails the whole record.
bool readOptional(const QJsonObject& object, const char* key, std::optional<QString>& into)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    into = value.toString();
    return true;
}

void writeOptional(QJsonObject& object, const char* key, const std::optional<QString>& value)
{
    if (value)
        object.insert(QLatin1String(key), *value);
}

} // namespace

std::optional<VumoUser> VumoUser::fromJsonObject(const QJsonObject& object)
{
    const QJsonValue id = object.value(QLatin1String("id"));
    if (!id.isString())
        return std::nullopt;
    VumoUser user{id.toString(), {}, {}, {}};
    if (!readOptional(object, "email", user.email) || !readOptional(object, "name", user.name)
        || !readOptional(object, "referralCode", user.referralCode))
        return std::nullopt;
    return user;
}

std::optional<VumoUser> VumoUser::fromJson(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJsonObject(document.object());
}

QJsonObject VumoUser::toJsonObject() const
{
    QJsonObject object{{QLatin1String("id"), id}};
    writeOptional(object, "email", email);
    writeOptional(object, "name", name);
    writeOptional(object, "referralCode", referralCode);
    return object;
}

QByteArray VumoUser::toJson() const
{
    return QJsonDocument(toJsonObject()).toJson(QJsonDocument::Compact);
}
