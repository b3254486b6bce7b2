#include "pages/HomeView.h"

#include "account/SyncManager.h"
#include "engine/Settings.h"
#include "pages/HistoryEntryActions.h"
#include "ui/Card.h"
#include "ui/CircleIconButton.h"
#include "ui/ClampedText.h"
#include "ui/FieldBox.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/RowCard.h"
#include "ui/Tween.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PageParts::faded;

namespace {

constexpr double heroFadeSeconds = 0.2;

QString html(const QString& text, const QColor& colour, int weight)
{
    return u"<span style=\"color:%1; font-weight:%2\">%3</span>"_s.arg(colour.name(), QString::number(weight),
                                                                       text.toHtmlEscaped());
}

QWidget* statColumn(const QString& emoji, QLabel*& value, const QString& caption, QWidget* parent)
{
    auto* column = new QWidget(parent);
    // Ignored: the four columns share the card's width equally, whatever their texts.
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(6);
    layout->addWidget(PageParts::label(emoji, Fonts::text(20), Palette::textPrimary(), column), 0, Qt::AlignHCenter);
    value = PageParts::label(QString(), Fonts::rounded(18), Palette::textPrimary(), column);
    value->setObjectName(caption);
    layout->addWidget(value, 0, Qt::AlignHCenter);
    layout->addWidget(PageParts::label(caption, Fonts::text(11, QFont::Medium), Palette::textSecondary(), column), 0,
                      Qt::AlignHCenter);
    return column;
}

} // namespace

HomeView::HomeView(Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(std::move(with))
{
    m_page = PageParts::pageColumn(this, 20);
    m_page->addWidget(PageParts::pageTitle(u"Welcome back"_s, m_page->parentWidget()));
    m_page->addWidget(makeStatistics());
    if (!m_with.settings.heroCardDismissed()) {
        m_heroCard = makeHeroCard();
        m_page->addWidget(m_heroCard);
    }
    auto* history = new QWidget(m_page->parentWidget());
    m_history = PageParts::verticalStack(history, 12);
    m_emptyHistory = makeEmptyState();
    m_history->addWidget(m_emptyHistory);
    m_page->addWidget(history);
    m_page->addStretch(1);

    connect(&m_with.history, &HistoryStore::entriesChanged, this, &HomeView::render);
    connect(&m_with.sync, &SyncManager::serverTotalWordsChanged, this, &HomeView::render);
    render();
}

qint64 HomeView::daysSinceFirstUse() const
{
    return HomeFigures::daysSinceFirstUse(m_with.history.firstUseDate(), m_with.now(), m_with.timeZone());
}

qint64 HomeView::totalWords() const
{
    return HomeFigures::totalWords(m_with.history.entries(), m_with.isLoggedIn(), m_with.sync.serverTotalWords());
}

qint64 HomeView::wordsPerMinute() const
{
    return HomeFigures::wordsPerMinute(m_with.history.entries(), totalWords());
}

QString HomeView::totalWordsText() const
{
    return HomeFigures::totalWordsText(totalWords());
}

QString HomeView::timeSavedText() const
{
    return HomeFigures::timeSavedText(totalWords());
}

QList<HomeFigures::DaySection> HomeView::entriesByDay() const
{
    return HomeFigures::entriesByDay(m_with.history.entries(), m_with.timeZone());
}

QString HomeView::dayLabel(const QDate& day) const
{
    return HomeFigures::dayLabel(day, today(), m_with.locale);
}

QDate HomeView::today() const
{
    return m_with.now().toTimeZone(m_with.timeZone()).date();
}

void HomeView::refreshStats()
{
    if (m_with.isLoggedIn())
        m_with.sync.pullStats();
}

void HomeView::dismissHeroCard()
{
    m_with.settings.setHeroCardDismissed(true);
    if (!m_heroCard || m_heroCard->graphicsEffect()) // gone, or already fading
        return;
    auto* fade = new QGraphicsOpacityEffect(m_heroCard);
    m_heroCard->setGraphicsEffect(fade);
    auto* opacity = new Tween(1.0, AnimationClock::shared(), m_heroCard);
    connect(opacity, &Tween::valueChanged, fade, &QGraphicsOpacityEffect::setOpacity);
    connect(opacity, &Tween::finished, this, [this] {
        m_page->removeWidget(m_heroCard);
        m_heroCard->deleteLater();
        m_heroCard = nullptr;
    });
    opacity->animateTo(0.0, heroFadeSeconds, Tween::easeOut());
}

void HomeView::deleteEntry(const HistoryStore::Entry& entry)
{
    HistoryEntryActions::deleteEntry(m_with.history, entry);
}

QMenu* HomeView::entryContextMenu(const HistoryStore::Entry& entry)
{
    return HistoryEntryActions::contextMenu(entry, m_with.history, m_with.pasteboard, this);
}

void HomeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) // a window restored from the taskbar is no new showing
        refreshStats();
    render(); // the days and the day headings follow the clock
}

