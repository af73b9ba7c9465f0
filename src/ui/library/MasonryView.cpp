#include "library/MasonryView.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QQmlContext>
#include <QQmlEngine>

namespace {

// Titles measured at a time while placing down to a band.
constexpr size_t kMeasureStep = 48;
// How long one idle slice may measure, and the pause after it: the frame that shows a new list
// comes before the first slice, and later frames are never held up by slices back to back.
constexpr qint64 kSliceMs = 4;
constexpr int kSlicePauseMs = 10;
// Beyond this many kept widths the cache starts over (titles of other lists pile up otherwise).
constexpr qsizetype kMaxWidths = 1 << 18;
// A change of more titles than this measures them as they are placed again, not at once.
constexpr int kMeasureNow = 64;

} // namespace

MasonryView::MasonryView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
    m_more.setSingleShot(true);
    m_more.setInterval(kSlicePauseMs);
    connect(&m_more, &QTimer::timeout, this, &MasonryView::placeMore);
}

MasonryView::~MasonryView() { clearItems(); }

void MasonryView::clearItems()
{
    for (QQuickItem *item : std::as_const(m_live))
        delete item;
    for (QQuickItem *item : m_pool)
        delete item;
    m_live.clear();
    m_pool.clear();
    m_lastId.clear();
    m_dealAgain = false;
}

void MasonryView::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    for (const auto &c : std::as_const(m_modelConnections))
        disconnect(c);
    m_modelConnections.clear();
    m_model = model;
    m_rolesKnown = false;
    m_direct = nullptr;
    if (model) {
        const auto reset = [this] {
            m_entering = m_live.isEmpty();
            invalidateLayout();
        };
        m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this, reset)
                           << connect(model, &QAbstractItemModel::rowsInserted, this, &MasonryView::rowsInserted)
                           << connect(model, &QAbstractItemModel::rowsRemoved, this, &MasonryView::rowsRemoved)
                           << connect(model, &QAbstractItemModel::rowsMoved, this, &MasonryView::rowsMoved)
                           << connect(model, &QAbstractItemModel::layoutChanged, this, reset)
                           << connect(model, &QAbstractItemModel::dataChanged, this, &MasonryView::dataChanged);
    }
    m_entering = true;
    Q_EMIT modelChanged();
    invalidateLayout();
}

void MasonryView::setDelegate(QQmlComponent *delegate)
{
    if (delegate == m_delegate)
        return;
    clearItems();
    m_delegate = delegate;
    m_rolesKnown = false;
    m_entering = true;
    Q_EMIT delegateChanged();
    invalidateLayout();
}

void MasonryView::setAspectRole(const QString &role)
{
    if (role == m_aspectRole)
        return;
    m_aspectRole = role;
    m_rolesKnown = false;
    Q_EMIT layoutInputChanged();
    invalidateLayout();
}

void MasonryView::setIdRole(const QString &role)
{
    if (role == m_idRole)
        return;
    m_idRole = role;
    m_rolesKnown = false;
    Q_EMIT layoutInputChanged();
    invalidateLayout();
}

void MasonryView::setSpacing(qreal spacing)
{
    if (qFuzzyCompare(spacing, m_spacing))
        return;
    m_spacing = spacing;
    Q_EMIT layoutInputChanged();
    invalidateLayout();
}

void MasonryView::setCaptionHeight(qreal height)
{
    if (qFuzzyCompare(height, m_captionHeight))
        return;
    m_captionHeight = height;
    Q_EMIT layoutInputChanged();
    invalidateLayout();
}

void MasonryView::setCaptionRole(const QString &role)
{
    if (role == m_captionRole)
        return;
    m_captionRole = role;
    m_rolesKnown = false;
    Q_EMIT layoutInputChanged();
    invalidateLayout();
}

void MasonryView::setCaptionFont(const QFont &font)
{
    if (font == m_captionFont)
        return;
    m_captionFont = font;
    m_widthCache.clear();
    Q_EMIT layoutInputChanged();
    invalidateLayout();
}

void MasonryView::setCaptionLineHeight(qreal height)
{
    if (qFuzzyCompare(height, m_captionLineHeight))
        return;
    m_captionLineHeight = height;
    Q_EMIT layoutInputChanged();
    invalidateLayout();
}

