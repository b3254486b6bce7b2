#include "engine/CustomMode.h"

#include <algorithm>

std::optional<CustomMode> CustomMode::fromDictionary(const QJsonObject& object)
{
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue name = object.value(QLatin1String("name"));
    const QJsonValue systemPrompt = object.value(QLatin1String("systemPrompt"));
    if (!id.isString() || !name.isString() || !systemPrompt.isString())
        return std::nullopt;
    const QJsonValue icon = object.value(QLatin1String("icon"));
    return CustomMode{id.toString(), name.toString(), systemPrompt.toString(),
                      icon.isString() ? icon.toString() : QString::fromLatin1(defaultIcon)};
}

QJsonObject CustomMode::toDictionary() const
{
    return QJsonObject{{QLatin1String("id"), id},
                       {QLatin1String("name"), name},
                       {QLatin1String("systemPrompt"), systemPrompt},
                       {QLatin1String("icon"), icon}};
}

void replaceCustomMode(QList<CustomMode>& modes, const CustomMode& edited)
{
    const auto found
        = std::find_if(modes.begin(), modes.end(), [&](const CustomMode& mode) { return mode.id == edited.id; });
    if (found != modes.end())
        *found = edited;
}

void removeCustomModes(QList<CustomMode>& modes, const QString& id)
{
    modes.removeIf([&](const CustomMode& mode) { return mode.id == id; });
}
