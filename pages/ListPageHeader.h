#pragma once

#include <QWidget>

class Capsule;
class QLabel;
class Spinner;

// The header of the Dictionary and Snippets pages: the title, then at the trailing edge a small
// progress indicator while a sync runs and the count badge.
class ListPageHeader : public QWidget
{
    Q_OBJECT

public:
    explicit ListPageHeader(const QString& title, QWidget* parent = nullptr);

    // "12 words": the number and the unit's text, which has no singular form.
    void setCount(qsizetype count, const QString& unit);
    void setSyncing(bool syncing);

    QString countText() const;
    bool showsSyncing() const;

private:
    Spinner* m_spinner;
    Capsule* m_badge;
    QLabel* m_count;
};