void HomeView::render()
{
    // Counted once: the rate and the time saved follow from the same total.
    const qint64 words = totalWords();
    m_stats.days->setText(QString::number(daysSinceFirstUse()));
    m_stats.words->setText(HomeFigures::totalWordsText(words));
    m_stats.wpm->setText(QString::number(HomeFigures::wordsPerMinute(m_with.history.entries(), words)));
    m_stats.saved->setText(HomeFigures::timeSavedText(words));
    showHeroKey();
    renderHistory();
}

void HomeView::renderHistory()
{
    const QList<HomeFigures::DaySection> sections = entriesByDay();
    m_emptyHistory->setVisible(sections.isEmpty());
    m_entryOfKey.clear();
    QMap<QDate, DayWidgets> kept;
    for (const HomeFigures::DaySection& section : sections) {
        const DayWidgets day = m_days.contains(section.day) ? m_days.take(section.day) : makeDaySection();
        day.heading->setText(HomeFigures::dayHeading(section.day, today(), m_with.locale));
        QStringList contents;
        for (const HistoryStore::Entry& entry : section.entries)
            contents.append(entry.id + QChar(0) + entry.text + QChar(0)
                            + QString::number(entry.timestamp.toMSecsSinceEpoch()));
        const QStringList keys = RowStack::uniqueKeys(contents);
        for (qsizetype i = 0; i < keys.size(); ++i)
            m_entryOfKey.insert(keys.at(i), section.entries.at(i));
        day.rows->setKeys(keys);
        placeDaySection(day.section, int(kept.size()) + 1); // after the empty state
        kept.insert(section.day, day);
    }
    for (const DayWidgets& gone : std::as_const(m_days)) {
        m_history->removeWidget(gone.section);
        gone.section->hide();
        gone.section->deleteLater(); // a Delete from a row's menu may have led here
    }
    m_days = std::move(kept);
}

void HomeView::placeDaySection(QWidget* section, int index)
{
    if (QLayoutItem* there = m_history->itemAt(index); there && there->widget() == section)
        return;
    m_history->removeWidget(section);
    m_history->insertWidget(index, section);
}

QWidget* HomeView::makeStatistics()
{
    auto* card = new Card(14, 0);
    auto* row = new QHBoxLayout();
    row->setSpacing(0);
    row->addWidget(statColumn(u"\U0001F3C6"_s, m_stats.days, u"days"_s, card));
    row->addWidget(statColumn(u"\U0001F680"_s, m_stats.words, u"words"_s, card));
    row->addWidget(statColumn(u"\U0001F3AF"_s, m_stats.wpm, u"WPM"_s, card));
    row->addWidget(statColumn(u"\u23F1\uFE0F"_s, m_stats.saved, u"saved"_s, card));
    card->body()->addLayout(row);
    return card;
}

QWidget* HomeView::makeHeroCard()
{
    // A pale green rounded rectangle; the close button lies over the text's top trailing corner.
    auto* card = new FieldBox({Palette::accentLight(), Qt::transparent, 16, 0});
    auto* layers = new QGridLayout();
    card->body()->addLayout(layers);

    auto* text = new QVBoxLayout();
    text->setContentsMargins(20, 20, 40, 20);
    text->setSpacing(10);
    m_heroHeadline = new QLabel(card);
    m_heroHeadline->setTextFormat(Qt::RichText);
    m_heroHeadline->setWordWrap(true);
    m_heroHeadline->setFont(Fonts::text(20, QFont::DemiBold));
    text->addWidget(m_heroHeadline);
    m_heroDetail = new ClampedText(QString(), Fonts::text(14), QColor::fromRgbF(0.35f, 0.35f, 0.35f), 0, card);
    m_heroDetail->setLineSpacing(3);
    text->addWidget(m_heroDetail);
    layers->addLayout(text, 0, 0);

    auto* close
        = new CircleIconButton({u"xmark"_s, 10, 22, Palette::textSecondary(), faded(Palette::accent(), 0.15)}, card);
    close->setDescription(u"Close"_s);
    connect(close, &QAbstractButton::clicked, this, &HomeView::dismissHeroCard);
    auto* corner = new QHBoxLayout();
    corner->setContentsMargins(12, 12, 12, 12);
    corner->addWidget(close);
    layers->addLayout(corner, 0, 0, Qt::AlignTop | Qt::AlignRight);
    return card;
}