void MasonryView::setViewportY(qreal y)
{
    if (qFuzzyCompare(y, m_viewportY))
        return;
    m_viewportY = y;
    Q_EMIT viewportChanged();
    polish();
}

void MasonryView::setViewportHeight(qreal height)
{
    if (qFuzzyCompare(height, m_viewportHeight))
        return;
    m_viewportHeight = height;
    Q_EMIT viewportChanged();
    polish();
}

void MasonryView::setCacheBuffer(qreal buffer)
{
    if (qFuzzyCompare(buffer, m_cacheBuffer))
        return;
    m_cacheBuffer = buffer;
    Q_EMIT viewportChanged();
    polish();
}

QRectF MasonryView::cellRect(int row) const
{
    settle();
    const_cast<MasonryView *>(this)->placeThrough(row);
    return row >= 0 && row < m_layout.count() ? m_layout.rect(row) : QRectF();
}

int MasonryView::beside(int row, int step) const
{
    settle();
    if (m_layoutDirty || row < 0 || row >= int(m_aspects.size()))
        return -1;
    // Every column has a card reaching past the middle once the columns all reach below it.
    const_cast<MasonryView *>(this)->placeThrough(row);
    if (row < m_layout.count())
        const_cast<MasonryView *>(this)->placeThrough(row, m_layout.rect(row).center().y());
    return m_layout.beside(row, step);
}

int MasonryView::firstRowFrom(qreal y) const
{
    settle();
    if (m_layoutDirty)
        return 0;
    const_cast<MasonryView *>(this)->placeThrough(-1, y);
    int low = 0;
    int high = m_layout.count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_layout.rect(mid).y() < y)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void MasonryView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (!qFuzzyCompare(newGeometry.width(), oldGeometry.width()))
        invalidateLayout();
}

void MasonryView::componentComplete()
{
    QQuickItem::componentComplete();
    invalidateLayout();
}

void MasonryView::invalidateLayout()
{
    m_layoutDirty = true;
    m_partial = false;
    polish();
}

void MasonryView::invalidateFrom(int row)
{
    if (!m_layoutDirty) {
        m_layoutDirty = true;
        m_partial = true;
        m_dirtyFrom = row;
    } else if (m_partial) {
        m_dirtyFrom = std::min(m_dirtyFrom, row);
    }
    polish();
}

double MasonryView::aspectAt(int row) const
{
    if (m_direct)
        return m_direct->rowAspect(row);
    return m_aspectRoleId >= 0 ? m_model->index(row, 0).data(m_aspectRoleId).toDouble() : 16.0 / 9.0;
}

double MasonryView::titleWidthAt(int row) const
{
    if (m_captionRoleId < 0)
        return 0;
    const QString title = m_model->index(row, 0).data(m_captionRoleId).toString();
    if (const auto it = m_widthCache.constFind(title); it != m_widthCache.cend())
        return it.value();
    if (m_widthCache.size() >= kMaxWidths)
        m_widthCache.clear();
    // Measured as the caption's text lays it out, so a title wraps here exactly when it wraps there.
    const double width = QFontMetricsF(m_captionFont).horizontalAdvance(title);
    m_widthCache.insert(title, width);
    return width;
}

MasonryLayout::Caption MasonryView::caption() const
{
    return {m_captionHeight, m_captionRoleId >= 0 ? m_captionLineHeight : 0, m_titleWidths};
}

void MasonryView::shiftLive(int first, int delta)
{
    QHash<int, QQuickItem *> moved;
    moved.reserve(m_live.size());
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        if (it.key() < first) {
            moved.insert(it.key(), it.value());
            continue;
        }
        // The card shows the same row under its new number at once; fill() moves it later.
        moved.insert(it.key() + delta, it.value());
        if (it.value()->property("index").isValid())
            it.value()->setProperty("index", it.key() + delta);
    }
    m_live = std::move(moved);
}

void MasonryView::rowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Aspects are only current while no full placing is pending (which reads them all anyway).
    if (m_layoutDirty && !m_partial) {
        invalidateLayout();
        return;
    }
    if (!m_rolesKnown)
        findRoles();
    std::vector<double> added;
    added.reserve(size_t(last - first + 1));
    for (int row = first; row <= last; ++row)
        added.push_back(aspectAt(row));
    m_aspects.insert(m_aspects.begin() + first, added.begin(), added.end());
    // Their titles are measured as they are placed.
    m_titleWidths.insert(m_titleWidths.begin() + first, size_t(last - first + 1), m_captionRoleId >= 0 ? -1.0 : 0.0);
    shiftLive(first, last - first + 1);
    invalidateFrom(first);
}

