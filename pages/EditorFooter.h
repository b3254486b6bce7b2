#pragma once

#include "ui/RoundedButton.h"

#include <QStringList>
#include <QWidget>

// The row that ends both editor sheets: a Cancel button and the save button at the trailing edge,
// `spacing` apart. The save button is enabled only while every field of the sheet is filled in
// (allFilledIn), which the sheet says through setFilledIn on every keystroke.
class EditorFooter : public QWidget
{
    Q_OBJECT

public:
    struct Looks
    {
        RoundedButton::Look cancel;
        RoundedButton::Look save;
        int spacing = 12;
    };

    EditorFooter(const QString& saveText, const Looks& looks, QWidget* parent = nullptr);

    RoundedButton* saveButton() const { return m_save; }
    void setFilledIn(const QStringList& fields);

    // Each of `fields` holds something once trimmed of horizontal white space (line breaks count as
    // something).
    static bool allFilledIn(const QStringList& fields);

signals:
    void cancelClicked();
    void saveClicked();

private:
    RoundedButton* m_save;
};
