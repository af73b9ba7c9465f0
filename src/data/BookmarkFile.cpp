#include "data/BookmarkFile.h"

#include <QHash>
#include <algorithm>

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The named references that browsers and bookmark managers write, and the typography a title
// picked up from a page is likely to carry. Anything else is kept as written.
const QHash<QStringView, char16_t> &namedEntities()
{
    static const QHash<QStringView, char16_t> table = {
        {u"amp", u'&'},
        {u"AMP", u'&'},
        {u"lt", u'<'},
        {u"LT", u'<'},
        {u"gt", u'>'},
        {u"GT", u'>'},
        {u"quot", u'"'},
        {u"QUOT", u'"'},
        {u"apos", u'\''},
        {u"nbsp", u'\u00a0'},
        {u"shy", u'\u00ad'},
        {u"copy", u'\u00a9'},
        {u"reg", u'\u00ae'},
        {u"trade", u'\u2122'},
        {u"laquo", u'\u00ab'},
        {u"raquo", u'\u00bb'},
        {u"lsquo", u'\u2018'},
        {u"rsquo", u'\u2019'},
        {u"ldquo", u'\u201c'},
        {u"rdquo", u'\u201d'},
        {u"bdquo", u'\u201e'},
        {u"ndash", u'\u2013'},
        {u"mdash", u'\u2014'},
        {u"hellip", u'\u2026'},
        {u"middot", u'\u00b7'},
        {u"bull", u'\u2022'},
        {u"times", u'\u00d7'},
        {u"euro", u'\u20ac'},
        {u"deg", u'\u00b0'},
    };
    return table;
}

// Character references decoded: named ones from the table (with their semicolon), numeric ones
// decimal or hexadecimal (the semicolon optional, as browsers read them). A number that names no
// character becomes the replacement character.
QString decodeEntities(QStringView raw)
{
    if (!raw.contains(u'&'))
        return raw.toString();
    QString out;
    out.reserve(raw.size());
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        if (raw[i] != u'&') {
            out += raw[i++];
            continue;
        }
        qsizetype j = i + 1;
        if (j < n && raw[j] == u'#') {
            ++j;
            const bool hex = j < n && (raw[j] == u'x' || raw[j] == u'X');
            if (hex)
                ++j;
            const int base = hex ? 16 : 10;
            char32_t code = 0;
            qsizetype digits = 0;
            for (; j < n; ++j) {
                const int digit = hex ? hexValue(raw[j]) : (isAsciiDigit(raw[j]) ? raw[j].unicode() - u'0' : -1);
                if (digit < 0)
                    break;
                // Held just past the last code point, so a long run of digits cannot overflow.
                code = std::min<char32_t>(code * char32_t(base) + char32_t(digit), 0x110000);
                ++digits;
            }
            if (digits == 0) {
                out += u'&';
                ++i;
                continue;
            }
            if (j < n && raw[j] == u';')
                ++j;
            if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                code = 0xfffd;
            out += QStringView(QChar::fromUcs4(code));
            i = j;
            continue;
        }
        // Names are short; a longer run of letters is no reference.
        while (j < n && j - i <= 32 && (isAsciiLetter(raw[j]) || isAsciiDigit(raw[j])))
            ++j;
        if (j < n && raw[j] == u';' && j > i + 1) {
            const auto found = namedEntities().constFind(raw.sliced(i + 1, j - i - 1));
            if (found != namedEntities().cend()) {
                out += QChar(*found);
                i = j + 1;
                continue;
            }
        }
        out += u'&';
        ++i;
    }
    return out;
}

