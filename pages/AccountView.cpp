#include "pages/AccountView.h"

#include "account/AuthManager.h"
#include "account/SyncManager.h"
#include "engine/RelativeTime.h"
#include "engine/UnicodeText.h"
#include "ui/Card.h"
#include "ui/Fonts.h"
#include "ui/PageParts.h"
#include "ui/Palette.h"
#include "ui/PlainButton.h"
#include "ui/RoundedPanel.h"
#include "ui/Spinner.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QString fallbackName = QStringLiteral("Vumo User");
const QColor signOutRed = PageParts::faded(Palette::error(), 0.8);

// A filled circle with `content` centred on it: the avatars.
QWidget* disc(int side, QColor fill, QWidget* content)
{
    auto* disc = new RoundedPanel({std::move(fill)});
    disc->setFixedSize(side, side);
    PageParts::verticalStack(disc, 0)->addWidget(content, 0, Qt::AlignCenter);
    return disc;
}

// A plain button drawn as its own content on a shape: a capsule (radius RoundedPanel::capsule) or a
// rounded rectangle, optionally outlined. Disabled, it fades as a whole.
class ShapedButton final : public PlainButton
{
public:
    explicit ShapedButton(RoundedPanel::Look look)
        : PlainButton(PageParts::horizontalStack(nullptr, 0))
        , m_look(std::move(look))
    {
        setFaceShape(m_look.radius);
    }

protected:
    void paintFace(QPainter& painter) override { RoundedPanel::paint(painter, rect(), m_look); }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange) {
            if (isEnabled()) {
                setGraphicsEffect(nullptr);
            } else {
                auto* faded = new QGraphicsOpacityEffect;
                faded->setOpacity(0.4);
                setGraphicsEffect(faded);
            }
        }
        PlainButton::changeEvent(event);
    }

private:
    RoundedPanel::Look m_look;
};

Card* card()
{
    return new Card(14, 18);
}