void MasonryView::rowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    if (m_layoutDirty && !m_partial) {
        invalidateLayout();
        return;
    }
    for (int row = first; row <= last; ++row)
        if (QQuickItem *item = m_live.take(row))
            release(item);
    m_aspects.erase(m_aspects.begin() + first, m_aspects.begin() + last + 1);
    m_titleWidths.erase(m_titleWidths.begin() + first, m_titleWidths.begin() + last + 1);
    shiftLive(last + 1, -(last - first + 1));
    invalidateFrom(first);
}

void MasonryView::rowsMoved(const QModelIndex &parent, int first, int last, const QModelIndex &destination, int row)
{
    if (parent.isValid() || destination.isValid())
        return;
    if (m_layoutDirty && !m_partial) {
        invalidateLayout();
        return;
    }
    // A video that moved in the order (a new title under the title order): the rows between its
    // old and new place shift by the block, and are placed again from the first of them.
    const int n = last - first + 1;
    const int to = row > first ? row - n : row;
    const auto move = [&](std::vector<double> &values) {
        std::vector<double> moved(values.begin() + first, values.begin() + last + 1);
        values.erase(values.begin() + first, values.begin() + last + 1);
        values.insert(values.begin() + to, moved.begin(), moved.end());
    };
    move(m_aspects);
    move(m_titleWidths);
    const auto after = [&](int r) {
        if (r >= first && r <= last)
            return r - first + to;
        const int without = r > last ? r - n : r;
        return without >= to ? without + n : without;
    };
    QHash<int, QQuickItem *> live;
    live.reserve(m_live.size());
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        const int now = after(it.key());
        live.insert(now, it.value());
        if (now != it.key() && it.value()->property("index").isValid())
            it.value()->setProperty("index", now);
    }
    m_live = std::move(live);
    invalidateFrom(std::min(first, to));
}

void MasonryView::findRoles()
{
    m_roles.clear();
    m_aspectRoleId = -1;
    m_idRoleId = -1;
    m_captionRoleId = -1;
    m_direct = nullptr;
    if (!m_model)
        return;
    const auto names = m_model->roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        m_roles.append({it.key(), it.value()});
        if (QString::fromUtf8(it.value()) == m_aspectRole)
            m_aspectRoleId = it.key();
        if (QString::fromUtf8(it.value()) == m_idRole)
            m_idRoleId = it.key();
        if (!m_captionRole.isEmpty() && QString::fromUtf8(it.value()) == m_captionRole)
            m_captionRoleId = it.key();
    }
    const auto *direct = dynamic_cast<const CardShapeSource *>(m_model.data());
    if (direct && m_aspectRoleId >= 0 && direct->aspectRoleId() == m_aspectRoleId)
        m_direct = direct;
    m_rolesKnown = true;
}

void MasonryView::relayout()
{
    if (!m_rolesKnown)
        findRoles();
    const bool partial = m_partial;
    if (!partial) {
        const int rows = m_model ? m_model->rowCount() : 0;
        m_aspects.resize(size_t(rows));
        for (int r = 0; r < rows; ++r)
            m_aspects[size_t(r)] = aspectAt(r);
        m_titleWidths.assign(size_t(rows), m_captionRoleId >= 0 ? -1.0 : 0.0);
    }
    m_layoutDirty = false;
    m_partial = false;
    placeUntil(partial ? size_t(m_dirtyFrom) : 0, bandBottom());
    placed();

    // Unless only some rows moved (the live cards still show their rows, and fill() moves them to
    // their new places), every live card may now show another row: the next polish takes them all
    // back and hands them out again.
    if (!partial)
        m_dealAgain = true;
}

void MasonryView::settle() const
{
    // Places at once what the next frame would, so a question about the places (a key press that
    // comes between a change of width and that frame) is answered from the new ones, not the old.
    if (m_layoutDirty && m_model && width() > 0)
        const_cast<MasonryView *>(this)->relayout();
}

double MasonryView::bandBottom() const
{
    return m_viewportY + (m_viewportHeight > 0 ? m_viewportHeight : height()) + m_cacheBuffer;
}

