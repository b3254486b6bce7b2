#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

// Rows one per key, top to bottom `spacing` apart, and `emptyState` while no row is shown. Rows are kept
// between changes: setKeys() keeps the row of each key still listed, makes rows only for new keys and
// deletes those of keys gone, so scroll position, selection and keyboard focus in the other rows stay.
// A long list makes its first rows at once and the rest a batch per turn of the event loop, so a page
// opens without waiting for rows below the first screens. It places its rows itself, full width, each
// at its height for that width: a box layout would be laid out anew for every row shown. Its height
// follows its width. Of a list longer than `rowsAtOnce`, only the rows near the part of the stack on
// screen (and the one holding the focus, with its neighbours for Tab) are shown widgets: a search or a
// scroll then shows and hides a few screens of rows, not every row of the list. Main thread.
class RowStack : public QWidget
{
    Q_OBJECT

public:
    using MakeRow = std::function<QWidget*(const QString& key, QWidget* parent)>;

    static constexpr int rowsAtOnce = 150; // made at once: more than a screen holds
    static constexpr int rowsPerBatch = 200;

    RowStack(int spacing, MakeRow makeRow, QWidget* parent = nullptr);
    ~RowStack() override;

    // Keys are unique; rows follow their order.
    void setKeys(const QStringList& keys);
    // Shows only the rows of `shown` (all when not given), each key kept in its place.
    void setShown(std::optional<QSet<QString>> shown);
    // Placed below the rows, shown while no row is (the stack owns it).
    void setEmptyState(QWidget* emptyState);

    // The row of `key` when it has been made.
    QWidget* row(const QString& key) const { return m_rows.value(key); }
    // The rows made so far, in order.
    QList<QWidget*> rows() const;
    bool isComplete() const { return m_made == m_keys.size(); }

    // Keys for `contents` in order: each content itself, and a numbered one for a content listed again.
    static QStringList uniqueKeys(const QStringList& contents);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The rows a search shows, top to bottom (placed, though only those near the screen are shown
    // widgets), then the empty state when shown; kept until the next relayout().
    const QList<QWidget*>& shownWidgets() const;
    int heightAt(const QWidget* widget, int width) const;
    QRect onScreen() const; // the part of the stack inside its ancestors
    // Of the row in `shown` that holds the window's focus; -1: none does.
    qsizetype focusIndex(const QList<QWidget*>& shown) const;
    void watchAncestors();
    void relayout();
    void placeRows();
    bool isShown(const QString& key) const { return !m_shown || m_shown->contains(key); }
    bool showsAnyRow() const;
    void makeRows(qsizetype upTo);
    void updateEmptyState();

    int m_spacing;
    MakeRow m_makeRow;
    QStringList m_keys;
    QHash<QString, QWidget*> m_rows; // of m_keys' first m_made keys
    qsizetype m_made = 0;
    std::optional<QSet<QString>> m_shown;
    QWidget* m_emptyState = nullptr;
    QTimer m_batches;
    mutable QList<QWidget*> m_shownWidgets;
    mutable bool m_shownValid = false;
    mutable int m_measuredWidth = -1; // of m_measuredHeight; -1: to measure
    mutable int m_measuredHeight = 0;
    static constexpr int widthsKept = 4; // a layout asks at the stack's width, its size hint's and its minimum's
    struct Measured // at the last widths asked for
    {
        int width[widthsKept];
        int height[widthsKept];
        int last;
    };
    mutable QHash<const QWidget*, Measured> m_heights; // a row's own layout request drops its entry
    QMetaObject::Connection m_focusChanges;
    QList<QObject*> m_watched; // ancestors whose moves scroll the stack
};
