/*
 * Checks properties of LinkParser over links read from a fixture file and links built by a seeded
 * generator. LinkGenerator assembles each link from random choices of scheme, host, port, path
 * segments, query pairs and fragment. It sometimes nests a whole generated link, up to five levels
 * deep, inside a redirect form or a percent-encoded query value. canonicalForm runs each parsed
 * link through normalize, canonicalKey and identify and compares the results. extraction hides
 * links in filler text and checks what LinkParser::urls reports. Failures are gathered as text,
 * and only the first ten are printed.
 */
#include "core/LinkParser.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

// The properties the library relies on, checked over real links and many generated ones: the stored
// (normalised) link keeps its key, normalising twice changes nothing, and extraction never reports a
// link twice nor one that is not a web link.

namespace {

// Reads the fixture as UTF-8 and keeps one link per line, skipping empty lines and lines starting
// with '#'. A fixture that cannot be opened stops the whole run through qFatal, so the checks
// never run on an empty list.
QStringList realLinks()
{
    QFile file(fixturePath(QStringLiteral("links/real-links.txt")));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture links/real-links.txt");
    QStringList links;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#'))
            links.append(line);
    return links;
}

// Builds links out of the pieces the rules look at, so that generated links hit the rules' edges.
class LinkGenerator
{
public:
    // The seed fixes the whole random sequence, so every run generates the same links and any
    // failure can be reproduced.
    explicit LinkGenerator(quint32 seed) : m_random(seed) { }

