#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One processing mode of the user's own, stored under "vumoCustomModes". The Mode page knows it as
// `StyleView::CustomMode`.
struct CustomMode
{
    static constexpr const char* defaultIcon = "sparkles";

    QString id; // upper-case UUID text, kept across edits
    QString name;
    QString systemPrompt;
    QString icon; // symbol name

    // From one element of the stored list: "id", "name" and "systemPrompt" must be strings, else
    // nullopt; "icon" is used when it is a string, else "sparkles"; other members are ignored.
    static std::optional<CustomMode> fromDictionary(const QJsonObject& object);
    // The stored form: the four strings under "id", "name", "systemPrompt" and "icon".
    QJsonObject toDictionary() const;

    friend bool operator==(const CustomMode&, const CustomMode&) = default;
};

// The list edits of the Mode page.
// Replaces the first mode with the edited mode's id in place; without one the list stays as it is.
void replaceCustomMode(QList<CustomMode>& modes, const CustomMode& edited);
// Removes every mode with this id; the others keep their order.
void removeCustomModes(QList<CustomMode>& modes, const QString& id);
