#include "shell/MenuBarView.h"

#include "engine/HotkeyListener.h"
#include "engine/RecordingManager.h"
#include "engine/RelativeTime.h"
#include "pages/HistoryEntryActions.h"
#include "pages/PermissionStatus.h"
#include "platform/Permissions.h"
#include "shell/MenuBarStatus.h"
#include "ui/Capsule.h"
#include "ui/Chip.h"
#include "ui/CircleIconButton.h"
#include "ui/ClampedText.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/PlainButton.h"
#include "ui/RoundedPanel.h"
#include "ui/RowStack.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using PageParts::faded;
using PageParts::label;
using PageParts::symbol;

namespace {

// One recent dictation: the text (three lines at most) and when, beside a faint accent bar; its context
// menu is the popover's.
class HistoryRow final : public QWidget
{
public:
    HistoryRow(std::function<QMenu*()> makeMenu, QWidget* parent)
        : QWidget(parent)
        , m_makeMenu(std::move(makeMenu))
    { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(16, 10, 3, height() - 20), 1.5, 1.5);
        painter.fillPath(bar, faded(Palette::accent(), 0.3));
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = m_makeMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }

private:
    std::function<QMenu*()> m_makeMenu;
};

QHBoxLayout* row(QWidget* owner, int spacing, const QMargins& margins = {})
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

MenuBarView::MenuBarView(Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(std::move(with))
    , m_status(m_with.status)
{
    setObjectName(u"menuBarView"_s);
    setFixedSize(fixedSize);
    m_refreshTimer.setInterval(refreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &MenuBarView::refreshStatus);
    connect(&m_with.recordingManager, &RecordingManager::stateChanged, this, &MenuBarView::cardsChanged);
    connect(&m_with.recordingManager, &RecordingManager::errorMessageChanged, this, &MenuBarView::cardsChanged);
    connect(&m_with.historyStore, &HistoryStore::entriesChanged, this, &MenuBarView::historyChanged);

    QVBoxLayout* root = PageParts::verticalStack(this, 0);
    root->addWidget(makeHeader());
    // A failed dictation's message stands above the cards: their area is short and scrolls, and the
    // message is what the user opened the popover to read.
    root->addWidget(makeErrorBanner());
    m_cardsArea = PageParts::verticalScroll(new QWidget, this);
    m_cardsArea->setObjectName(u"cardsArea"_s);
    m_cardsArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    root->addWidget(m_cardsArea);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    PageParts::fillBackground(divider, faded(Palette::separator(), 0.5));
    root->addWidget(divider);
    root->addWidget(makeRecentSection(), 1);
    root->addWidget(makeEmptyHistoryHint(), 1);
}

MenuBarStatus::StatusCard MenuBarView::statusCard() const
{
    return MenuBarStatus::statusCard(m_with.recordingManager.state(), m_with.hotkeyListener.recordingMode(), keys());
}

QString MenuBarView::statusTitle() const
{
    return statusCard().title;
}

QString MenuBarView::statusHint() const
{
    return statusCard().hint;
}

void MenuBarView::refreshStatus()
{
    const KeySetup before = keys();
    m_status.refresh();
    if (keys() == before)
        return;
    cardsChanged();
    historyChanged(); // the empty list's hint names the key
}

void MenuBarView::openMainWindowFromPopover()
{
    if (m_with.openMainWindow)
        m_with.openMainWindow();
}

void MenuBarView::quitApp()
{
    if (m_with.quit)
        m_with.quit();
}

void MenuBarView::deleteHistoryEntry(const HistoryStore::Entry& entry)
{
    HistoryEntryActions::deleteEntry(m_with.historyStore, entry);
}

QMenu* MenuBarView::historyContextMenu(const HistoryStore::Entry& entry)
{
    return HistoryEntryActions::contextMenu(entry, m_with.historyStore, m_with.pasteboard, this);
}

void MenuBarView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_refreshTimer.start();
    if (m_cardsStale)
        renderCards();
    if (m_recentStale)
        renderRecent();
    else
        updateRelativeTimes(); // time went by while hidden
}

void MenuBarView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_refreshTimer.stop();
}

void MenuBarView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Palette::pageBackground());
}