// ADD_DATE holds whole seconds; anything else (a fraction, a sign, a number too long for any
// date) is no date.
std::optional<qint64> parseSeconds(QStringView raw)
{
    const QStringView text = raw.trimmed();
    if (text.isEmpty() || text.size() > 15)
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// Cuts the text into tags and the text between them, each character looked at once. It knows
// nothing of which tags nest: that is the reader's business.
class Tokenizer
{
public:
    enum class Kind : quint8 { text, tag, end };

    struct Token
    {
        Kind kind = Kind::end;
        // The text (entities still in it), or the tag's name.
        QStringView text;
        bool closing = false;
    };

    explicit Tokenizer(QStringView text) : m_text(text) { }

    Token next()
    {
        m_attributes.clear();
        const qsizetype n = m_text.size();
        while (m_pos < n) {
            if (m_text[m_pos] != u'<') {
                qsizetype end = m_text.indexOf(u'<', m_pos);
                if (end < 0)
                    end = n;
                const Token token{Kind::text, m_text.sliced(m_pos, end - m_pos)};
                m_pos = end;
                return token;
            }
            const QStringView rest = m_text.sliced(m_pos);
            if (rest.startsWith(u"<!--")) {
                const qsizetype close = m_text.indexOf(u"-->", m_pos + 4);
                m_pos = close < 0 ? n : close + 3;
                continue;
            }
            if (rest.size() > 1 && (rest[1] == u'!' || rest[1] == u'?')) {
                const qsizetype close = m_text.indexOf(u'>', m_pos + 2);
                m_pos = close < 0 ? n : close + 1;
                continue;
            }
            const bool closing = rest.size() > 1 && rest[1] == u'/';
            qsizetype p = m_pos + (closing ? 2 : 1);
            if (p >= n || !isAsciiLetter(m_text[p])) {
                // A lone "<" is text.
                const Token token{Kind::text, m_text.sliced(m_pos, 1)};
                ++m_pos;
                return token;
            }
            const qsizetype nameStart = p;
            while (p < n && (isAsciiLetter(m_text[p]) || isAsciiDigit(m_text[p])))
                ++p;
            const QStringView name = m_text.sliced(nameStart, p - nameStart);
            m_pos = readAttributes(p);
            return {Kind::tag, name, closing};
        }
        return {};
    }

    // The raw value (entities still in it) of the last tag's attribute; the first one of that
    // name counts.
    [[nodiscard]] std::optional<QStringView> attribute(QStringView name) const
    {
        for (const auto &[key, value] : m_attributes)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return std::nullopt;
    }

private:
    // Reads attributes up to the tag's ">" (or the end of the text); answers where the next token
    // begins.
    qsizetype readAttributes(qsizetype p)
    {
        const qsizetype n = m_text.size();
        for (;;) {
            while (p < n && (isSpace(m_text[p]) || m_text[p] == u'/'))
                ++p;
            if (p >= n)
                return n;
            if (m_text[p] == u'>')
                return p + 1;
            // Whatever stands here begins a name, so every turn moves on.
            const qsizetype nameStart = p++;
            while (p < n && !isSpace(m_text[p]) && m_text[p] != u'=' && m_text[p] != u'>')
                ++p;
            const QStringView name = m_text.sliced(nameStart, p - nameStart);
            qsizetype q = p;
            while (q < n && isSpace(m_text[q]))
                ++q;
            QStringView value;
            if (q < n && m_text[q] == u'=') {
                p = q + 1;
                while (p < n && isSpace(m_text[p]))
                    ++p;
                if (p < n && (m_text[p] == u'"' || m_text[p] == u'\'')) {
                    const QChar quote = m_text[p++];
                    const qsizetype start = p;
                    // No value in these files spans lines: a quote left open ends with its line
                    // instead of swallowing the bookmarks after it.
                    while (p < n && m_text[p] != quote && m_text[p] != u'\n' && m_text[p] != u'\r')
                        ++p;
                    value = m_text.sliced(start, p - start);
                    if (p < n && m_text[p] == quote)
                        ++p;
                } else {
                    const qsizetype start = p;
                    while (p < n && !isSpace(m_text[p]) && m_text[p] != u'>')
                        ++p;
                    value = m_text.sliced(start, p - start);
                }
            }
            m_attributes.emplace_back(name, value);
        }
    }

    QStringView m_text;
    qsizetype m_pos = 0;
    std::vector<std::pair<QStringView, QStringView>> m_attributes;
};

bool is(QStringView name, QStringView tag)
{
    return name.compare(tag, Qt::CaseInsensitive) == 0;
}

} // namespace