    QString link(int depth = 0)
    {
        if (depth < 5 && chance(25))
            return wrapper(link(depth + 1));
        QString text = pick(kSchemes) + pick(kHosts);
        if (chance(10))
            text += pick(kPorts);
        const int segments = int(m_random.bounded(6));
        // Each segment is joined by '/', or 8% of the time by '//', which leaves an empty segment
        // between the slashes.
        for (int i = 0; i < segments; ++i)
            text += (chance(8) ? u"//"_qs : u"/"_qs) + segment();
        if (chance(50))
            text += u'/';
        if (chance(70))
            text += u'?' + query(depth);
        if (chance(20))
            text += pick(kFragments);
        return text;
    }

private:
    static inline const QStringList kSchemes = {u"https://"_qs, u"http://"_qs, u"HTTPS://"_qs, u"https://"_qs};
    // Besides main, mobile, short and redirect domains, the list holds an internationalised name,
    // an IPv4 address, an IPv6 literal, an upper-case host and hosts that only resemble listed
    // ones.
    static inline const QStringList kHosts = {u"youtube.com"_qs, u"www.youtube.com"_qs, u"m.youtube.com"_qs,
        u"music.youtube.com"_qs, u"youtu.be"_qs, u"www.youtu.be"_qs, u"youtube-nocookie.com"_qs, u"i.ytimg.com"_qs,
        u"instagram.com"_qs, u"instagr.am"_qs, u"l.instagram.com"_qs, u"tiktok.com"_qs, u"m.tiktok.com"_qs,
        u"vm.tiktok.com"_qs, u"vt.tiktok.com"_qs, u"vimeo.com"_qs, u"www.vimeo.com"_qs, u"player.vimeo.com"_qs,
        u"x.com"_qs, u"mobile.twitter.com"_qs, u"t.co"_qs, u"facebook.com"_qs, u"m.facebook.com"_qs, u"fb.watch"_qs,
        u"fb.com"_qs, u"l.facebook.com"_qs, u"lm.facebook.com"_qs, u"l.messenger.com"_qs, u"vk.com"_qs, u"m.vk.com"_qs,
        u"vk.ru"_qs, u"vkvideo.ru"_qs, u"away.vk.com"_qs, u"vk.cc"_qs, u"rutube.ru"_qs, u"www.rutube.ru"_qs,
        u"twitch.tv"_qs, u"clips.twitch.tv"_qs, u"go.twitch.tv"_qs, u"pin.it"_qs, u"pinterest.com"_qs,
        u"ru.pinterest.com"_qs, u"pinterest.co.uk"_qs, u"reddit.com"_qs, u"old.reddit.com"_qs, u"redd.it"_qs,
        u"out.reddit.com"_qs, u"t.me"_qs, u"telegram.me"_qs, u"dzen.ru"_qs, u"threads.net"_qs, u"l.threads.net"_qs,
        u"threads.com"_qs, u"dailymotion.com"_qs, u"geo.dailymotion.com"_qs, u"dai.ly"_qs, u"google.com"_qs,
        u"www.google.ru"_qs, u"bit.ly"_qs, u"example.com"_qs, u"www.example.com"_qs, u"пример.рф"_qs, u"192.168.0.1"_qs,
        u"[::ffff:1.2.3.4]"_qs, u"EXAMPLE.org"_qs, u"notyoutube.com"_qs};
    // Covers the default https and http ports, a non-default port and an empty port after ':'.
    static inline const QStringList kPorts = {u":443"_qs, u":80"_qs, u":8080"_qs, u":"_qs};
    // Path words, id-like tokens of several shapes and lengths, and percent-encoded, non-ASCII,
    // '+' and lone-'%' pieces.
    static inline const QStringList kSegments = {u"watch"_qs, u"embed"_qs, u"v"_qs, u"e"_qs, u"shorts"_qs, u"live"_qs,
        u"videoseries"_qs, u"live_stream"_qs, u"reel"_qs, u"reels"_qs, u"p"_qs, u"tv"_qs, u"audio"_qs, u"share"_qs,
        u"stories"_qs, u"video"_qs, u"photo"_qs, u"t"_qs, u"player"_qs, u"status"_qs, u"statuses"_qs, u"videos"_qs,
        u"clip"_qs, u"pin"_qs, u"comments"_qs, u"s"_qs, u"c"_qs, u"post"_qs, u"showcase"_qs, u"user"_qs,
        u"video_ext.php"_qs, u"away.php"_qs, u"url"_qs, u"redirect"_qs, u"@user"_qs, u"dQw4w9WgXcQ"_qs,
        u"dQw4w9WgXcQxyz"_qs, u"C8xK2abLm3Q"_qs, u"6718335390845095173"_qs, u"1234567"_qs, u"76979871"_qs,
        u"a1b2c3d4e5"_qs, u"c6cc4d620b1d4338901770a44b3e82f4"_qs, u"video-1_2"_qs, u"clip-22_33"_qs,
        u"x8abc12_title"_qs, u"FunnyClip"_qs, u"durov"_qs, u"123"_qs, u"12345"_qs, u"1abcd2e"_qs,
        u"title--123456789"_qs, u"a%2Fb"_qs, u"a%20b"_qs, u"Ж"_qs, u"a+b"_qs, u"x.html"_qs, u"%"_qs, u"A%41"_qs};
    // Query names include tracking-style names, 'b' and 'B' to test case, and percent-encoded
    // names.
    static inline const QStringList kNames
        = {u"v"_qs, u"t"_qs, u"list"_qs, u"index"_qs, u"start"_qs, u"si"_qs, u"feature"_qs, u"utm_source"_qs,
            u"utm_"_qs, u"fbclid"_qs, u"ref"_qs, u"from"_qs, u"item_id"_qs, u"share_item_id"_qs, u"z"_qs, u"w"_qs,
            u"oid"_qs, u"id"_qs, u"hash"_qs, u"h"_qs, u"p"_qs, u"clip"_qs, u"video"_qs, u"q"_qs, u"url"_qs, u"u"_qs,
            u"to"_qs, u"a"_qs, u"b"_qs, u"B"_qs, u"a%20b"_qs, u"%D0%B6"_qs, u"video_id"_qs};
    // Values cover the empty string, negative and long numbers, an encoded separator, and an
    // escape that is not valid UTF-8 on its own.
    static inline const QStringList kValues = {u""_qs, u"1"_qs, u"dQw4w9WgXcQ"_qs, u"6718335390845095173"_qs, u"-1"_qs,
        u"2"_qs, u"video-1_2%2Fpl"_qs, u"clip-3_4"_qs, u"ff00aa"_qs, u"x8abc12"_qs, u"FunnyClip"_qs, u"a+b"_qs,
        u"a%26b"_qs, u"%FF"_qs, u"%D0%B6"_qs, u"1234567890123"_qs, u"not%20a%20link"_qs};
    static inline const QStringList kFragments = {u"#t=10"_qs, u"#"_qs, u"#frag"_qs, u"#%D0%B6"_qs};

