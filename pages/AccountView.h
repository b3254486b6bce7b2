#pragma once

#include "account/VumoUser.h"

#include <QDateTime>
#include <QLocale>
#include <QWidget>

#include <optional>

class AuthManager;
class QAbstractButton;
class QLabel;
class SyncManager;

// The Account page: signed out, the sign-in card (with its spinner and the last sign-in message) and
// the "Not signed in" card; signed in, who is signed in, the sync of dictionary and snippets with
// "Sync Now", and "Sign Out". It keeps nothing of its own: every change of the two managers' published
// fields re-renders it. Main thread.
class AccountView : public QWidget
{
    Q_OBJECT

public:
    AccountView(AuthManager& authManager, SyncManager& syncManager, QWidget* parent = nullptr);

    // The avatar letter: the first character, upper-cased, of the user's name, else of the email, else
    // of "Vumo User"; an empty name or email gives an empty letter.
    static QString accountInitials(const std::optional<VumoUser>& user);
    // The user's name as it is (an empty one too), else "Vumo User".
    static QString displayName(const std::optional<VumoUser>& user);
    // "Synced <relative time> · Auto-sync on" after a sync, else "Auto-sync enabled".
    static QString syncStatusLine(const std::optional<QDateTime>& lastSyncDate, const QDateTime& now,
                                  const QLocale& locale = QLocale());

    // For tests and screenshots: the pieces whose state follows the managers.
    QAbstractButton* signInButton() const { return m_signInButton; }
    QAbstractButton* syncNowButton() const { return m_syncNowButton; }
    QAbstractButton* signOutButton() const { return m_signOutButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildSignedIn();
    QWidget* buildSignedOut();
    QWidget* accountSectionHeader(const QString& systemImage, const QString& title);
    QWidget* profileCard();
    QWidget* syncCard();
    QWidget* signInCard();
    QWidget* signedOutCard();
    void render();

    AuthManager& m_authManager;
    SyncManager& m_syncManager;

    QWidget* m_signedIn = nullptr;
    QWidget* m_signedOut = nullptr;
    QLabel* m_initials = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_email = nullptr;
    QLabel* m_syncStatus = nullptr;
    QAbstractButton* m_syncNowButton = nullptr;
    QWidget* m_syncNowIcon = nullptr;
    QWidget* m_syncNowSpinner = nullptr;
    QAbstractButton* m_signOutButton = nullptr;
    QAbstractButton* m_signInButton = nullptr;
    QWidget* m_signInSpinner = nullptr;
    QWidget* m_errorRow = nullptr;
    QLabel* m_errorText = nullptr;
};
