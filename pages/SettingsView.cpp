#include "pages/SettingsView.h"

#include "engine/Settings.h"
#include "platform/Defaults.h"
#include "platform/SystemSettings.h"
#include "ui/Card.h"
#include "ui/Chip.h"
#include "ui/FlowLayout.h"
#include "ui/Fonts.h"
#include "ui/GuidanceDialog.h"
#include "ui/Icons.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int deviceIdMaxWidth = 200;

Chip::Look primaryChipLook(bool primary)
{
    Chip::Look look;
    look.font = Fonts::text(12, primary ? QFont::DemiBold : QFont::Normal);
    look.textColour = primary ? Palette::accent() : Palette::textSecondary();
    look.fill = primary ? Palette::accentLight() : Palette::mutedFill();
    look.stroke = primary ? PageParts::faded(Palette::accent(), 0.3) : QColor(Qt::transparent);
    look.horizontalPadding = 12;
    look.verticalPadding = 6;
    return look;
}

Chip::Look additionalChipLook(bool enabled)
{
    Chip::Look look;
    look.font = Fonts::text(12);
    look.textColour = enabled ? Palette::textPrimary() : Palette::textSecondary();
    look.fill = enabled ? Palette::accentLight() : Palette::mutedFill();
    look.symbol = enabled ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
    look.symbolColour = enabled ? Palette::accent() : Palette::textSecondary();
    look.symbolSize = 12;
    look.spacing = 4;
    look.horizontalPadding = 10;
    look.verticalPadding = 6;
    return look;
}

Chip::Look openSettingsLook()
{
    Chip::Look look;
    look.font = Fonts::text(11, QFont::Medium);
    look.textColour = Palette::accent();
    look.fill = Palette::accentLight();
    look.horizontalPadding = 10;
    look.verticalPadding = 5;
    return look;
}

// A line of the About card: `caption` at the leading edge, `value` at the trailing one.
QString triggerKeySubtitle(const KeyboardAccess& access, const KeySetup& keys)
{
    if (keys.triggerKeyWorks)
        return QStringLiteral("Active — %1 key interception enabled").arg(keys.triggerKeyLabel);
    if (access.ctrlShiftAChosen)
        return QStringLiteral("Not used: Ctrl+Shift+A starts dictation");
    if (keys.keyboardAccessDone)
        return QStringLiteral("No connected keyboard reports it");
    return QStringLiteral("Requires keyboard access");
}

QWidget* aboutRow(const QString& caption, QLabel* value)
{
    auto* row = new QWidget();
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(PageParts::label(caption, Fonts::text(13), Palette::textSecondary(), row));
    line->addStretch();
    line->addWidget(value);
    return row;
}

// Chips 8 apart, wrapping into further rows when the card is narrow.
FlowLayout* chipRow(QVBoxLayout* into)
{
    auto* row = new QWidget();
    into->addWidget(row);
    return new FlowLayout(8, row);
}

} // namespace

SettingsView::SettingsView(Collaborators with, QWidget* parent)
    : QWidget(parent)
    , m_with(with)
{
    m_refreshTimer.setInterval(refreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &SettingsView::refreshPermissions);

    contentStack(PageParts::pageColumn(this, 24));
    reload();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
    m_refreshTimer.start();
}

void SettingsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_refreshTimer.stop();
}

// A page that comes on screen starts from what is stored, as a newly built one would.
void SettingsView::reload()
{
    m_languages.emplace(m_with.settings);
    m_permissions.emplace(m_with.status);
    showAll();
}

void SettingsView::showAll()
{
    showLanguages();
    showPermissions();
    // One line, shortened in the middle, at most 200 wide.
    m_deviceId->setText(
        QFontMetrics(m_deviceId->font()).elidedText(deviceIdText(m_with.settings), Qt::ElideMiddle, deviceIdMaxWidth));
}

QString SettingsView::versionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0.0") : version;
}

QString SettingsView::deviceIdText(const Settings& settings)
{
    return settings.deviceId().value_or(QStringLiteral("—"));
}

void SettingsView::selectPrimaryLanguage(const QString& code)
{
    m_languages->selectPrimaryLanguage(code);
    showLanguages();
}

