#include "pages/LearnedWordsCard.h"

#include "engine/UnicodeText.h"
#include "pages/DictionaryViewModel.h"
#include "ui/Card.h"
#include "ui/ChipFlow.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LearnedWordsCard::LearnedWordsCard(const QMap<QString, QStringList>& learnedWords, QWidget* parent)
    : QWidget(parent)
{
    QVBoxLayout* layout = PageParts::verticalStack(this, 12);
    layout->setContentsMargins(padding, padding, padding, padding);
    m_texts = {PageParts::label(u"Learned Words"_s, Fonts::text(16, QFont::DemiBold), Palette::textPrimary(), this),
               PageParts::label(u"Automatically learned from your transcriptions."_s, Fonts::text(12),
                                Palette::textSecondary(), this)};
    for (QLabel* text : m_texts)
        layout->addWidget(text);
    const QStringList codes = DictionaryViewModel::plainTextSorted(learnedWords.keys());
    for (const QString& code : codes)
        layout->addWidget(makeGroup(code, learnedWords.value(code)));
}

int LearnedWordsCard::cardWidth(int width) const
{
    const int inner = std::max(0, width - 2 * padding);
    int content = 0;
    for (const QLabel* text : m_texts)
        content = std::max(content, text->sizeHint().width());
    for (const ChipFlow* flow : m_flows)
        content = std::max(content, flow->sizeThatFits(inner).width());
    return std::min(width, content + 2 * padding);
}

void LearnedWordsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RoundedPanel::paint(painter, QRectF(0, 0, cardWidth(width()), height()), Card::cardLook(12));
}

QWidget* LearnedWordsCard::makeGroup(const QString& code, const QStringList& words)
{
    auto* group = new QWidget(this);
    group->setProperty("languageCode", code);
    QVBoxLayout* layout = PageParts::verticalStack(group, 6);
    const QString name
        = UnicodeText::fromIcu(UnicodeText::upperCased(UnicodeText::toIcu(DictionaryViewModel::languageName(code))));
    auto* header = PageParts::label(name, Fonts::text(12, QFont::DemiBold), Palette::textSecondary(), group);
    m_texts.append(header);
    layout->addWidget(header);

    auto* chips = new ChipFlow(words, {Fonts::text(12), Palette::accent(), Palette::accentLight(), chipSpacing}, group);
    m_flows.append(chips);
    layout->addWidget(chips);
    return group;
}