void MasonryView::placeUntil(size_t from, double bottom, size_t rows)
{
    const size_t total = m_aspects.size();
    size_t at = from;
    for (bool first = true;; first = false) {
        size_t to = at;
        while (to < total && m_titleWidths[to] >= 0)
            ++to;
        // The first call places again from `from` even when it measures nothing: what was placed
        // after it is out of date.
        if (first || to > at)
            m_layout.placeFrom(m_aspects, at, width(), m_spacing, caption(), to);
        at = size_t(m_layout.count());
        if (at >= total || (m_layout.reach() > bottom && at >= rows))
            break;
        const size_t end = std::min(total, at + std::max(kMeasureStep, rows > at ? rows - at : 0));
        for (size_t r = at; r < end; ++r)
            if (m_titleWidths[r] < 0)
                m_titleWidths[r] = titleWidthAt(int(r));
    }
}

void MasonryView::placed()
{
    setImplicitHeight(m_layout.contentHeight());
    Q_EMIT layoutChanged();
    if (m_layout.complete())
        m_more.stop();
    else if (!m_more.isActive())
        m_more.start();
}

void MasonryView::placeThrough(int row, double y)
{
    if (m_layoutDirty || m_layout.complete() || !m_model || width() <= 0)
        return;
    if (row < m_layout.count() && (y < 0 || m_layout.reach() > y))
        return;
    placeUntil(size_t(m_layout.count()), y, size_t(row + 1));
    placed();
}

void MasonryView::placeMore()
{
    if (m_layoutDirty || m_layout.complete() || !m_model || width() <= 0)
        return;
    const size_t total = m_aspects.size();
    const size_t at = size_t(m_layout.count());
    size_t to = at;
    QElapsedTimer clock;
    clock.start();
    while (to < total && clock.elapsed() < kSliceMs) {
        const size_t end = std::min(total, to + kMeasureStep);
        for (; to < end; ++to)
            if (m_titleWidths[to] < 0)
                m_titleWidths[to] = titleWidthAt(int(to));
    }
    while (to < total && m_titleWidths[to] >= 0)
        ++to;
    m_layout.placeFrom(m_aspects, at, width(), m_spacing, caption(), to);
    // The estimated height stands until the last slice: telling each slice's estimate would have
    // the bindings on it run again every few milliseconds.
    if (m_layout.complete())
        placed();
    else
        m_more.start();
}

void MasonryView::updatePolish()
{
    if (!m_delegate || !m_model || width() <= 0) {
        if (m_layoutDirty && m_model && width() > 0)
            relayout();
        return;
    }
    if (m_layoutDirty)
        relayout();
    else if (!m_layout.complete() && m_layout.reach() <= bandBottom()) {
        // Scrolled down to cards that wait for a slice.
        placeUntil(size_t(m_layout.count()), bandBottom());
        placed();
    }
    if (m_dealAgain) {
        // Each card goes preferably to the row that shows its video.
        for (QQuickItem *item : std::as_const(m_live))
            release(item);
        m_live.clear();
        m_dealAgain = false;
    }
    fill();
    m_entering = false;
}

void MasonryView::fill()
{
    const double top = m_viewportY - m_cacheBuffer;
    const double bottom = m_viewportY + (m_viewportHeight > 0 ? m_viewportHeight : height()) + m_cacheBuffer;
    const std::vector<int> rows = m_layout.visible(top, bottom);

    QHash<int, QQuickItem *> keep;
    keep.reserve(qsizetype(rows.size()));
    for (int row : rows)
        if (QQuickItem *item = m_live.take(row))
            keep.insert(row, item);
    for (QQuickItem *item : std::as_const(m_live))
        release(item);
    m_live = std::move(keep);

    for (int row : rows) {
        QQuickItem *item = m_live.value(row);
        if (!item) {
            item = take(row);
            if (!item)
                continue;
            m_live.insert(row, item);
        }
        const QRectF r = m_layout.rect(row);
        // The lines first: the caption is drawn for them in the height the card is given.
        if (item->metaObject()->indexOfProperty("captionLines") >= 0
            && item->property("captionLines").toInt() != m_layout.lines(row))
            item->setProperty("captionLines", m_layout.lines(row));
        item->setPosition(r.topLeft());
        item->setSize(r.size());
    }
    Q_EMIT statsChanged();
}

