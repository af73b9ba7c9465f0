#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Video;

// What the user typed into the search field, read once: nothing to look for, one "#tag" (no space
// after the mark), or folded words that must all appear in a video's search text.
class SearchQuery
{
public:
    enum class Kind : quint8 { none, tag, words };

    [[nodiscard]] static SearchQuery parse(const QString &text);

    [[nodiscard]] Kind kind() const { return m_kind; }
    // A tag query's tag in lower case (empty for a lone "#", which finds nothing).
    [[nodiscard]] const QString &tag() const { return m_tag; }
    [[nodiscard]] const QStringList &words() const { return m_words; }
    // The word a scan looks for first: the longest, which rules out the most texts.
    [[nodiscard]] qsizetype leadWord() const;

    [[nodiscard]] bool matches(const Video &video) const;
    [[nodiscard]] static bool hasTag(const Video &video, const QString &tag);
    [[nodiscard]] bool wordsIn(QStringView foldedText) const;
    // Whether every video this query finds is also found by `wider`, so the search may look only
    // among the earlier results: both are word queries and each earlier word lies inside one of
    // the new words (a text holding the longer word holds the shorter one).
    [[nodiscard]] bool narrows(const SearchQuery &wider) const;

    bool operator==(const SearchQuery &) const = default;

private:
    Kind m_kind = Kind::none;
    QString m_tag;
    QStringList m_words;
};

// The videos that match `query`, in the order of `videos`.
[[nodiscard]] QList<const Video *> searchLocal(const QList<const Video *> &videos, const QString &query);
