#pragma once

#include <QAbstractButton>

class QBoxLayout;

// A borderless button whose face is whatever its layout holds; the whole rectangle is the hit area.
// Children that take no mouse input (labels) let clicks through to it.
class PlainButton : public QAbstractButton
{
    Q_OBJECT

public:
    // `content`: the layout of the face, owned by the button from now on.
    explicit PlainButton(QBoxLayout* content, QWidget* parent = nullptr);

    QBoxLayout* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBoxLayout* m_content;
};
