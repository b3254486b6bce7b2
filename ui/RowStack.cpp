#include "ui/RowStack.h"

#include <QEvent>

#include <algorithm>

RowStack::RowStack(int spacing, MakeRow makeRow, QWidget* parent)
    : QWidget(parent)
    , m_spacing(spacing)
    , m_makeRow(std::move(makeRow))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_batches.setInterval(0);
    connect(&m_batches, &QTimer::timeout, this, [this] { makeRows(m_made + rowsPerBatch); });
}

void RowStack::setKeys(const QStringList& keys)
{
    QHash<QString, QWidget*> kept;
    const qsizetype made = std::min(keys.size(), std::max<qsizetype>(m_made, rowsAtOnce));
    for (qsizetype i = 0; i < made; ++i) {
        if (QWidget* row = m_rows.take(keys.at(i)))
            kept.insert(keys.at(i), row);
    }
    for (QWidget* gone : std::as_const(m_rows)) {
        gone->hide();
        gone->deleteLater(); // the click that asked for the change may come from inside it
    }
    m_rows = std::move(kept);
    m_keys = keys;
    m_made = 0;
    makeRows(made);
}

void RowStack::makeRows(qsizetype upTo)
{
    upTo = std::min(upTo, m_keys.size());
    for (qsizetype i = m_made; i < upTo; ++i) {
        const QString& key = m_keys.at(i);
        QWidget* row = m_rows.value(key);
        if (!row) {
            row = m_makeRow(key, this);
            m_rows.insert(key, row);
        }
        if (row->isHidden() == isShown(key))
            row->setVisible(isShown(key));
    }
    m_made = upTo;
    relayout();
    if (isComplete())
        m_batches.stop();
    else
        m_batches.start();
    updateEmptyState();
}

void RowStack::setShown(std::optional<QSet<QString>> shown)
{
    m_shown = std::move(shown);
    for (qsizetype i = 0; i < m_made; ++i) {
        QWidget* row = m_rows.value(m_keys.at(i));
        const bool visible = isShown(m_keys.at(i));
        if (row->isHidden() == visible)
            row->setVisible(visible);
    }
    updateEmptyState();
    relayout();
}

void RowStack::setEmptyState(QWidget* emptyState)
{
    delete m_emptyState;
    m_emptyState = emptyState;
    emptyState->setParent(this);
    updateEmptyState();
    relayout();
}

QList<QWidget*> RowStack::rows() const
{
    QList<QWidget*> made;
    for (qsizetype i = 0; i < m_made; ++i)
        made.append(m_rows.value(m_keys.at(i)));
    return made;
}

bool RowStack::showsAnyRow() const
{
    if (!m_shown)
        return !m_keys.isEmpty();
    return std::any_of(m_keys.cbegin(), m_keys.cend(), [this](const QString& key) { return m_shown->contains(key); });
}

void RowStack::updateEmptyState()
{
    if (m_emptyState)
        m_emptyState->setVisible(!showsAnyRow());
}

QStringList RowStack::uniqueKeys(const QStringList& contents)
{
    QStringList keys;
    keys.reserve(contents.size());
    QHash<QString, int> seen;
    for (const QString& content : contents) {
        const int earlier = seen[content]++;
        keys.append(earlier == 0 ? content : content + QChar(0) + QString::number(earlier));
    }
    return keys;
}

const QList<QWidget*>& RowStack::shownWidgets() const
{
    if (m_shownValid)
        return m_shownWidgets;
    m_shownWidgets.clear();
    for (qsizetype i = 0; i < m_made; ++i) {
        QWidget* row = m_rows.value(m_keys.at(i));
        if (!row->isHidden())
            m_shownWidgets.append(row);
    }
    if (m_emptyState && !m_emptyState->isHidden())
        m_shownWidgets.append(m_emptyState);
    m_shownValid = true;
    return m_shownWidgets;
}

int RowStack::heightAt(const QWidget* widget, int width)
{
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

int RowStack::heightForWidth(int width) const
{
    if (width != m_measuredWidth) {
        const QList<QWidget*>& shown = shownWidgets();
        int height = 0;
        for (const QWidget* widget : shown)
            height += heightAt(widget, width);
        m_measuredHeight = height + m_spacing * int(std::max<qsizetype>(0, shown.size() - 1));
        m_measuredWidth = width;
    }
    return m_measuredHeight;
}

QSize RowStack::sizeHint() const
{
    // As wide as the first screen's rows would like: measuring every row of a long list is what the
    // batches avoid.
    int width = 0;
    const QList<QWidget*>& shown = shownWidgets();
    for (qsizetype i = 0; i < std::min<qsizetype>(shown.size(), rowsAtOnce); ++i)
        width = std::max(width, shown.at(i)->sizeHint().width());
    return {width, heightForWidth(width)};
}

QSize RowStack::minimumSizeHint() const
{
    int width = 0;
    const QList<QWidget*>& shown = shownWidgets();
    for (qsizetype i = 0; i < std::min<qsizetype>(shown.size(), rowsAtOnce); ++i)
        width = std::max(width, shown.at(i)->minimumSizeHint().width());
    return {width, 0};
}

bool RowStack::event(QEvent* event)
{
    // A row's size changed: without a layout of its own, the stack hears it as a layout request.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void RowStack::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeRows();
}

void RowStack::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout(); // rows changed size unheard while hidden
}

void RowStack::relayout()
{
    m_shownValid = false;
    m_measuredWidth = -1;
    updateGeometry();
    placeRows();
    update();
}

void RowStack::placeRows()
{
    if (!isVisible() || width() == 0)
        return; // placed when shown and sized
    int y = 0;
    const QList<QWidget*> shown = shownWidgets(); // a copy: a row's resize may lead back here
    for (QWidget* widget : shown) {
        const QRect place(0, y, width(), heightAt(widget, width()));
        if (widget->geometry() != place) // most rows stay where they are: a batch adds below them
            widget->setGeometry(place);
        y += place.height() + m_spacing;
    }
}