void MenuBarView::cardsChanged()
{
    m_cardsStale = true;
    if (isVisible())
        renderCards();
}

void MenuBarView::historyChanged()
{
    m_recentStale = true;
    if (isVisible())
        renderRecent();
}

void MenuBarView::renderCards()
{
    m_cardsStale = false;
    auto* cards = new QWidget;
    auto* stack = PageParts::verticalStack(cards, 12);
    stack->setContentsMargins(16, 0, 16, 8);
    const std::optional<QString> message = m_with.recordingManager.errorMessage();
    m_errorText->setText(message.value_or(QString()));
    m_errorBanner->setVisible(message.has_value());
    if (!isSetupComplete())
        stack->addWidget(makeSetupCard());
    stack->addWidget(makeStatusCard());
    stack->addStretch(1);
    m_cardsArea->setWidget(cards); // deletes the previous cards
    m_cardsArea->setMaximumHeight(MenuBarStatus::cardsAreaMaxHeight(isSetupComplete()));
}

void MenuBarView::renderRecent()
{
    m_recentStale = false;
    const QList<HistoryStore::Entry> entries = m_with.historyStore.entries();
    m_emptyHintText->setText(MenuBarStatus::emptyHistoryHint(keys()));
    m_emptyHint->setVisible(entries.isEmpty());
    m_recentSection->setVisible(!entries.isEmpty());
    m_recentCount->setText(QString::number(entries.size()));
    QStringList contents;
    for (const HistoryStore::Entry& entry : entries)
        contents.append(entry.id + QChar(0) + entry.text + QChar(0)
                        + QString::number(entry.timestamp.toMSecsSinceEpoch()));
    const QStringList keys = RowStack::uniqueKeys(contents);
    m_entryOfKey.clear();
    for (qsizetype i = 0; i < keys.size(); ++i)
        m_entryOfKey.insert(keys.at(i), entries.at(i));
    m_recentRows->setKeys(keys);
    updateRelativeTimes();
}

void MenuBarView::updateRelativeTimes()
{
    const QDateTime now = m_with.now();
    for (QWidget* row : m_recentRows->rows()) {
        const HistoryStore::Entry entry = m_entryOfKey.value(row->property("rowKey").toString());
        row->findChild<QLabel*>(u"relativeTime"_s)->setText(abbreviatedRelativeTime(entry.timestamp, now, m_with.locale));
    }
}

QWidget* MenuBarView::makeHeader()
{
    auto* header = new QWidget(this);
    QHBoxLayout* line = row(header, 8, {16, 16, 16, 12});
    auto* logo = new QWidget(header);
    QHBoxLayout* logoRow = row(logo, 6);
    logoRow->addWidget(symbol(u"waveform.circle.fill"_s, 20, Palette::accent(), logo));
    logoRow->addWidget(label(u"Vumo"_s, Fonts::rounded(18), Palette::textPrimary(), logo));
    line->addWidget(logo);
    line->addStretch(1);

    auto* open = new Chip(u"Open Vumo"_s, header);
    open->setObjectName(u"openVumo"_s);
    Chip::Look look;
    look.fill = Palette::accentLight();
    look.textColour = Palette::accent();
    look.font = Fonts::text(11, QFont::Medium);
    look.symbol = u"macwindow"_s;
    look.symbolColour = Palette::accent();
    look.symbolSize = 10;
    look.horizontalPadding = 10;
    look.verticalPadding = 5;
    look.spacing = 4;
    open->setLook(look);
    connect(open, &Chip::clicked, this, &MenuBarView::openMainWindowFromPopover);
    line->addWidget(open);

    auto* quit = new CircleIconButton({u"power"_s, 11, 24, Palette::textSecondary(), Palette::mutedFill()}, header);
    quit->setObjectName(u"quit"_s);
    quit->setDescription(u"Quit Vumo"_s);
    connect(quit, &CircleIconButton::clicked, this, &MenuBarView::quitApp);
    line->addWidget(quit);
    return header;
}

