#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class ChipFlow;
class QLabel;

// The Dictionary page's read-only card of learned words: a title, a line of explanation and one group
// per language (in code-point order of the code), each a capitalised language name over the language's
// words as chips in a flow (ChipFlow). It spans the width it is given, lays its flows out in that width, and draws
// the card only as wide as its content then needs (the widest flow row plus one spacing, or the widest
// text). Main thread.
class LearnedWordsCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int padding = 16;
    static constexpr int chipSpacing = 6;

    explicit LearnedWordsCard(const QMap<QString, QStringList>& learnedWords, QWidget* parent = nullptr);

    // The width of the card drawn while the widget is `width` wide.
    int cardWidth(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* makeGroup(const QString& code, const QStringList& words);

    QList<QLabel*> m_texts;
    QList<ChipFlow*> m_flows;
};
