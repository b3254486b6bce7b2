#pragma once

#include "engine/SnippetEntry.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class EditorFooter;

// The sheet in which the user writes a new snippet (none given) or changes one. It hands the trimmed
// trigger and expansion to `onSave` once and closes; it stores nothing itself. A trigger that another
// snippet already has is refused with the "Duplicate Trigger" alert and the sheet stays as it was.
// Window-modal over its parent's window; open() it. It has no default button: Return in the trigger
// field moves to the expansion and in the expansion adds a line break; Tab leaves the expansion;
// Escape cancels. Main thread.
class SnippetEditorSheet : public QDialog
{
    Q_OBJECT

public:
    using OnSave = std::function<void(const QString& trigger, const QString& expansion)>;

    static constexpr int sheetWidth = 400;
    static constexpr int minimumExpansionHeight = 80;

    // `existingSnippets`: every stored snippet, the edited one included, as the page has them.
    SnippetEditorSheet(std::optional<SnippetEntry> snippet, QList<SnippetEntry> existingSnippets, OnSave onSave,
                       QWidget* parent = nullptr);

    const std::optional<SnippetEntry> snippet;
    const QList<SnippetEntry> existingSnippets;

    QString trigger() const;
    QString expansion() const;

    // Copies the edited snippet into the fields; runs each time the sheet is shown.
    void prefill();
    bool isValid() const;
    // Only while valid: refused with the alert when the trigger is taken, else hands over and closes.
    void save();
    // Closes without calling `onSave`.
    void cancel();
    // Whether `existing` already has the trigger typed, the snippet being edited never counting.
    bool isDuplicateTrigger(const SnippetEntry& existing) const;

    // The alert on screen, if any.
    QMessageBox* duplicateAlert() const { return m_alert; }

    // Both hold something once trimmed of horizontal white space (line breaks count as something).
    static bool isValid(const QString& trigger, const QString& expansion);
    // Whether `existing` has the same trigger as `trigger` (both trimmed of horizontal white space,
    // lower-cased and composed), unless it is the snippet with `editingId`.
    static bool isDuplicateTrigger(const QString& trigger, const SnippetEntry& existing,
                                   const std::optional<QString>& editingId);
    static QString duplicateMessage(const QString& trimmedTrigger);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeFooter();
    void updateValidity();
    void showDuplicateAlert(const QString& trimmedTrigger);

    OnSave m_onSave;
    QLineEdit* m_trigger = nullptr;
    QPlainTextEdit* m_expansion = nullptr;
    EditorFooter* m_footer = nullptr;
    QPointer<QMessageBox> m_alert;
};
