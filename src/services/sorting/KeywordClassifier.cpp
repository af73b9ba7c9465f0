#include "services/sorting/KeywordClassifier.h"

#include "core/Fmt.h"
#include "core/Hosts.h"
#include "core/LinkParser.h"
#include "services/sorting/KeywordLexicon.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

constexpr int kCategories = ItemCategories::count;

// The whole lexicon compiled into two automata over the characters that occur in its terms:
// a trie that one walk along a word answers for every prefix and whole-word term, and an
// Aho–Corasick machine that one pass over the text answers for every phrase. Both are dense
// tables, so each character costs one lookup. A character no term contains ends a trie walk and
// sends the phrase machine back to its start.
class Matcher
{
public:
    Matcher()
    {
        const auto &terms = KeywordLexicon::terms();
        m_termCategory.reserve(terms.size());
        m_symbol.fill(0);
        int symbols = 1; // 0 stands for every character outside the terms
        for (const auto &term : terms) {
            m_termCategory.push_back(quint8(term.category));
            for (const QChar c : term.text)
                if (m_symbol[c.unicode()] == 0)
                    m_symbol[c.unicode()] = quint8(symbols++);
        }
        m_width = symbols;
        for (char32_t u = 0; u < 0x10000; ++u) {
            m_wordChar[u] = QChar::isLetter(u) || QChar::isNumber(u);
            const QString folded = QChar::isSurrogate(u) ? QString() : Fmt::fold(QString(QChar(u)));
            m_fold[u] = folded.size() == 1 ? folded.front().unicode() : kComplex;
        }

        m_trie.assign(size_t(m_width), -1);
        m_prefixAt.emplace_back();
        m_wordAt.emplace_back();
        std::vector<int> phraseIds;
        for (int id = 0; id < int(terms.size()); ++id) {
            const auto &term = terms[size_t(id)];
            if (term.kind == KeywordLexicon::TermKind::phrase) {
                phraseIds.push_back(id);
                continue;
            }
            int node = 0;
            for (const QChar c : term.text)
                node = child(m_trie, node, m_symbol[c.unicode()], [this] {
                    m_prefixAt.emplace_back();
                    m_wordAt.emplace_back();
                });
            (term.kind == KeywordLexicon::TermKind::word ? m_wordAt : m_prefixAt)[size_t(node)].push_back(id);
        }
        buildPhrases(terms, phraseIds);
        flatten(m_prefixAt, m_prefixOut);
        flatten(m_wordAt, m_wordOut);
        flatten(m_phraseOutLists, m_phraseOut);
    }

    // Marks the terms that match one folded field.
    struct Hits
    {
        std::array<quint64, 16> seen{};
        std::array<int, kCategories> perCategory{};

        void add(int term, quint8 category)
        {
            quint64 &bits = seen[size_t(term >> 6)];
            const quint64 bit = quint64(1) << (term & 63);
            if (bits & bit)
                return; // a term counts once per field, however often it occurs
            bits |= bit;
            ++perCategory[category];
        }
    };

    // Fmt::fold into a reused buffer. Characters that fold one to one go through a table; a text
    // with any other (ß, æ, İ, letters beyond the first plane) is folded the long way.
    QStringView fold(const QString &text, QString &buffer) const
    {
        const qsizetype n = text.size();
        buffer.resize(n);
        char16_t *out = reinterpret_cast<char16_t *>(buffer.data());
        const auto *in = reinterpret_cast<const char16_t *>(text.utf16());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = m_fold[in[i]];
            if (c == kComplex) {
                buffer = Fmt::fold(text);
                return buffer;
            }
            out[i] = c;
        }
        return buffer;
    }

    void match(QStringView text, Hits &hits) const
    {
        const char16_t *s = text.utf16();
        const qsizetype n = text.size();

        int state = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const int symbol = m_symbol[s[i]];
            state = symbol ? m_phrase[size_t(state * m_width + symbol)] : 0;
            report(m_phraseOut, state, hits);
        }

        qsizetype i = 0;
        while (i < n) {
            qsizetype width = 0;
            if (!isWordChar(s, n, i, width)) {
                i += width;
                continue;
            }
            // One word: walk the trie while it follows, then skip to the word's end.
            int node = 0;
            while (i < n) {
                if (!isWordChar(s, n, i, width))
                    break;
                if (node >= 0) {
                    const int symbol = width == 1 ? m_symbol[s[i]] : 0;
                    node = symbol ? m_trie[size_t(node * m_width + symbol)] : -1;
                    if (node >= 0)
                        report(m_prefixOut, node, hits);
                }
                i += width;
            }
            if (node >= 0)
                report(m_wordOut, node, hits);
        }
    }