KeySetup HomeView::keys() const
{
    if (m_with.keys)
        return m_with.keys();
    KeyboardAccess fnWorks;
    fnWorks.tap = KeyboardAccess::Tap::inputDevices;
    fnWorks.triggerKeyReported = true;
    return keySetup(fnWorks);
}

// The hero card names the trigger key while it works ("fn" as the key cap reads), else Ctrl+Shift+A.
void HomeView::showHeroKey()
{
    if (!m_heroCard)
        return;
    const KeySetup keySetup = keys();
    const QString key = keySetup.triggerKeyLabel == u"Fn"_s ? u"fn"_s : keySetup.triggerKeyLabel;
    if (keySetup.triggerKeyWorks) {
        m_heroHeadline->setText(html(u"Hold "_s, Palette::textPrimary(), 600) + html(key, Palette::accent(), 700)
                                + html(u" to dictate and let Vumo transcribe for you"_s, Palette::textPrimary(), 600));
        m_heroDetail->setText(u"Press and hold %1 to dictate in any app. Vumo will handle transcription and insert "
                              u"text at your cursor."_s.arg(key));
        return;
    }
    m_heroHeadline->setText(html(u"Press "_s, Palette::textPrimary(), 600)
                            + html(keySetup.dictationKey, Palette::accent(), 700)
                            + html(u" to dictate and let Vumo transcribe for you"_s, Palette::textPrimary(), 600));
    m_heroDetail->setText(u"Press %1 to dictate in any app, and again to stop. Vumo will handle transcription and "
                          u"insert text at your cursor."_s.arg(keySetup.dictationKey));
}

QString HomeView::emptyStateHint() const
{
    const KeySetup keySetup = keys();
    if (!keySetup.triggerKeyWorks)
        return u"Press %1 to start dictating"_s.arg(keySetup.dictationKey);
    return u"Hold %1 or double-tap %1 to start dictating"_s.arg(keySetup.triggerKeyLabel);
}

QWidget* HomeView::makeEmptyState()
{
    auto* empty = new QWidget();
    auto* layout = new QVBoxLayout(empty);
    layout->setContentsMargins(0, 40, 0, 40);
    layout->setSpacing(12);
    layout->addWidget(PageParts::symbol(u"waveform"_s, 40, faded(Palette::accent(), 0.3), empty), 0, Qt::AlignHCenter);
    layout->addWidget(
        PageParts::label(u"No transcriptions yet"_s, Fonts::text(16, QFont::Medium), Palette::textSecondary(), empty),
        0, Qt::AlignHCenter);
    QLabel* hint = PageParts::label(emptyStateHint(), Fonts::text(13), faded(Palette::textSecondary(), 0.7), empty);
    hint->setObjectName(u"emptyStateHint"_s);
    layout->addWidget(hint, 0, Qt::AlignHCenter);
    return empty;
}

HomeView::DayWidgets HomeView::makeDaySection()
{
    auto* day = new QWidget(m_page->parentWidget());
    QVBoxLayout* layout = PageParts::verticalStack(day, 0);
    QLabel* heading = PageParts::label(QString(), Fonts::text(12, QFont::DemiBold), Palette::textSecondary(), day);
    layout->addWidget(heading);
    layout->addSpacing(8);
    auto* rows = new RowCard(
        80, [this](const QString& key, QWidget* parent) { return makeRow(m_entryOfKey.value(key), parent); }, day);
    layout->addWidget(rows);
    return {day, heading, rows};
}

QWidget* HomeView::makeRow(const HistoryStore::Entry& entry, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setProperty("entryId", entry.id);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(16);
    QLabel* time = PageParts::label(HomeFigures::rowTime(entry.timestamp, m_with.timeZone()),
                                    Fonts::text(13, QFont::Medium), Palette::textSecondary(), row);
    time->setFixedWidth(64);
    layout->addWidget(time, 0, Qt::AlignTop);
    layout->addWidget(new ClampedText(entry.text, Fonts::text(14), Palette::textPrimary(), 3, row), 1, Qt::AlignTop);

    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, this, [this, row, entry](const QPoint& at) {
        QMenu* menu = entryContextMenu(entry);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(row->mapToGlobal(at));
    });
    return row;
}