    // bounded(100) is uniform over 0..99, so chance(25) is true for exactly 25 of the 100 values.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    // The index is uniform over 0..size-1. The returned reference points into a static list, so it
    // stays valid.
    const QString &pick(const QStringList &list) { return list[int(m_random.bounded(qsizetype(list.size())))]; }

    // 90% of the time a listed segment. Otherwise a random number below 2^30 (1073741824), which
    // has at most ten digits.
    QString segment() { return chance(90) ? pick(kSegments) : QString::number(m_random.bounded(1u << 30)); }

    // Joins zero to four pieces with '&'. The draws are nested, so the nameless branch is tried
    // only when the 5% no-'=' draw fails, giving it 0.95 × 5% = 4.75%. The nested-link branch is
    // possible only below depth 5.
    QString query(int depth)
    {
        QStringList pieces;
        const int count = int(m_random.bounded(5));
        for (int i = 0; i < count; ++i) {
            const QString &name = pick(kNames);
            if (chance(5)) {
                pieces.append(name); // no "="
            } else if (chance(5)) {
                pieces.append(u'=' + pick(kValues)); // no name
            } else if (depth < 5 && chance(10)) {
                // Percent-encoding the whole nested link keeps its '?', '&' and '=' from splitting
                // this query.
                pieces.append(name + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(link(depth + 1))));
            } else {
                pieces.append(name + u'=' + pick(kValues));
            }
        }
        return pieces.join(u'&');
    }

    // Encodes the target and puts it in place of %1 in a randomly picked redirect form, so the
    // real link sits inside another link as a query value.
    QString wrapper(const QString &target)
    {
        const QString value = QString::fromLatin1(QUrl::toPercentEncoding(target));
        // A static local, built once. Some forms carry extra parameters before or after the
        // target, and one has a doubled slash before 'url'.
        static const QStringList forms
            = {u"https://l.facebook.com/l.php?u=%1&h=AT0"_qs, u"https://lm.facebook.com/l.php?u=%1"_qs,
                u"https://l.messenger.com/l.php?u=%1"_qs, u"https://l.instagram.com/?u=%1&e=AT"_qs,
                u"https://l.threads.net/?u=%1"_qs, u"https://away.vk.com/?to=%1"_qs,
                u"https://vk.com/away.php?to=%1&cc_key="_qs, u"https://m.vk.ru/away.php?to=%1"_qs,
                u"https://www.google.com/url?q=%1&sa=D"_qs, u"https://google.ru/url?url=%1"_qs,
                u"https://www.google.com//url?q=%1"_qs, u"https://www.youtube.com/redirect?event=x&q=%1"_qs,
                u"https://m.youtube.com/redirect?q=%1"_qs, u"https://out.reddit.com/t3_x?url=%1"_qs};
        return pick(forms).arg(value);
    }

    QRandomGenerator m_random;
};

// Each call builds a new generator with the same seed. Equal counts therefore give identical
// lists, and generatedLinks(2000) is the first 2000 links of generatedLinks(20000).
QStringList generatedLinks(int count)
{
    LinkGenerator generator(20240601);
    QStringList links;
    for (int i = 0; i < count; ++i)
        links.append(generator.link());
    return links;
}

// Turns an optional identity into one string that can be compared: 'none' when absent, otherwise
// key, kind name and hash, with '-' when there is no hash.
QString identityText(const std::optional<Identity> &identity)
{
    if (!identity)
        return QStringLiteral("none");
    return identity->key() + u' ' + Identity::kindName(identity->kind()) + u' ' + identity->hash().value_or(u"-"_qs);
}

} // namespace

class TestLinkProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two rows, so a failure message tells whether the failing link came from the fixture or from
    // the 20000 generated links.
    void canonicalForm_data()
    {
        QTest::addColumn<QStringList>("links");
        QTest::addRow("real") << realLinks();
        QTest::addRow("generated") << generatedLinks(20000);
    }
    // Texts that do not parse are skipped, but they still count toward the 90% floor checked after
    // the loop.
    void canonicalForm()
    {
        QFETCH(QStringList, links);
        QStringList failures;
        int parsed = 0;
        for (const QString &text : links) {
            const auto x = Link::parse(text);
            if (!x)
                continue;
            ++parsed;
            const Link n = LinkParser::normalize(*x);
            const Link nn = LinkParser::normalize(n);
            // The key comes from the link before normalising, so both key comparisons measure
            // against the original.
            const QString key = LinkParser::canonicalKey(*x);
            if (LinkParser::canonicalKey(n) != key)
                failures << u"key changed by normalising: "_qs + text + u" -> "_qs + n.toString();
            if (nn.toString() != n.toString())
                failures << u"normalising twice: "_qs + text + u" -> "_qs + n.toString() + u" -> "_qs + nn.toString();
            if (identityText(LinkParser::identify(n)) != identityText(LinkParser::identify(*x)))
                failures << u"identity changed by normalising: "_qs + text;
            // The library stores the normalised text and reads it back later.
            const auto stored = Link::parse(n.toString());
            // A stored link can go wrong in three ways: it no longer parses, it parses to
            // different text, or its key drifts.
            if (!stored || stored->toString() != n.toString() || LinkParser::canonicalKey(*stored) != key)
                failures << u"stored text reads back differently: "_qs + n.toString();
        }
        // Integer arithmetic: with 1000 links the floor is 900, so at least 901 must parse. This
        // stops the checks from passing because almost nothing parsed.
        QVERIFY(parsed > links.size() * 9 / 10);
        // Only the first ten failures go into the message, which keeps it readable when one rule
        // breaks thousands of links.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(u'\n')));
    }

    void extraction()
    {
        // Texts made of links, words, punctuation, invisible characters and spaces in random order.
        const QStringList links = realLinks() + generatedLinks(2000);
        const QStringList fillers = {u" "_qs, u", "_qs, u". "_qs, u"\n"_qs, u" («"_qs, u"») "_qs, u"…"_qs, u"см. "_qs,
            u"@"_qs, u"/"_qs, u"."_qs, u"a"_qs, u"\u200B"_qs, u"\u00A0"_qs, u"youtu.be/"_qs, u"vk.com"_qs,
            u"http://"_qs, u"“"_qs, u"”"_qs, u")."_qs};
        // With a fixed seed, each of the 1500 rounds builds the same text on every run. Each text
        // has zero to eleven fillers, and each filler is followed half the time by a random link.
        QRandomGenerator random(77);
        QStringList failures;
        for (int round = 0; round < 1500; ++round) {
            QString text;
            const int pieces = int(random.bounded(12));
            for (int i = 0; i < pieces; ++i) {
                text += fillers[int(random.bounded(qsizetype(fillers.size())))];
                if (random.bounded(2))
                    text += links[int(random.bounded(qsizetype(links.size())))];
            }
            const QList<Link> found = LinkParser::urls(text);
            QSet<QString> seen;
            QStringList forms;
            for (const Link &link : found) {
                // Duplicates are judged by toString, so two found links count as the same only
                // when their texts match.
                if (seen.contains(link.toString()))
                    failures << u"reported twice: "_qs + link.toString();
                seen.insert(link.toString());
                forms.append(link.toString());
                // Every reported link must have a host containing a dot and an http or https
                // scheme.
                if (!link.host().contains(u'.'))
                    failures << u"host without a dot: "_qs + link.toString();
                if (link.scheme() != u"http"_qs && link.scheme() != u"https"_qs)
                    failures << u"other scheme: "_qs + link.toString();
            }
            // A found link pasted again, alone or among the others, is found as it is.
            QStringList again;
            // The found links are joined with single spaces and extracted again. The result must
            // list the same texts in the same order.
            for (const Link &link : LinkParser::urls(forms.join(u' ')))
                again.append(link.toString());
            if (again != forms)
                failures << u"found differently when pasted again: "_qs + forms.join(u' ') + u" -> "_qs
                        + again.join(u' ');
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLinkProperties)
#include "tst_linkproperties.moc"
