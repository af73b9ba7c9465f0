#pragma once

#include "folders/CollectionRef.h"
#include "KeyedListModel.h"

#include <QVariantList>
#include <QtQml/qqml.h>

// One list of the folders overview (its rows, or its category tiles): each entry a collection
// with its glyph, title, subtitle and the first few of its videos. Given a new list, it tells
// the views only what differs: entries that went, came or moved, and the ones whose texts or
// pictures changed.
class OverviewList : public KeyedListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by OverviewModel")

    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    struct Entry
    {
        CollectionRef ref;
        QString icon;
        QString title;
        QString subtitle;
        // What the mosaic draws of each of the first videos: { thumbnail, sourceIcon, music,
        // letterboxed }.
        QVariantList sample;
        // A category key the program cannot show (no title, no glyph): an empty cell.
        bool blank = false;

        [[nodiscard]] bool samePlace(const Entry &other) const { return ref == other.ref; }
        [[nodiscard]] bool operator==(const Entry &other) const = default;
    };

    enum Roles { RefRole = Qt::UserRole + 1, IconRole, TitleRole, SubtitleRole, SampleRole, BlankRole, FolderIdRole };

    using KeyedListModel::KeyedListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_entries.size()); }
    [[nodiscard]] const QList<Entry> &entries() const { return m_entries; }
    void apply(const QList<Entry> &entries);

Q_SIGNALS:
    void countChanged();

private:
    QList<Entry> m_entries;
};
