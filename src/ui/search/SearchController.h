#pragma once

#include "search/SearchQuery.h"
#include "data/Library.h"
#include "data/Prefs.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqml.h>
#include <chrono>
#include <memory>
#include <vector>

class SearchIndex;
class Video;
class VideoListModel;

// The search screen's logic: the query the field holds, which videos it finds (handed to a results
// list as its matcher), the line above the results, and the recent searches it records.
//
// Typing must stay quick on a large library: the first query builds a SearchIndex, a query that
// only grows the words looks among the previous results alone, and the results list is handed
// what the index found, so it updates by the rows that went or came without asking every video.
class SearchController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // input
    Q_PROPERTY(Library *library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(Prefs *prefs READ prefs WRITE setPrefs NOTIFY prefsChanged)
    // Shows the results; its library is the same as this one's and its nav filter off.
    Q_PROPERTY(VideoListModel *results READ results WRITE setResults NOTIFY resultsChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

    // output
    // Whether the trimmed text is not empty: results show rather than suggestions.
    Q_PROPERTY(bool hasQuery READ hasQuery NOTIFY hasQueryChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // "Найдено: n", or that nothing was found; empty without a query.
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    explicit SearchController(QObject *parent = nullptr);
    ~SearchController() override;

    [[nodiscard]] Library *library() const { return m_library; }
    void setLibrary(Library *library);
    [[nodiscard]] Prefs *prefs() const { return m_prefs; }
    void setPrefs(Prefs *prefs);
    [[nodiscard]] VideoListModel *results() const { return m_results; }
    void setResults(VideoListModel *results);
    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);

    [[nodiscard]] bool hasQuery() const { return m_hasQuery; }
    [[nodiscard]] int count() const { return m_count; }
    [[nodiscard]] QString status() const { return m_status; }

    // The field was submitted: its text becomes a recent search now.
    Q_INVOKABLE void submit();
    // How long a text stays unchanged before it counts as a recent search.
    void setRecentDelay(std::chrono::milliseconds delay) { m_recentTimer.setInterval(delay); }
    [[nodiscard]] bool recentPending() const { return m_recentTimer.isActive(); }

    // Whether the results list should show this video now.
    [[nodiscard]] bool passes(const Video &video) const;

Q_SIGNALS:
    void libraryChanged();
    void prefsChanged();
    void resultsChanged();
    void textChanged();
    void hasQueryChanged();
    void countChanged();
    void statusChanged();

private:
    // Runs the query anew over the whole index (or, when narrowing, over the earlier results).
    void search(bool narrowing);
    void apply();
    void slotsUpdated(const std::vector<int> &touched);
    void updateOutputs();
    void ensureIndex();

    QPointer<Library> m_library;
    QPointer<Prefs> m_prefs;
    QPointer<VideoListModel> m_results;
    QString m_text;
    SearchQuery m_query;
    std::unique_ptr<SearchIndex> m_index;
    // The slots found for m_query and, per slot, the number of the search that found it: a slot
    // is a result when its mark is the current search's number.
    std::vector<int> m_found;
    std::vector<quint32> m_marks;
    quint32 m_searchNumber = 1;
    QTimer m_recentTimer;
    bool m_hasQuery = false;
    int m_count = 0;
    QString m_status;
    QMetaObject::Connection m_countConnection;
};