private:
    // Terms that end in each state, flat: the ids of state s are ids[start[s]] to ids[start[s + 1]].
    struct Outputs
    {
        std::vector<int> start;
        std::vector<int> ids;
    };

    static void flatten(const std::vector<std::vector<int>> &lists, Outputs &out)
    {
        out.start.reserve(lists.size() + 1);
        for (const auto &list : lists) {
            out.start.push_back(int(out.ids.size()));
            out.ids.insert(out.ids.end(), list.begin(), list.end());
        }
        out.start.push_back(int(out.ids.size()));
    }

    void report(const Outputs &out, int state, Hits &hits) const
    {
        const int end = out.start[size_t(state) + 1];
        for (int k = out.start[size_t(state)]; k < end; ++k) {
            const int id = out.ids[size_t(k)];
            hits.add(id, m_termCategory[size_t(id)]);
        }
    }

    // The splitting rule of the classifier: letters and digits of any script make words.
    bool isWordChar(const char16_t *s, qsizetype n, qsizetype i, qsizetype &width) const
    {
        const char16_t c = s[i];
        width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            width = 2;
            const char32_t cp = QChar::surrogateToUcs4(c, s[i + 1]);
            return QChar::isLetter(cp) || QChar::isNumber(cp);
        }
        return m_wordChar[c];
    }

    template <class OnNew> int child(std::vector<qint16> &table, int node, int symbol, OnNew onNew)
    {
        qint16 &slot = table[size_t(node * m_width + symbol)];
        if (slot < 0) {
            slot = qint16(table.size() / size_t(m_width));
            table.resize(table.size() + size_t(m_width), -1);
            onNew();
        }
        return table[size_t(node * m_width + symbol)];
    }

    void buildPhrases(const std::vector<KeywordLexicon::Term> &terms, const std::vector<int> &ids)
    {
        m_phrase.assign(size_t(m_width), -1);
        m_phraseOutLists.emplace_back();
        for (const int id : ids) {
            int node = 0;
            for (const QChar c : terms[size_t(id)].text)
                node = child(m_phrase, node, m_symbol[c.unicode()], [this] { m_phraseOutLists.emplace_back(); });
            m_phraseOutLists[size_t(node)].push_back(id);
        }
        // Breadth first: fill every missing move with the move of the longest proper suffix, and
        // let each state report what its suffixes report.
        const int states = int(m_phraseOutLists.size());
        std::vector<int> fail(size_t(states), 0);
        std::vector<int> queue;
        for (int symbol = 1; symbol < m_width; ++symbol) {
            qint16 &next = m_phrase[size_t(symbol)];
            if (next < 0)
                next = 0;
            else
                queue.push_back(next);
        }
        m_phrase[0] = 0;
        for (size_t head = 0; head < queue.size(); ++head) {
            const int state = queue[head];
            const auto inherited = m_phraseOutLists[size_t(fail[size_t(state)])];
            auto &own = m_phraseOutLists[size_t(state)];
            own.insert(own.end(), inherited.begin(), inherited.end());
            for (int symbol = 0; symbol < m_width; ++symbol) {
                qint16 &next = m_phrase[size_t(state * m_width + symbol)];
                const int viaFail = m_phrase[size_t(fail[size_t(state)] * m_width + symbol)];
                if (symbol == 0) {
                    next = 0;
                } else if (next < 0) {
                    next = qint16(viaFail);
                } else {
                    fail[size_t(next)] = viaFail;
                    queue.push_back(next);
                }
            }
        }
    }

    std::array<quint8, 0x10000> m_symbol;
    std::array<bool, 0x10000> m_wordChar;
    static constexpr char16_t kComplex = 0;
    std::array<char16_t, 0x10000> m_fold;
    int m_width = 1;
    std::vector<quint8> m_termCategory;
    // States fit in 16 bits, which keeps the tables small enough to stay in cache.
    std::vector<qint16> m_trie;
    std::vector<std::vector<int>> m_prefixAt;
    std::vector<std::vector<int>> m_wordAt;
    std::vector<qint16> m_phrase;
    std::vector<std::vector<int>> m_phraseOutLists;
    Outputs m_prefixOut;
    Outputs m_wordOut;
    Outputs m_phraseOut;
};

