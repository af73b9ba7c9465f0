/*
 * Turns field text into one of three query kinds and tests videos against it. parse decides the
 * kind, and matches and wordsIn test a video or a folded text. narrows tells the controller when
 * the earlier results can be searched again. searchLocal filters a plain list without an index.
 */
#include "search/SearchQuery.h"

#include "search/TextFind.h"
#include "core/Fmt.h"
#include "data/Video.h"

SearchQuery SearchQuery::parse(const QString &text)
{
    SearchQuery query;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return query;
    // A "#" with no space is a tag query: "#Cats" gives the tag "cats", while "#big cats" becomes
    // a word query.
    if (trimmed.startsWith(u'#') && !trimmed.contains(u' ')) {
        query.m_kind = Kind::tag;
        query.m_tag = trimmed.mid(1).toLower();
        return query;
    }
    query.m_words = Fmt::words(Fmt::fold(trimmed));
    // Text that yields no words is Kind::none.
    query.m_kind = query.m_words.isEmpty() ? Kind::none : Kind::words;
    return query;
}

qsizetype SearchQuery::leadWord() const
{
    qsizetype best = 0;
    // Ties keep the earliest word, so "ab cde fgh" leads with "cde".
    for (qsizetype i = 1; i < m_words.size(); ++i)
        if (m_words[i].size() > m_words[best].size())
            best = i;
    return best;
}

bool SearchQuery::hasTag(const Video &video, const QString &tag)
{
    return video.tags.contains(tag) || video.suggestedTags.contains(tag);
}

bool SearchQuery::wordsIn(QStringView foldedText) const
{
    for (const QString &word : m_words)
        if (!TextFind::contains(foldedText, word))
            return false;
    return true;
}

bool SearchQuery::matches(const Video &video) const
{
    switch (m_kind) {
    case Kind::none: return false;
    case Kind::tag: return !m_tag.isEmpty() && hasTag(video, m_tag);
    case Kind::words: return wordsIn(video.searchText());
    }
    return false;
}

bool SearchQuery::narrows(const SearchQuery &wider) const
{
    // Tag queries never narrow, so a change to or from a tag reruns in full.
    if (m_kind != Kind::words || wider.m_kind != Kind::words)
        return false;
    // "ca do" to "cat dog" narrows, since "ca" lies in "cat" and "do" in "dog". Adding a word also
    // narrows ("cat" to "cat dog"), but "cat" to "ca" does not.
    for (const QString &before : wider.m_words) {
        const bool inside
            = std::any_of(m_words.begin(), m_words.end(), [&](const QString &word) { return word.contains(before); });
        if (!inside)
            return false;
    }
    return true;
}

QList<const Video *> searchLocal(const QList<const Video *> &videos, const QString &query)
{
    const SearchQuery parsed = SearchQuery::parse(query);
    QList<const Video *> out;
    if (parsed.kind() == SearchQuery::Kind::none)
        return out;
    for (const Video *video : videos)
        if (parsed.matches(*video))
            out.append(video);
    return out;
}
