#pragma once

#include "engine/CustomMode.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class IconTile;
class QLineEdit;
class QPlainTextEdit;
class EditorFooter;

// The sheet in which the user creates a custom mode (no mode given) or edits one. It hands the finished
// mode to `onSave` once and closes; it stores nothing itself. Window-modal over its parent's window;
// open() it. It has no default button: Return in the name field does nothing, Tab leaves the prompt,
// Escape cancels. Main thread.
class ModeEditorSheet : public QDialog
{
    Q_OBJECT

public:
    using OnSave = std::function<void(const CustomMode&)>;

    // The twelve symbols a mode can have, in display order.
    static const QStringList& iconOptions();

    ModeEditorSheet(std::optional<CustomMode> mode, OnSave onSave, QWidget* parent = nullptr);

    const std::optional<CustomMode> mode;

    QString name() const;
    QString systemPrompt() const;

    // Copies the edited mode into the fields; runs each time the sheet is shown.
    void prefill();
    // Both the name and the prompt hold something once trimmed of horizontal white space.
    bool isValid() const;
    void selectIcon(const QString& name);
    // Only while valid: the finished mode goes to `onSave`, then the sheet closes.
    void save();
    // Closes without calling `onSave`; what was typed is dropped.
    void cancel();

    static bool isValid(const QString& name, const QString& systemPrompt);
    // The edited mode's id, or a new upper-case UUID; the name and prompt trimmed of horizontal white
    // space (line breaks stay); the icon as chosen.
    static CustomMode finishedMode(const std::optional<CustomMode>& mode, const QString& name,
                                   const QString& systemPrompt, const QString& icon);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeForm();
    QWidget* makeFooter();
    void updateValidity();

    OnSave m_onSave;
    QString m_selectedIcon = QString::fromLatin1(CustomMode::defaultIcon);
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_systemPrompt = nullptr;
    QList<IconTile*> m_tiles;
    EditorFooter* m_footer = nullptr;
};