void SettingsView::toggleLanguage(const QString& code)
{
    m_languages->toggleLanguage(code);
    showLanguages();
}

void SettingsView::refreshPermissions()
{
    m_permissions->refresh();
    showPermissions();
}

void SettingsView::openMicrophoneSettings()
{
    if (const auto guidance = m_with.systemSettings.openMicrophoneSettings())
        GuidanceDialog::showGuidance(*guidance, this);
}

void SettingsView::openAccessibilitySettings()
{
    if (const auto guidance = m_with.systemSettings.openAccessibilitySettings())
        GuidanceDialog::showGuidance(*guidance, this);
}

// Without keyboard access the key cannot be read at all: that guidance comes first.
void SettingsView::openKeyGuidance()
{
    if (!m_permissions->keys().keyboardAccessDone) {
        openAccessibilitySettings();
        return;
    }
    GuidanceDialog::showGuidance(
        KeyboardAccessTexts::otherKeyGuidance(m_with.settings.fnKey(), m_with.settings.store().filePath()), this);
}

void SettingsView::contentStack(QVBoxLayout* stack)
{
    stack->addWidget(PageParts::pageTitle(QStringLiteral("Settings")));
    stack->addWidget(languageCard());
    stack->addWidget(permissionsCard());
    stack->addWidget(aboutCard());
    stack->addStretch();
}

Card* SettingsView::settingsCard()
{
    auto* card = new Card(14, 18);
    card->body()->setSpacing(14);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    return card;
}

QWidget* SettingsView::sectionHeader(const QString& symbol, const QString& title)
{
    return PageParts::sectionHeader(symbol, title);
}

QWidget* SettingsView::languageCard()
{
    Card* card = settingsCard();
    QVBoxLayout* body = card->body();
    body->addWidget(sectionHeader(QStringLiteral("globe"), QStringLiteral("Language")));
    const QFont caption = Fonts::text(12, QFont::Medium);
    body->addWidget(PageParts::label(QStringLiteral("Primary Language"), caption, Palette::textSecondary(), card));
    FlowLayout* primaryRow = chipRow(body);
    for (const auto& language : LanguageChoices::languages())
        primaryRow->addWidget(primaryLanguageChip(language));
    body->addWidget(PageParts::divider(0, card));
    body->addWidget(PageParts::label(QStringLiteral("Additional Languages"), caption, Palette::textSecondary(), card));
    FlowLayout* additionalRow = chipRow(body);
    for (const auto& language : LanguageChoices::languages())
        additionalRow->addWidget(additionalLanguageChip(language));
    return card;
}

Chip* SettingsView::primaryLanguageChip(const LanguageChoices::Language& language)
{
    return languageChip(language, QStringLiteral("primaryChip_"), &SettingsView::selectPrimaryLanguage, m_primaryChips);
}

Chip* SettingsView::additionalLanguageChip(const LanguageChoices::Language& language)
{
    return languageChip(language, QStringLiteral("additionalChip_"), &SettingsView::toggleLanguage, m_additionalChips);
}

Chip* SettingsView::languageChip(const LanguageChoices::Language& language, const QString& namePrefix,
                                 void (SettingsView::*action)(const QString&), QHash<QString, Chip*>& chips)
{
    auto* chip = new Chip(language.name);
    chip->setObjectName(namePrefix + language.code);
    const QString code = language.code;
    connect(chip, &Chip::clicked, this, [this, action, code] { (this->*action)(code); });
    chips.insert(code, chip);
    return chip;
}

void SettingsView::showLanguages()
{
    for (auto it = m_primaryChips.begin(); it != m_primaryChips.end(); ++it)
        it.value()->setLook(primaryChipLook(m_languages->isPrimary(it.key())));
    for (auto it = m_additionalChips.begin(); it != m_additionalChips.end(); ++it)
        it.value()->setLook(additionalChipLook(m_languages->isEnabled(it.key())));
}

