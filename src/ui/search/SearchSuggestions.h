#pragma once

#include "app/Nav.h"
#include "data/Library.h"
#include "data/Prefs.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqml.h>

// What the search screen offers before anything is typed: whether there is anything to search at
// all, the first categories in the library's order and the most used tags. Counted only while
// shown (`active`): a change of the library while hidden just marks the answer stale, and changes
// while shown are counted once after they settle.
class SearchSuggestions : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(Library *library READ library WRITE setLibrary NOTIFY inputChanged)
    Q_PROPERTY(Prefs *prefs READ prefs WRITE setPrefs NOTIFY inputChanged)
    Q_PROPERTY(Nav *nav READ nav WRITE setNav NOTIFY inputChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

    // output
    Q_PROPERTY(bool libraryEmpty READ libraryEmpty NOTIFY libraryEmptyChanged)
    // Each {key, title, icon}: the first categories of the library's order, hidden ones left out.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
    // The most used tags, most used first.
    Q_PROPERTY(QStringList tags READ tags NOTIFY tagsChanged)

public:
    static constexpr int categoryLimit = 10;
    static constexpr int tagLimit = 12;

    explicit SearchSuggestions(QObject *parent = nullptr);

    [[nodiscard]] Library *library() const { return m_library; }
    void setLibrary(Library *library);
    [[nodiscard]] Prefs *prefs() const { return m_prefs; }
    void setPrefs(Prefs *prefs);
    [[nodiscard]] Nav *nav() const { return m_nav; }
    void setNav(Nav *nav);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);

    [[nodiscard]] bool libraryEmpty() const { return m_libraryEmpty; }
    [[nodiscard]] QVariantList categories() const { return m_categories; }
    [[nodiscard]] QStringList tags() const { return m_tags; }

    // The `limit` tags most videos carry, each counted once per video; most used first, equal
    // counts in alphabetical order.
    [[nodiscard]] static QStringList topTags(const Library &library, int limit);

    // A category chip: the library, filtered by that category.
    Q_INVOKABLE void pickCategory(const QString &key);

    // Counts now whatever is stale (tests; the screen waits for the changes to settle).
    void refresh();

Q_SIGNALS:
    void inputChanged();
    void activeChanged();
    void libraryEmptyChanged();
    void categoriesChanged();
    void tagsChanged();

private:
    void connectInputs();
    void stale(bool tags);
    void updateEmpty();

    QPointer<Library> m_library;
    QPointer<Prefs> m_prefs;
    QPointer<Nav> m_nav;
    bool m_active = false;
    bool m_libraryEmpty = true;
    QVariantList m_categories;
    QStringList m_tags;
    bool m_categoriesStale = true;
    bool m_tagsStale = true;
    QTimer m_settle;
    QList<QMetaObject::Connection> m_connections;
};