QWidget* MenuBarView::makeSetupCard()
{
    const QColor& orange = Palette::warning();
    auto* card = new RoundedPanel({faded(orange, 0.06), faded(orange, 0.15), 14});
    card->setObjectName(u"setupCard"_s);
    auto* stack = PageParts::verticalStack(card, 10);
    stack->setContentsMargins(14, 14, 14, 14);

    auto* heading = new QWidget(card);
    QHBoxLayout* headingRow = row(heading, 6);
    headingRow->addWidget(symbol(u"checklist"_s, 12, orange, heading));
    headingRow->addWidget(label(u"Setup Required"_s, Fonts::text(12, QFont::DemiBold), orange, heading));
    headingRow->addStretch(1);
    stack->addWidget(heading);

    auto* content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(10);
    auto* button = new PlainButton(content, card);
    button->setObjectName(u"accessibilityRow"_s);
    content->addWidget(symbol(u"circle"_s, 16, orange, button));
    auto* texts = new QWidget(button);
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* textStack = PageParts::verticalStack(texts, 2);
    const bool access = keys().keyboardAccessDone;
    const QString title = access ? u"%1 Key Not Reported"_s.arg(keys().triggerKeyLabel) : u"Keyboard Access"_s;
    const QString subtitle
        = access ? u"No keyboard sends it: use Ctrl+Shift+A"_s : KeyboardAccessTexts::joinInputGroupBriefly();
    textStack->addWidget(label(title, Fonts::text(13, QFont::Medium), Palette::textPrimary()));
    textStack->addWidget(label(subtitle, Fonts::text(11), Palette::textSecondary()));
    content->addWidget(texts);
    content->addStretch(1);
    auto* arrow = circleIconLabel(u"arrow.up.forward"_s, 10, button);
    arrow->setFixedSize(20, 20);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(arrow);
    connect(button, &PlainButton::clicked, this, [this, access] {
        const std::function<void()>& action = access ? m_with.openKeyGuidance : m_with.promptAccessibility;
        if (action)
            action();
    });
    stack->addWidget(button);
    return card;
}

QWidget* MenuBarView::makeStatusCard()
{
    const MenuBarStatus::StatusCard status = statusCard();
    auto* card = new RoundedPanel({Qt::white, faded(status.colour, 0.2), 14});
    card->setObjectName(u"statusCard"_s);
    QHBoxLayout* line = row(card, 12, {14, 14, 14, 14});

    auto* tile = new RoundedPanel({status.tileFill, Qt::transparent, 12}, card);
    tile->setFixedSize(42, 42);
    QHBoxLayout* tileRow = row(tile, 0);
    tileRow->addWidget(symbol(status.symbol, 17, status.colour, tile), 0, Qt::AlignCenter);
    line->addWidget(tile);

    auto* texts = new QWidget(card);
    auto* textStack = PageParts::verticalStack(texts, 3);
    QLabel* title = label(status.title, Fonts::text(14, QFont::DemiBold), Palette::textPrimary(), texts);
    title->setObjectName(u"statusTitle"_s);
    QLabel* hint = label(status.hint, Fonts::text(12), Palette::textSecondary(), texts);
    hint->setObjectName(u"statusHint"_s);
    textStack->addWidget(title);
    textStack->addWidget(hint);
    line->addWidget(texts);
    line->addStretch(1);

    if (status.live) {
        auto* badge = new Capsule(faded(Palette::error(), 0.1), 8, 4, card);
        badge->setObjectName(u"liveBadge"_s);
        badge->body()->setSpacing(4);
        auto* dot = new RoundedPanel({Palette::error()}, badge);
        dot->setFixedSize(6, 6);
        badge->body()->addWidget(dot, 0, Qt::AlignVCenter);
        badge->body()->addWidget(label(u"LIVE"_s, Fonts::text(9, QFont::Bold), Palette::error(), badge));
        line->addWidget(badge, 0, Qt::AlignVCenter);
    }
    return card;
}