QWidget* SettingsView::permissionsCard()
{
    Card* card = settingsCard();
    QVBoxLayout* body = card->body();
    body->addWidget(sectionHeader(QStringLiteral("lock.shield"), QStringLiteral("Permissions")));
    m_microphoneRow = permissionRow(body, QStringLiteral("Microphone"), QStringLiteral("Microphone"),
                                    [this] { openMicrophoneSettings(); });
    body->addWidget(PageParts::divider(0, card));
    m_keyboardAccessRow = permissionRow(body, QStringLiteral("KeyboardAccess"), QStringLiteral("Keyboard Access"),
                                        [this] { openAccessibilitySettings(); });
    body->addWidget(PageParts::divider(0, card));
    m_fnKeyRow = permissionRow(body, QStringLiteral("FnKey"), QString(), [this] { openKeyGuidance(); });
    return card;
}

// `name`: the row's and its button's object names end with it.
SettingsView::PermissionRow SettingsView::permissionRow(QVBoxLayout* into, const QString& name, const QString& title,
                                                        std::function<void()> action)
{
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("permissionRow_") + name);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    PermissionRow widgets{};
    widgets.icon = new QLabel(row);
    widgets.icon->setFixedSize(18, 18);
    line->addWidget(widgets.icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    widgets.title = PageParts::label(title, Fonts::text(14, QFont::Medium), Palette::textPrimary(), row);
    texts->addWidget(widgets.title);
    widgets.subtitle = PageParts::label(QString(), Fonts::text(11), Palette::textSecondary(), row);
    widgets.subtitle->setObjectName(QStringLiteral("permissionSubtitle_") + name);
    widgets.subtitle->setWordWrap(true); // the key rows say what to do, which a narrow page breaks
    texts->addWidget(widgets.subtitle);
    line->addLayout(texts, 1); // the texts take the room, so the subtitle breaks only where it must
    widgets.button = new Chip(QStringLiteral("Open Settings"), row);
    widgets.button->setObjectName(QStringLiteral("openSettings_") + name);
    widgets.button->setLook(openSettingsLook());
    connect(widgets.button, &Chip::clicked, this, std::move(action));
    line->addWidget(widgets.button);
    into->addWidget(row);
    return widgets;
}

void SettingsView::showPermissions()
{
    const auto show = [this](const PermissionRow& row, bool granted, const QString& subtitle) {
        row.icon->setPixmap(granted ? Icons::pixmap(QStringLiteral("checkmark.circle.fill"), 18, Palette::success(),
                                                    devicePixelRatioF())
                                    : Icons::pixmap(QStringLiteral("exclamationmark.circle.fill"), 18,
                                                    Palette::warning(), devicePixelRatioF()));
        row.subtitle->setText(subtitle);
        row.button->setVisible(!granted);
    };
    show(m_microphoneRow, m_permissions->hasMicrophone(), QStringLiteral("Required for voice recording"));
    const KeySetup& keys = m_permissions->keys();
    show(m_keyboardAccessRow, keys.keyboardAccessDone, KeyboardAccessTexts::howKeysAreRead(m_permissions->keyboardAccess()));
    m_fnKeyRow.title->setText(QStringLiteral("%1 Key").arg(keys.triggerKeyLabel));
    show(m_fnKeyRow, keys.triggerKeyDone, triggerKeySubtitle(m_permissions->keyboardAccess(), keys));
}

QWidget* SettingsView::aboutCard()
{
    Card* card = settingsCard();
    QVBoxLayout* body = card->body();
    body->addWidget(sectionHeader(QStringLiteral("info.circle"), QStringLiteral("About")));
    body->addWidget(versionRow());
    body->addWidget(PageParts::divider(0, card));
    body->addWidget(deviceIdRow());
    return card;
}

QWidget* SettingsView::versionRow()
{
    QLabel* version = PageParts::label(versionText(), Fonts::text(13, QFont::Medium), Palette::textPrimary());
    version->setObjectName(QStringLiteral("version"));
    return aboutRow(QStringLiteral("Version"), version);
}

QWidget* SettingsView::deviceIdRow()
{
    m_deviceId = PageParts::label(QString(), Fonts::monospaced(11), Palette::textSecondary());
    m_deviceId->setObjectName(QStringLiteral("deviceId"));
    m_deviceId->setMaximumWidth(deviceIdMaxWidth);
    m_deviceId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return aboutRow(QStringLiteral("Device ID"), m_deviceId);
}