void MasonryView::release(QQuickItem *item)
{
    item->setVisible(false);
    m_pool.push_back(item);
}

QQuickItem *MasonryView::take(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // The item that showed this very row before keeps its state (a running animation, a picture).
    const QVariant id = m_idRoleId >= 0 ? index.data(m_idRoleId) : QVariant(row);
    auto it = std::find_if(m_pool.begin(), m_pool.end(), [&](QQuickItem *item) { return m_lastId.value(item) == id; });
    if (it == m_pool.end() && !m_pool.empty())
        it = m_pool.end() - 1;
    if (it != m_pool.end()) {
        QQuickItem *item = *it;
        m_pool.erase(it);
        assign(item, row);
        item->setVisible(true);
        return item;
    }

    QQmlContext *context = m_delegate->creationContext();
    if (!context)
        context = qmlContext(this);
    if (!context && m_delegate->engine())
        context = m_delegate->engine()->rootContext();
    if (!context)
        return nullptr;
    QObject *object = m_delegate->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        if (m_delegate->isError())
            qWarning().noquote() << m_delegate->errorString();
        delete object;
        return nullptr;
    }
    QVariantMap initial;
    const QMetaObject *meta = item->metaObject();
    for (const auto &[role, name] : std::as_const(m_roles))
        if (meta->indexOfProperty(name.constData()) >= 0)
            initial.insert(QString::fromUtf8(name), index.data(role));
    if (meta->indexOfProperty("index") >= 0)
        initial.insert(QStringLiteral("index"), row);
    if (meta->indexOfProperty("cellWidth") >= 0)
        initial.insert(QStringLiteral("cellWidth"), m_layout.cellWidth());
    if (meta->indexOfProperty("entering") >= 0)
        initial.insert(QStringLiteral("entering"), m_entering);
    if (meta->indexOfProperty("captionLines") >= 0)
        initial.insert(QStringLiteral("captionLines"), m_layout.lines(row));
    m_delegate->setInitialProperties(item, initial);
    item->setParentItem(this);
    m_delegate->completeCreate();
    m_lastId.insert(item, id);
    ++m_created;
    return item;
}

void MasonryView::assign(QQuickItem *item, int row, const QVector<int> &roles)
{
    const QModelIndex index = m_model->index(row, 0);
    const QMetaObject *meta = item->metaObject();
    for (const auto &[role, name] : std::as_const(m_roles)) {
        if (!roles.isEmpty() && !roles.contains(role))
            continue;
        if (meta->indexOfProperty(name.constData()) >= 0)
            item->setProperty(name.constData(), index.data(role));
    }
    if (roles.isEmpty()) {
        if (meta->indexOfProperty("index") >= 0)
            item->setProperty("index", row);
        if (meta->indexOfProperty("cellWidth") >= 0)
            item->setProperty("cellWidth", m_layout.cellWidth());
        m_lastId.insert(item, m_idRoleId >= 0 ? index.data(m_idRoleId) : QVariant(row));
    }
}

void MasonryView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    const bool shape = roles.isEmpty() || roles.contains(m_aspectRoleId);
    const bool title = m_captionRoleId >= 0 && (roles.isEmpty() || roles.contains(m_captionRoleId));
    if (shape || title) {
        if (m_layoutDirty && !m_partial) {
            invalidateLayout();
        } else {
            // Only a card whose shape or title width really changed moves the cards after it. Many
            // titles at once (another language) are measured again as they are placed.
            const bool measureNow = bottomRight.row() - topLeft.row() < kMeasureNow;
            for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                const double aspect = shape ? aspectAt(row) : m_aspects[size_t(row)];
                const double titleWidth = !title ? m_titleWidths[size_t(row)]
                    : measureNow && row < m_layout.count() ? titleWidthAt(row)
                                                           : -1;
                if (aspect != m_aspects[size_t(row)] || titleWidth != m_titleWidths[size_t(row)]) {
                    m_aspects[size_t(row)] = aspect;
                    m_titleWidths[size_t(row)] = titleWidth;
                    if (row < m_layout.count())
                        invalidateFrom(row);
                }
            }
        }
    }
    for (auto it = m_live.begin(); it != m_live.end(); ++it)
        if (it.key() >= topLeft.row() && it.key() <= bottomRight.row())
            assign(it.value(), it.key(), roles);
}
