#pragma once

#include <QList>
#include <QString>

#include <optional>

// A way the service may rewrite a dictation. The built-in modes are shared with the Mode page.
struct ProcessingMode
{
    QString id;
    QString name;
    QString icon; // symbol name
    QString description;
    QString systemPrompt; // empty: no rewriting
    bool isBuiltIn = false;

    static const QList<ProcessingMode>& builtInModes();
    static std::optional<ProcessingMode> builtIn(const QString& id);
};
