#pragma once

#include <QWidget>

// A page that announces a feature not available yet: a large symbol, the title, a description and a
// "Coming Soon" badge, centred in the page. It has no actions and reads no data.
class PlaceholderView : public QWidget
{
    Q_OBJECT

public:
    // The Notes page: "note.text", "Notes", "Quick voice notes saved for later reference."
    PlaceholderView(const QString& icon, const QString& title, const QString& description, QWidget* parent = nullptr);

    const QString icon;
    const QString title;
    const QString description;
};
