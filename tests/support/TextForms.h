#pragma once

#include <QString>

// The same text in canonical decomposition: "ö" as "o" and a combining diaeresis.
inline QString decomposed(const QString& text)
{
    return text.normalized(QString::NormalizationForm_D);
}