QWidget* MenuBarView::makeErrorBanner()
{
    m_errorBanner = new QWidget(this);
    m_errorBanner->setObjectName(u"errorBanner"_s);
    m_errorBanner->hide();
    auto* margins = PageParts::verticalStack(m_errorBanner, 0);
    margins->setContentsMargins(16, 0, 16, 12);
    auto* banner = new RoundedPanel({faded(Palette::warning(), 0.06), Qt::transparent, 12});
    margins->addWidget(banner);
    QHBoxLayout* line = row(banner, 8, {12, 12, 12, 12});
    line->addWidget(symbol(u"exclamationmark.triangle.fill"_s, 13, Palette::warning(), banner), 0, Qt::AlignTop);
    // In full: a cut message would hide what to do about it.
    m_errorText = label(QString(), Fonts::text(12), Palette::textSecondary(), banner);
    m_errorText->setWordWrap(true);
    m_errorText->setObjectName(u"errorText"_s);
    line->addWidget(m_errorText, 1);
    return m_errorBanner;
}

QWidget* MenuBarView::makeRecentSection()
{
    m_recentSection = new QWidget(this);
    m_recentSection->setObjectName(u"recentSection"_s);
    auto* stack = PageParts::verticalStack(m_recentSection, 0);
    stack->addWidget(makeRecentHeading());
    auto* list = new QWidget;
    auto* rows = PageParts::verticalStack(list, 0);
    m_recentRows = new RowStack(
        0,
        [this](const QString& key, QWidget* parent) {
            QWidget* row = makeHistoryRow(m_entryOfKey.value(key), parent);
            row->setProperty("rowKey", key);
            return row;
        },
        list);
    rows->addWidget(m_recentRows);
    rows->addStretch(1);
    QScrollArea* scroll = PageParts::verticalScroll(list, m_recentSection);
    scroll->setObjectName(u"recentList"_s);
    stack->addWidget(scroll, 1);
    return m_recentSection;
}

QWidget* MenuBarView::makeEmptyHistoryHint()
{
    m_emptyHint = new QWidget(this);
    m_emptyHint->setObjectName(u"emptyHistoryHint"_s);
    auto* stack = PageParts::verticalStack(m_emptyHint, 10);
    stack->setContentsMargins(16, 0, 16, 0);
    stack->addStretch(1);
    stack->addWidget(symbol(u"waveform"_s, 32, faded(Palette::accent(), 0.3), m_emptyHint), 0, Qt::AlignHCenter);
    m_emptyHintText = new ClampedText(QString(), Fonts::text(13), Palette::textSecondary(), 0, m_emptyHint);
    m_emptyHintText->setObjectName(u"emptyHistoryText"_s);
    m_emptyHintText->setAlignment(Qt::AlignHCenter);
    stack->addWidget(m_emptyHintText);
    stack->addStretch(1);
    return m_emptyHint;
}

QWidget* MenuBarView::makeRecentHeading()
{
    auto* heading = new QWidget;
    QHBoxLayout* line = row(heading, 8, {16, 10, 16, 10});
    line->addWidget(label(u"Recent"_s, Fonts::text(12, QFont::DemiBold), Palette::textSecondary(), heading));
    line->addStretch(1);
    auto* badge = new Capsule(Palette::accentLight(), 6, 2, heading);
    m_recentCount = label(QString(), Fonts::text(11, QFont::Medium), Palette::accent(), badge);
    m_recentCount->setObjectName(u"recentCount"_s);
    badge->body()->addWidget(m_recentCount);
    line->addWidget(badge);
    return heading;
}

QWidget* MenuBarView::makeHistoryRow(const HistoryStore::Entry& entry, QWidget* parent)
{
    auto* historyRow = new HistoryRow([this, entry] { return historyContextMenu(entry); }, parent);
    historyRow->setObjectName(u"historyRow_"_s + entry.id);
    QHBoxLayout* line = row(historyRow, 10, {20, 10, 16, 10});
    auto* texts = new QWidget(historyRow);
    auto* stack = PageParts::verticalStack(texts, 4);
    stack->addWidget(new ClampedText(entry.text, Fonts::text(13), Palette::textPrimary(), 3, texts));
    QLabel* when = label(abbreviatedRelativeTime(entry.timestamp, m_with.now(), m_with.locale), Fonts::text(11),
                         Palette::textSecondary(), texts);
    when->setObjectName(u"relativeTime"_s); // kept current by updateRelativeTimes()
    stack->addWidget(when);
    line->addWidget(texts, 1, Qt::AlignTop);
    return historyRow;
}
