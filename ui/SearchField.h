#pragma once

#include "ui/FieldBox.h"

class QLineEdit;

// The pages' search field: a magnifying glass and a borderless line edit on a rounded muted box.
class SearchField : public FieldBox
{
    Q_OBJECT

public:
    explicit SearchField(const QString& placeholder, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_lineEdit; }

private:
    QLineEdit* m_lineEdit;
};