bool BookmarkFile::looksLike(QStringView text)
{
    qsizetype p = 0;
    const qsizetype n = text.size();
    for (;;) {
        while (p < n && (isSpace(text[p]) || text[p] == u'\ufeff'))
            ++p;
        if (!text.sliced(p).startsWith(u"<!--"))
            break;
        const qsizetype close = text.indexOf(u"-->", p + 4);
        if (close < 0)
            return false;
        p = close + 3;
    }
    return text.sliced(p).startsWith(u"<!DOCTYPE NETSCAPE-Bookmark-file", Qt::CaseInsensitive);
}

BookmarkFile BookmarkFile::read(QStringView text)
{
    BookmarkFile file;
    Tokenizer tokens(text);

    // The folder of each open list, as far as kMaxDepth; depth counts every open list, so the
    // lists past that depth close where they should without being kept.
    std::vector<int> lists;
    lists.reserve(kMaxDepth);
    qsizetype depth = 0;
    const auto current = [&] { return lists.empty() ? -1 : lists.back(); };

    // The text of the folder heading or the bookmark being read. Either ends at its end tag or,
    // when that never comes, at the next tag that begins something else.
    enum class Gathering : quint8 { nothing, heading, title };
    Gathering gathering = Gathering::nothing;
    QString gathered;
    Bookmark bookmark;
    // A folder's name, waiting for the list that holds its bookmarks.
    std::optional<QString> heading;

    const auto finish = [&] {
        switch (gathering) {
        case Gathering::nothing: break;
        case Gathering::heading: heading = gathered.simplified(); break;
        case Gathering::title:
            bookmark.title = gathered.simplified();
            file.bookmarks.push_back(std::move(bookmark));
            bookmark = {};
            break;
        }
        gathering = Gathering::nothing;
        gathered.clear();
    };

    for (Tokenizer::Token token = tokens.next(); token.kind != Tokenizer::Kind::end; token = tokens.next()) {
        if (token.kind == Tokenizer::Kind::text) {
            if (gathering != Gathering::nothing)
                gathered += decodeEntities(token.text);
            continue;
        }
        const QStringView name = token.text;
        if (is(name, u"a")) {
            if (token.closing) {
                if (gathering == Gathering::title)
                    finish();
                continue;
            }
            finish();
            heading.reset();
            bookmark.href = decodeEntities(tokens.attribute(u"href").value_or(QStringView()));
            if (const auto date = tokens.attribute(u"add_date"))
                bookmark.addDate = parseSeconds(*date);
            bookmark.folder = current();
            gathering = Gathering::title;
        } else if (is(name, u"h3")) {
            if (token.closing) {
                if (gathering == Gathering::heading)
                    finish();
                continue;
            }
            finish();
            heading.reset();
            gathering = Gathering::heading;
        } else if (is(name, u"dl")) {
            finish();
            if (token.closing) {
                if (depth > 0) {
                    if (depth <= kMaxDepth)
                        lists.pop_back();
                    --depth;
                }
            } else {
                ++depth;
                if (depth <= kMaxDepth) {
                    // A list without a named heading holds what its enclosing folder holds.
                    int folder = current();
                    if (heading && !heading->isEmpty()) {
                        folder = int(file.folders.size());
                        file.folders.push_back({std::move(*heading)});
                    }
                    lists.push_back(folder);
                }
            }
            heading.reset();
        } else if (is(name, u"dt")) {
            // The next item: a heading before it had no list, so it was an empty folder.
            finish();
            heading.reset();
        } else if (is(name, u"dd")) {
            // A description, which belongs to no title.
            finish();
        }
    }
    finish();
    return file;
}
