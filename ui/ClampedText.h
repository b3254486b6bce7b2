#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

// Text that wraps at word boundaries to the width it is given and shows at most `maxLines` lines, the
// last one ending in an ellipsis when text is left over (0: no limit). Line breaks in the text are kept.
// Its height follows its width (height-for-width). The lines of the last few widths asked for are kept,
// and a clamped text lays out only as much of itself as its lines show.
class ClampedText : public QWidget
{
    Q_OBJECT

public:
    ClampedText(const QString& text, const QFont& font, const QColor& colour, int maxLines = 0,
                QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // Extra space between lines, in pixels.
    void setLineSpacing(qreal extra);
    // Qt::AlignLeft (the default) or Qt::AlignHCenter: how each line sits in the width.
    void setAlignment(Qt::Alignment alignment);
    // The widest the text would like to be, for layouts that centre it (0: as wide as its longest line).
    void setPreferredWidth(int width);

    // The lines as shown at `width`, ellipsis included.
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int naturalWidth() const;
    int naturalHeight() const;
    bool fillsEveryLine(int width) const;
    qreal lineHeight() const;
    QStringList layOut(int width) const;
    // The lines of `text` at `width`; `cut`: the text goes on after it. Not `complete` when a line
    // shown reaches the cut.
    QStringList layOutLines(const QString& text, bool cut, int width, bool& complete) const;
    void forgetLayout();

    QString m_text;
    QFont m_font;
    QColor m_colour;
    int m_maxLines;
    qreal m_lineSpacing = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_preferredWidth = 0;
    mutable QList<std::pair<int, QStringList>> m_laidOut; // the lines at each width asked for lately
    mutable int m_naturalWidth = -1; // -1: not measured
    mutable int m_naturalLines = 0; // of the hint: one per paragraph shown; 0: wider than any layout
    mutable qreal m_firstAdvance = 0; // of the first paragraph, measured up to the widest useful
};