const Matcher &matcher()
{
    static const Matcher instance;
    return instance;
}

} // namespace

QList<KeywordClassifier::Field> KeywordClassifier::fields(const QString &author, const QString &description,
    const QString &title, const QString &note, const QStringList &tags)
{
    return {
        {title, 2.0},
        {tags.join(u' '), 2.5},
        {LinkParser::hashtags(description).join(u' '), 2.0},
        {note, 1.5},
        {description, 1.0},
        {author, 0.5},
    };
}

KeywordVerdict KeywordClassifier::verdict(QList<Score> scores)
{
    std::stable_sort(scores.begin(), scores.end(), [](const Score &a, const Score &b) { return a.value > b.value; });
    if (scores.isEmpty() || scores.first().value < 1.5)
        return KeywordVerdict::nothing();
    const double best = scores.first().value;
    const double second = scores.size() > 1 ? scores.at(1).value : 0.0;
    return {scores.first().category, std::min(1.0, best / (best + second + 2.0))};
}

KeywordVerdict KeywordClassifier::classify(const QString &author, const QString &linkText, const QString &description,
    const QString &title, const QString &note, const QStringList &tags)
{
    const Matcher &m = matcher();
    // Scores in the order their categories first scored; that order breaks ties.
    std::array<double, kCategories> score{};
    std::array<bool, kCategories> scored{};
    QList<ItemCategory> order;
    thread_local QString buffer;

    for (const auto &field : fields(author, description, title, note, tags)) {
        if (field.text.isEmpty())
            continue;
        Matcher::Hits hits;
        m.match(m.fold(field.text, buffer), hits);
        for (int c = 0; c < kCategories; ++c) {
            const int n = hits.perCategory[size_t(c)];
            if (n == 0)
                continue;
            if (!scored[size_t(c)]) {
                scored[size_t(c)] = true;
                order.append(ItemCategory(c));
            }
            score[size_t(c)] += field.weight * std::min(n, 3);
        }
    }
    if (isMusicSource(author, linkText)) {
        const auto sound = size_t(ItemCategory::sound);
        if (!scored[sound]) {
            scored[sound] = true;
            order.append(ItemCategory::sound);
        }
        score[sound] += 6.0;
    }

    QList<Score> scores;
    scores.reserve(order.size());
    for (const ItemCategory category : std::as_const(order))
        scores.append({category, score[size_t(category)]});
    return verdict(std::move(scores));
}

bool KeywordClassifier::isMusicSource(const QString &author, const QString &linkText)
{
    static const QStringList musicHosts = {
        u"music."_qs + Hosts::youTube,
        Hosts::soundCloud,
        Hosts::spotify,
        u"music."_qs + Hosts::apple,
        u"music."_qs + Hosts::yandexName,
        Hosts::deezer,
        Hosts::bandcamp,
        Hosts::zvuk,
        Hosts::vkCom + u"/music"_qs,
        Hosts::audiomack,
        Hosts::suno,
        Hosts::udio,
    };
    const QString link = linkText.toLower();
    for (const QString &host : musicHosts)
        if (link.contains(host))
            return true;
    const QString name = author.trimmed().toLower();
    return name.endsWith(u" - topic") || name.endsWith(u" – topic") || name.endsWith(u"vevo");
}
