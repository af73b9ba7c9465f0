#pragma once

#include "library/MasonryLayout.h"
#include "library/CardShapeSource.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QTimer>
#include <vector>

// A virtualized masonry grid. Sits inside a Flickable (or anything that scrolls it) and is told
// which band of it is on screen; it keeps delegates only for the cards in and near that band and
// hands cards that scroll away to the ones that scroll in. Delegates declare the model's roles as
// required properties, plus `index`, `cellWidth`, `captionLines` (the lines of the card's title,
// which its caption must draw in the height placed for it) and `entering` (true for the cards of
// the first fill, which may play an entrance).
//
// Measuring a title is what placing a card costs: a new list measures and places only the cards
// down to the band on screen, and the rest a slice at a time while the window is idle (placed on
// demand should something ask for a card further down first). Widths are kept by title, so a list
// shown again in another order or filter measures nothing twice.
class MasonryView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QQmlComponent *delegate READ delegate WRITE setDelegate NOTIFY delegateChanged)
    Q_PROPERTY(QString aspectRole READ aspectRole WRITE setAspectRole NOTIFY layoutInputChanged)
    // The role that identifies a row across changes, so its card stays the same item.
    Q_PROPERTY(QString idRole READ idRole WRITE setIdRole NOTIFY layoutInputChanged)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY layoutInputChanged)
    // The caption's height with a title of one line.
    Q_PROPERTY(qreal captionHeight READ captionHeight WRITE setCaptionHeight NOTIFY layoutInputChanged)
    // The role holding each card's title as the caption writes it, in `captionFont`; a title wider
    // than the card takes two lines, `captionLineHeight` more. No role: every title one line.
    Q_PROPERTY(QString captionRole READ captionRole WRITE setCaptionRole NOTIFY layoutInputChanged)
    Q_PROPERTY(QFont captionFont READ captionFont WRITE setCaptionFont NOTIFY layoutInputChanged)
    Q_PROPERTY(qreal captionLineHeight READ captionLineHeight WRITE setCaptionLineHeight NOTIFY layoutInputChanged)
    Q_PROPERTY(qreal viewportY READ viewportY WRITE setViewportY NOTIFY viewportChanged)
    Q_PROPERTY(qreal viewportHeight READ viewportHeight WRITE setViewportHeight NOTIFY viewportChanged)
    // How far beyond the band cards are kept ready, in pixels, above and below.
    Q_PROPERTY(qreal cacheBuffer READ cacheBuffer WRITE setCacheBuffer NOTIFY viewportChanged)

    // output
    Q_PROPERTY(int columns READ columns NOTIFY layoutChanged)
    Q_PROPERTY(qreal cellWidth READ cellWidth NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(int liveCount READ liveCount NOTIFY statsChanged)
    Q_PROPERTY(int createdCount READ createdCount NOTIFY statsChanged)

public:
    explicit MasonryView(QQuickItem *parent = nullptr);
    ~MasonryView() override;

    [[nodiscard]] QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    [[nodiscard]] QQmlComponent *delegate() const { return m_delegate; }
    void setDelegate(QQmlComponent *delegate);
    [[nodiscard]] QString aspectRole() const { return m_aspectRole; }
    void setAspectRole(const QString &role);
    [[nodiscard]] QString idRole() const { return m_idRole; }
    void setIdRole(const QString &role);
    [[nodiscard]] qreal spacing() const { return m_spacing; }
    void setSpacing(qreal spacing);
    [[nodiscard]] qreal captionHeight() const { return m_captionHeight; }
    void setCaptionHeight(qreal height);
    [[nodiscard]] QString captionRole() const { return m_captionRole; }
    void setCaptionRole(const QString &role);
    [[nodiscard]] QFont captionFont() const { return m_captionFont; }
    void setCaptionFont(const QFont &font);
    [[nodiscard]] qreal captionLineHeight() const { return m_captionLineHeight; }
    void setCaptionLineHeight(qreal height);
    [[nodiscard]] qreal viewportY() const { return m_viewportY; }
    void setViewportY(qreal y);
    [[nodiscard]] qreal viewportHeight() const { return m_viewportHeight; }
    void setViewportHeight(qreal height);
    [[nodiscard]] qreal cacheBuffer() const { return m_cacheBuffer; }
    void setCacheBuffer(qreal buffer);

    [[nodiscard]] int columns() const { return m_layout.columns(); }
    [[nodiscard]] qreal cellWidth() const { return m_layout.cellWidth(); }
    [[nodiscard]] qreal contentHeight() const { return m_layout.contentHeight(); }
    [[nodiscard]] int liveCount() const { return int(m_live.size()); }
    [[nodiscard]] int createdCount() const { return m_created; }

    // The delegate showing a row, when it is live.
    Q_INVOKABLE [[nodiscard]] QQuickItem *itemAt(int row) const { return m_dealAgain ? nullptr : m_live.value(row); }
    // Where a row's card is, in this item's coordinates.
    Q_INVOKABLE [[nodiscard]] QRectF cellRect(int row) const;
    // The card beside a row's in the next column to the left (`step` -1) or right (+1); -1 when
    // there is none.
    Q_INVOKABLE [[nodiscard]] int beside(int row, int step) const;
    // The first row whose card starts at `y` or below (cards start no higher than those before
    // them); the row count when there is none.
    Q_INVOKABLE [[nodiscard]] int firstRowFrom(qreal y) const;
    // Whether every card is placed (the grid's height is exact).
    [[nodiscard]] bool placedAll() const { return !m_layoutDirty && m_layout.complete(); }

Q_SIGNALS:
    void modelChanged();
    void delegateChanged();
    void layoutInputChanged();
    void viewportChanged();
    void layoutChanged();
    void statsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    void componentComplete() override;

private:
    void invalidateLayout();
    // Cards from this row on must be placed again (the rows before it stand as they were).
    void invalidateFrom(int row);
    void rowsInserted(const QModelIndex &parent, int first, int last);
    void rowsRemoved(const QModelIndex &parent, int first, int last);
    void rowsMoved(const QModelIndex &parent, int first, int last, const QModelIndex &destination, int row);
    // Moves the live cards' rows by `delta` from `first` on, after rows came or went before them.
    void shiftLive(int first, int delta);
    [[nodiscard]] double aspectAt(int row) const;
    // The width of a row's title on one line, in the caption's font.
    [[nodiscard]] double titleWidthAt(int row) const;
    [[nodiscard]] MasonryLayout::Caption caption() const;
    void relayout();
    // Brings the places up to date now when they wait for the next polish.
    void settle() const;
    // Places the cards from `from` on, measuring titles as it goes, until every column reaches
    // below `bottom` and at least `rows` cards are placed; beyond that, as far as titles are known.
    void placeUntil(size_t from, double bottom, size_t rows = 0);
    [[nodiscard]] double bandBottom() const;
    // Places the cards through `row` (or through `y`) now, when they wait for a slice.
    void placeThrough(int row, double y = -1);
    // One slice of the cards that wait, while the window is idle.
    void placeMore();
    void placed();
    void fill();
    [[nodiscard]] QQuickItem *take(int row);
    void release(QQuickItem *item);
    void assign(QQuickItem *item, int row, const QVector<int> &roles = {});
    void findRoles();
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void clearItems();

    QPointer<QAbstractItemModel> m_model;
    QPointer<QQmlComponent> m_delegate;
    QString m_aspectRole = QStringLiteral("aspect");
    qreal m_spacing = 16;
    qreal m_captionHeight = 0;
    QString m_captionRole;
    QFont m_captionFont;
    qreal m_captionLineHeight = 0;
    qreal m_viewportY = 0;
    qreal m_viewportHeight = 0;
    qreal m_cacheBuffer = 320;

    MasonryLayout m_layout;
    // Every row's aspect, read once when the row arrives or changes, so placing again reads no data.
    std::vector<double> m_aspects;
    // Every row's title width, kept like the aspects; below 0 while not measured yet.
    std::vector<double> m_titleWidths;
    // Title widths by title, in the caption's font.
    mutable QHash<QString, double> m_widthCache;
    QTimer m_more;
    bool m_layoutDirty = true;
    // Whether only the rows from m_dirtyFrom on need placing (m_aspects is current).
    bool m_partial = false;
    int m_dirtyFrom = 0;
    // The places were made anew before the next polish: until it deals the cards again, a live
    // card's row may not be the one it shows.
    bool m_dealAgain = false;
    bool m_entering = true;
    int m_created = 0;
    int m_aspectRoleId = -1;
    int m_captionRoleId = -1;
    // The model's own aspects, when it has them for the aspect role.
    const CardShapeSource *m_direct = nullptr;
    QString m_idRole = QStringLiteral("videoId");
    int m_idRoleId = -1;
    // The model roles the delegate declares, with their names.
    QList<std::pair<int, QByteArray>> m_roles;
    bool m_rolesKnown = false;

    QHash<int, QQuickItem *> m_live;
    std::vector<QQuickItem *> m_pool;
    // The row id each pooled or live item last showed, so a card comes back to the same item.
    QHash<QQuickItem *, QVariant> m_lastId;
    QList<QMetaObject::Connection> m_modelConnections;
};