// A text that takes the width of its one line, up to its maximum width and as far as there is room,
// and wraps below that, its lines centred.
class WrappingLabel final : public QLabel
{
public:
    WrappingLabel(const QFont& font, const QColor& colour, int maxWidth = QWIDGETSIZE_MAX)
    {
        // Plain text: messages may quote what a server or the browser said.
        PageParts::setTextLook(this, font, colour);
        setWordWrap(true);
        setAlignment(Qt::AlignHCenter);
        setMaximumWidth(maxWidth);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override
    {
        const int width = std::min(fontMetrics().horizontalAdvance(text()) + 1, maximumWidth());
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override
    {
        const int width = std::min(fontMetrics().averageCharWidth() * 12, sizeHint().width());
        return {width, heightForWidth(width)};
    }
};

// `content` centred in the width there is.
QHBoxLayout* centred(QWidget* content)
{
    QHBoxLayout* layout = PageParts::horizontalStack(nullptr, 0);
    layout->addStretch();
    layout->addWidget(content);
    layout->addStretch();
    return layout;
}

} // namespace

AccountView::AccountView(AuthManager& authManager, SyncManager& syncManager, QWidget* parent)
    : QWidget(parent)
    , m_authManager(authManager)
    , m_syncManager(syncManager)
{
    QVBoxLayout* stack = PageParts::pageColumn(this, 24);
    stack->addWidget(PageParts::pageTitle(QStringLiteral("Account")));
    m_signedIn = buildSignedIn();
    m_signedOut = buildSignedOut();
    stack->addWidget(m_signedIn);
    stack->addWidget(m_signedOut);
    stack->addStretch();

    connect(&m_authManager, &AuthManager::isLoggedInChanged, this, &AccountView::render);
    connect(&m_authManager, &AuthManager::currentUserChanged, this, &AccountView::render);
    connect(&m_authManager, &AuthManager::isLoadingChanged, this, &AccountView::render);
    connect(&m_authManager, &AuthManager::isExchangingChanged, this, &AccountView::render);
    connect(&m_authManager, &AuthManager::authErrorChanged, this, &AccountView::render);
    connect(&m_syncManager, &SyncManager::isSyncingChanged, this, &AccountView::render);
    connect(&m_syncManager, &SyncManager::lastSyncDateChanged, this, &AccountView::render);
    render();
}

QString AccountView::accountInitials(const std::optional<VumoUser>& user)
{
    QString source = fallbackName;
    if (user && user->name)
        source = *user->name;
    else if (user && user->email)
        source = *user->email;
    return UnicodeText::initial(source); // an accented letter or an emoji stays in one piece
}

QString AccountView::displayName(const std::optional<VumoUser>& user)
{
    return user && user->name ? *user->name : fallbackName;
}

QString AccountView::syncStatusLine(const std::optional<QDateTime>& lastSyncDate, const QDateTime& now,
                                    const QLocale& locale)
{
    if (!lastSyncDate)
        return QStringLiteral("Auto-sync enabled");
    return QStringLiteral("Synced ") + abbreviatedRelativeTime(*lastSyncDate, now, locale)
        + QStringLiteral(" · Auto-sync on");
}

void AccountView::showEvent(QShowEvent* event)
{
    render(); // the relative time is told anew each time the page is shown
    QWidget::showEvent(event);
}

QWidget* AccountView::buildSignedIn()
{
    auto* signedIn = new QWidget;
    QVBoxLayout* layout = PageParts::verticalStack(signedIn, 24);
    layout->addWidget(profileCard());
    layout->addWidget(syncCard());

    auto* signOut = new ShapedButton({Qt::white, Palette::mutedFill(), 14});
    signOut->setAccessibleName(QStringLiteral("Sign Out"));
    QBoxLayout* content = signOut->content();
    content->setContentsMargins(14, 14, 14, 14);
    content->setSpacing(8);
    content->addStretch();
    content->addWidget(PageParts::symbol(QStringLiteral("rectangle.portrait.and.arrow.right"), 13, signOutRed));
    content->addWidget(PageParts::label(QStringLiteral("Sign Out"), Fonts::text(14, QFont::Medium), signOutRed));
    content->addStretch();
    connect(signOut, &QAbstractButton::clicked, this, [this] { m_authManager.signOut(); });
    m_signOutButton = signOut;
    layout->addWidget(signOut);
    return signedIn;
}

QWidget* AccountView::buildSignedOut()
{
    auto* signedOut = new QWidget;
    QVBoxLayout* layout = PageParts::verticalStack(signedOut, 24);
    layout->addWidget(signInCard());
    layout->addWidget(signedOutCard());
    return signedOut;
}

QWidget* AccountView::accountSectionHeader(const QString& systemImage, const QString& title)
{
    return PageParts::sectionHeader(systemImage, title);
}

QWidget* AccountView::profileCard()
{
    Card* profile = card();
    QHBoxLayout* layout = PageParts::horizontalStack(nullptr, 14);
    profile->body()->addLayout(layout);
    m_initials = PageParts::label(QString(), Fonts::rounded(20), Qt::white);
    layout->addWidget(disc(48, Palette::accent(), m_initials));
    auto* lines = new QWidget;
    QVBoxLayout* text = PageParts::verticalStack(lines, 4);
    m_name = PageParts::label(QString(), Fonts::text(16, QFont::DemiBold), Palette::textPrimary());
    m_email = PageParts::label(QString(), Fonts::text(13), Palette::textSecondary());
    text->addWidget(m_name);
    text->addWidget(m_email);
    layout->addWidget(lines);
    layout->addStretch();
    return profile;
}

QWidget* AccountView::syncCard()
{
    Card* sync = card();
    sync->body()->setSpacing(14);
    sync->body()->addWidget(
        accountSectionHeader(QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Sync")));
    QHBoxLayout* layout = PageParts::horizontalStack(nullptr, 8);
    sync->body()->addLayout(layout);
    auto* lines = new QWidget;
    QVBoxLayout* text = PageParts::verticalStack(lines, 4);
    text->addWidget(PageParts::label(QStringLiteral("Dictionary & Snippets"), Fonts::text(14, QFont::Medium),
                                     Palette::textPrimary()));
    m_syncStatus = PageParts::label(QString(), Fonts::text(12), Palette::textSecondary());
    text->addWidget(m_syncStatus);
    layout->addWidget(lines);
    layout->addStretch();

    auto* syncNow = new ShapedButton({Palette::accentLight()});
    syncNow->setAccessibleName(QStringLiteral("Sync Now"));
    QBoxLayout* content = syncNow->content();
    content->setContentsMargins(12, 6, 12, 6);
    content->setSpacing(4);
    m_syncNowSpinner = new Spinner(Palette::accent(), 12);
    m_syncNowIcon = PageParts::symbol(QStringLiteral("arrow.clockwise"), 12, Palette::accent());
    content->addWidget(m_syncNowSpinner);
    content->addWidget(m_syncNowIcon);
    content->addWidget(PageParts::label(QStringLiteral("Sync Now"), Fonts::text(12, QFont::Medium), Palette::accent()));
    connect(syncNow, &QAbstractButton::clicked, this, [this] { m_syncManager.syncAll(); });
    m_syncNowButton = syncNow;
    layout->addWidget(syncNow, 0, Qt::AlignVCenter);
    return sync;
}

QWidget* AccountView::signInCard()
{
    Card* signIn = card();
    QVBoxLayout* layout = signIn->body();
    layout->setContentsMargins(18, 28, 18, 28); // the card's 18 and the stack's own 10 above and below
    layout->setSpacing(20);
    layout->addWidget(PageParts::symbol(QStringLiteral("person.circle"), 48, PageParts::faded(Palette::accent(), 0.4)),
                      0, Qt::AlignHCenter);

    auto* heading = new QWidget;
    QVBoxLayout* text = PageParts::verticalStack(heading, 6);
    text->addWidget(PageParts::label(QStringLiteral("Sign in to Vumo"), Fonts::rounded(18), Palette::textPrimary()), 0,
                    Qt::AlignHCenter);
    auto* explanation = new WrappingLabel(Fonts::text(14), Palette::textSecondary(), 350);
    explanation->setText(
        QStringLiteral("Sign in with your Apple ID to sync your dictionary and settings across your devices."));
    text->addLayout(centred(explanation));
    layout->addWidget(heading);

    // Text only: no icon theme ships the trademarked logo.
    auto* button = new ShapedButton({Qt::black, Qt::transparent, 8});
    button->setAccessibleName(QStringLiteral("Sign in with Apple"));
    button->setFixedSize(260, 44);
    QBoxLayout* content = button->content();
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(
        PageParts::label(QStringLiteral("Sign in with Apple"), Fonts::text(16, QFont::Medium), Qt::white), 0,
        Qt::AlignCenter);
    connect(button, &QAbstractButton::clicked, this, [this] { m_authManager.signInWithApple(); });
    m_signInButton = button;
    layout->addWidget(button, 0, Qt::AlignHCenter);

    m_signInSpinner = new Spinner(Palette::textSecondary(), 16);
    layout->addWidget(m_signInSpinner, 0, Qt::AlignHCenter);

    m_errorRow = new QWidget;
    QHBoxLayout* error = PageParts::horizontalStack(m_errorRow, 6);
    error->setContentsMargins(12, 0, 12, 0);
    error->addStretch();
    error->addWidget(PageParts::symbol(QStringLiteral("exclamationmark.triangle.fill"), 12, Palette::warning()));
    m_errorText = new WrappingLabel(Fonts::text(12), Palette::warning());
    error->addWidget(m_errorText);
    error->addStretch();
    layout->addWidget(m_errorRow);
    return signIn;
}

QWidget* AccountView::signedOutCard()
{
    Card* signedOut = card();
    QHBoxLayout* layout = PageParts::horizontalStack(nullptr, 14);
    signedOut->body()->addLayout(layout);
    layout->addWidget(disc(48, PageParts::faded(Palette::textSecondary(), 0.2),
                               PageParts::symbol(QStringLiteral("person.circle"), 24, Palette::textSecondary())));
    layout->addWidget(
        PageParts::label(QStringLiteral("Not signed in"), Fonts::text(16, QFont::DemiBold), Palette::textPrimary()));
    layout->addStretch();
    return signedOut;
}

void AccountView::render()
{
    const bool signedIn = m_authManager.isLoggedIn();
    m_signedIn->setVisible(signedIn);
    m_signedOut->setVisible(!signedIn);

    const std::optional<VumoUser> user = m_authManager.currentUser();
    m_initials->setText(accountInitials(user));
    m_name->setText(displayName(user));
    m_email->setVisible(user && user->email);
    m_email->setText(user && user->email ? *user->email : QString());

    const bool syncing = m_syncManager.isSyncing();
    m_syncStatus->setText(syncStatusLine(m_syncManager.lastSyncDate(), QDateTime::currentDateTime()));
    m_syncNowButton->setEnabled(!syncing);
    m_syncNowSpinner->setVisible(syncing);
    m_syncNowIcon->setVisible(!syncing);

    // A new press may start over while the browser is out; the exchange itself is not interrupted.
    m_signInButton->setEnabled(!m_authManager.isExchanging());
    m_signInSpinner->setVisible(m_authManager.isLoading());
    const std::optional<QString> error = m_authManager.authError();
    m_errorRow->setVisible(error.has_value());
    m_errorText->setText(error.value_or(QString()));
}
