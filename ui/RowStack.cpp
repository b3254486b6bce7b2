#include "ui/RowStack.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>

#include <algorithm>
#include <cstdlib>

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
    m_focusChanges = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if ((old && isAncestorOf(old)) || (now && isAncestorOf(now)))
            placeRows(); // the row holding the focus stays shown, with its neighbours
    });
}

RowStack::~RowStack()
{
    disconnect(m_focusChanges); // the rows deleted after this may move the focus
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
        m_heights.remove(gone);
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
            row->hide(); // until placed near the screen
            row->installEventFilter(this);
            if (QLayout* layout = row->layout())
                layout->activate(); // so that a change of its size is posted to it, and heard
            m_rows.insert(key, row);
        }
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
        if (isShown(m_keys.at(i)))
            m_shownWidgets.append(m_rows.value(m_keys.at(i)));
    }
    if (m_emptyState && !m_emptyState->isHidden())
        m_shownWidgets.append(m_emptyState);
    m_shownValid = true;
    return m_shownWidgets;
}

int RowStack::heightAt(const QWidget* widget, int width) const
{
    if (widget == m_emptyState)
        return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    auto known = m_heights.find(widget);
    if (known == m_heights.end())
        known = m_heights.insert(widget, {{-1, -1, -1, -1}, {}, 0});
    Measured& measured = *known;
    for (int i = 0; i < widthsKept; ++i)
        if (measured.width[i] == width)
            return measured.height[i];
    measured.last = (measured.last + 1) % widthsKept;
    measured.width[measured.last] = width;
    measured.height[measured.last] =
        widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
    return measured.height[measured.last];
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

bool RowStack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        m_heights.remove(static_cast<QWidget*>(watched)); // a row's size changed
    else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_watched.contains(watched))
        placeRows(); // scrolled, or the view resized
    return QWidget::eventFilter(watched, event);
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
    watchAncestors();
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

void RowStack::watchAncestors()
{
    for (QWidget* ancestor = parentWidget(); ancestor && !m_watched.contains(ancestor); ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        m_watched.append(ancestor);
        if (ancestor->isWindow())
            break;
    }
}

QRect RowStack::onScreen() const
{
    QRect area = rect();
    QPoint offset;
    for (const QWidget* widget = this; !widget->isWindow() && widget->parentWidget(); widget = widget->parentWidget()) {
        offset += widget->pos();
        area &= widget->parentWidget()->rect().translated(-offset);
    }
    return area;
}

qsizetype RowStack::focusIndex(const QList<QWidget*>& shown) const
{
    QWidget* focus = window()->focusWidget();
    if (!focus || !isAncestorOf(focus))
        return -1;
    while (focus->parentWidget() != this)
        focus = focus->parentWidget();
    return shown.indexOf(focus);
}

void RowStack::placeRows()
{
    if (!isVisible() || width() == 0)
        return; // placed when shown and sized
    const QList<QWidget*> shown = shownWidgets(); // a copy: a row's resize may lead back here
    // A long list shows only its rows near the screen; a screen above and below is shown too, so that a
    // scroll step finds rows there.
    const bool all = shown.size() <= rowsAtOnce;
    const QRect screen = onScreen();
    const int top = screen.top() - screen.height();
    const int bottom = screen.bottom() + screen.height();
    const qsizetype focus = focusIndex(shown);
    int y = 0;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QWidget* widget = shown.at(i);
        const QRect place(0, y, width(), heightAt(widget, width()));
        if (widget->geometry() != place) // most rows stay where they are: a batch adds below them
            widget->setGeometry(place);
        y += place.height() + m_spacing;
        if (widget == m_emptyState)
            continue;
        const bool near = !screen.isEmpty() && place.bottom() >= top && place.top() <= bottom;
        const bool wanted = all || near || (focus >= 0 && std::abs(i - focus) <= 1);
        if (widget->isHidden() == wanted)
            widget->setVisible(wanted);
    }
    for (qsizetype i = 0; i < m_made; ++i) {
        QWidget* row = m_rows.value(m_keys.at(i));
        if (!isShown(m_keys.at(i)) && !row->isHidden())
            row->hide();
    }
}
