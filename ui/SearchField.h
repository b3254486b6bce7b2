#pragma once

#include "ui/FieldBox.h"

class QLineEdit;

// The pages' search field: a magnifying glass and a borderless line edit on a rounded muted box. Escape
// clears a search that holds text (and goes on to the window when it is empty).
class SearchField : public FieldBox
{
    Q_OBJECT

public:
    explicit SearchField(const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_lineEdit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_lineEdit;
};
