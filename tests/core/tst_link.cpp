/*
 * Tests Link, a parsed URL value. parse returns an optional that is empty for rejected input. The
 * accessors give a lower-cased scheme and host, a case-kept path, query and fragment, decoded
 * query parameters, path segments and a text form that parses back to itself. The query rows pin
 * down where Link departs from QUrlQuery. hasHost is checked against parse row by row, so the
 * quick check and the full parser must agree. formQuery and build cover the reverse direction,
 * assembling a link from its parts.
 */
#include "core/Link.h"

#include <QTest>
#include <QUrlQuery>

using Parameters = QList<Link::Parameter>;
// Registering the list type lets QTest::addColumn and QFETCH carry Link::Parameter lists as a
// column.
Q_DECLARE_METATYPE(Parameters)

class TestLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lowerCasesSchemeAndHost()
    {
        // Every component holds upper-case letters, so each accessor shows whether it folds case.
        const auto link = Link::parse(QStringLiteral("HTTPS://WWW.YouTube.COM/Watch?V=Abc#Frag"));
        QVERIFY(link);
        QCOMPARE(link->scheme(), QStringLiteral("https"));
        QCOMPARE(link->host(), QStringLiteral("www.youtube.com"));
        // Path, query and fragment keep their letter case.
        QCOMPARE(link->path(), QStringLiteral("/Watch"));
        // The name lookup uses the exact-case "V", so parameter names keep their case as well.
        QCOMPARE(link->parameter(u"V"), QStringLiteral("Abc"));
        QCOMPARE(link->fragment(), QStringLiteral("Frag"));
    }

    // Where the query handling differs from QUrlQuery, which keeps every repeat, reads "+" literally
    // and keeps pieces with an empty name.
    void queryParameters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Parameters>("parameters");
        // Expected behaviour: "+" decodes to a space while "%2B" stays a plus. A repeated name
        // takes its last value but keeps the position of its first occurrence. A piece without "="
        // gets an empty value. Empty names and empty pieces vanish. Names are percent-decoded too.
        // Only the first "=" splits a piece. An invalid UTF-8 byte becomes U+FFFD.
        QTest::addRow("plus is a space") << "q=a+b%2Bc" << Parameters{{"q", "a b+c"}};
        QTest::addRow("repeat keeps last value at first place") << "a=1&b=2&a=3" << Parameters{{"a", "3"}, {"b", "2"}};
        QTest::addRow("piece without equals") << "flag&x=1" << Parameters{{"flag", ""}, {"x", "1"}};
        QTest::addRow("empty name dropped") << "=1&&x=2&" << Parameters{{"x", "2"}};
        QTest::addRow("decoded names") << "utm%5Fsource=x&%D0%BA=%D0%B2" << Parameters{{"utm_source", "x"}, {"к", "в"}};
        QTest::addRow("first equals splits") << "u=https://a.com/?b=c" << Parameters{{"u", "https://a.com/?b=c"}};
        QTest::addRow("encoded ampersand stays in value") << "q=a%26b" << Parameters{{"q", "a&b"}};
        QTest::addRow("malformed utf-8") << "q=%FF" << Parameters{{"q", QString(QChar::ReplacementCharacter)}};
    }
    void queryParameters()
    {
        QFETCH(QString, query);
        QFETCH(Parameters, parameters);
        // Every query is appended to the same valid prefix, so only the query handling varies
        // between rows.
        const auto link = Link::parse(QStringLiteral("https://example.com/?") + query);
        QVERIFY(link);
        QCOMPARE(link->queryParameters(), parameters);
    }

    void differsFromQUrlQuery()
    {
        const auto link = Link::parse(QStringLiteral("https://example.com/?a=1+2&a=3"));
        QVERIFY(link);
        // QUrlQuery, built from the same URL, returns the first "a" with its "+" as written. Link
        // returns the last value and collapses the repeat into a single parameter.
        const QUrlQuery qt(link->url());
        QCOMPARE(qt.queryItemValue(QStringLiteral("a")), QStringLiteral("1+2")); // first value, "+" as written
        QCOMPARE(link->parameter(u"a"), QStringLiteral("3"));
        QCOMPARE(link->queryParameters().size(), 1);
    }

    void pathSegments_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("segments");
        QTest::addColumn<QStringList>("parts");
        // pathSegments splits on each "/" after the leading one and keeps empty strings for
        // doubled or trailing slashes; parts drops those empties. "%2F" decodes inside a segment
        // instead of splitting it, and "+" is not a space in paths. No path gives two empty lists.
        QTest::addRow("plain") << "https://a.com/p/Abc/" << QStringList{"p", "Abc", ""} << QStringList{"p", "Abc"};
        QTest::addRow("doubled slashes") << "https://a.com//a//b" << QStringList{"", "a", "", "b"}
                                         << QStringList{"a", "b"};
        QTest::addRow("encoded slash stays inside")
            << "https://a.com/a%2Fb/c" << QStringList{"a/b", "c"} << QStringList{"a/b", "c"};
        QTest::addRow("decoded, plus kept")
            << "https://a.com/%D0%B2%20x+y" << QStringList{"в x+y"} << QStringList{"в x+y"};
        QTest::addRow("no path") << "https://a.com" << QStringList{} << QStringList{};
    }
    void pathSegments()
    {
        QFETCH(QString, url);
        QFETCH(QStringList, segments);
        QFETCH(QStringList, parts);
        const auto link = Link::parse(url);
        QVERIFY(link);
        QCOMPARE(link->pathSegments(), segments);
        QCOMPARE(link->parts(), parts);
    }

    void textForm_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("text");
        // toString keeps the parameter order and the fragment, percent-encodes non-ASCII path and
        // query text as UTF-8, writes an international host in ASCII form, and escapes a stray "%"
        // as "%25".
        QTest::addRow("unchanged") << "https://a.com/x?b=1&a=2#f"
                                   << "https://a.com/x?b=1&a=2#f";
        QTest::addRow("non-ascii encoded") << "https://a.com/путь?q=ё"
                                           << "https://a.com/%D0%BF%D1%83%D1%82%D1%8C?q=%D1%91";
        QTest::addRow("international host in ascii") << "https://пример.рф/"
                                                     << "https://xn--e1afmkfd.xn--p1ai/";
        QTest::addRow("stray percent") << "https://a.com/100%"
                                       << "https://a.com/100%25";
    }
    void textForm()
    {
        QFETCH(QString, url);
        QFETCH(QString, text);
        const auto link = Link::parse(url);
        QVERIFY(link);
        // The check after this one re-parses the text form and expects identical text, so toString
        // output must itself be accepted by parse.
        QCOMPARE(link->toString(), text);
        // Reading the text form back gives the same link.
        QCOMPARE(Link::parse(link->toString())->toString(), text);
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("url");
        // Each row must make parse return an empty optional.
        QTest::addRow("port out of range") << "https://a.com:99999/";
        QTest::addRow("space in host") << "https://a b.com/";
        QTest::addRow("empty label") << "https://a..com/";
    }
    void rejects()
    {
        QFETCH(QString, url);
        QVERIFY(!Link::parse(url));
    }

    // hasHost answers what parse does, for the plain links it answers by itself and for the shapes
    // just past them that it leaves to parsing.
    void hasHostAgreesWithParse_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("hasHost");
        // A row is true when parse succeeds with a non-empty host. A label of 64 characters fails,
        // and so do "xn--" with nothing after it, a leading or trailing hyphen, and an empty or
        // leading label. A trailing dot, a non-http scheme, an invalid IPv4-looking host and odd
        // path characters all pass. A missing "//", host or scheme fails.
        QTest::addRow("plain") << "https://www.youtube.com/watch?v=abc_DEF-123&t=42s#x" << true;
        QTest::addRow("no path") << "http://a.com" << true;
        QTest::addRow("query at once") << "https://a.com?x=1" << true;
        QTest::addRow("escapes") << "https://a.com/%D0%B0?q=%2b" << true;
        QTest::addRow("delimiters") << "https://a.com/p;x=1/(a)*b!$',@:~?a=b+c&d=/?#f/?:@" << true;
        QTest::addRow("one label") << "http://localhost/x" << true;
        QTest::addRow("label of 63") << "https://" + QString(63, u'a') + ".com/" << true;
        QTest::addRow("label of 64") << "https://" + QString(64, u'a') + ".com/" << false;
        // Four 61-letter labels, each with its dot, make 248 characters. "bcdef" brings the host
        // to 253 and "bcdefg" to 254, and both rows pass, so total host length is not capped at
        // 253 here.
        const QString label = QString(61, u'a') + u'.';
        QTest::addRow("host of 253") << "https://" + label.repeated(4) + "bcdef/" << true;
        QTest::addRow("host of 254") << "https://" + label.repeated(4) + "bcdefg/" << true;
        QTest::addRow("hyphens") << "https://a-b.c-d.com/" << true;
        QTest::addRow("two hyphens") << "https://a--b.com/" << true;
        QTest::addRow("punycode") << "https://xn--d1acufc.xn--p1ai/" << true;
        QTest::addRow("bad punycode") << "https://xn--.com/" << false;
        QTest::addRow("leading hyphen") << "https://-a.com/" << false;
        QTest::addRow("trailing hyphen") << "https://a-.com/" << false;
        QTest::addRow("empty label") << "https://a..com/" << false;
        QTest::addRow("leading dot") << "https://.a.com/" << false;
        QTest::addRow("trailing dot") << "https://a.com./" << true;
        QTest::addRow("address") << "http://127.0.0.1/x" << true;
        QTest::addRow("not an address") << "http://1.2.3.999/x" << true;
        QTest::addRow("digits label") << "http://123/x" << true;
        QTest::addRow("upper-case host") << "https://A.COM/x" << true;
        QTest::addRow("port") << "https://a.com:8080/x" << true;
        QTest::addRow("bad port") << "https://a.com:99999/" << false;
        QTest::addRow("user") << "https://u:p@a.com/" << true;
        QTest::addRow("space in host") << "https://a b.com/" << false;
        QTest::addRow("space in path") << "https://a.com/a b" << true;
        QTest::addRow("lone percent") << "https://a.com/%zz" << true;
        QTest::addRow("percent at the end") << "https://a.com/%4" << true;
        QTest::addRow("two fragments") << "https://a.com/#a#b" << true;
        QTest::addRow("brackets in path") << "https://a.com/[x]" << true;
        QTest::addRow("non-ASCII path") << "https://a.com/путь" << true;
        QTest::addRow("non-ASCII host") << "https://пример.рф/" << true;
        QTest::addRow("no host") << "https:///x" << false;
        QTest::addRow("no slashes") << "https:a.com" << false;
        QTest::addRow("other scheme") << "ftp://a.com/" << true;
        QTest::addRow("no scheme") << "a.com/x" << false;
        QTest::addRow("upper-case scheme") << "HTTPS://a.com/" << true;
        QTest::addRow("empty") << "" << false;
        QTest::addRow("only the scheme") << "https://" << false;
    }
    void hasHostAgreesWithParse()
    {
        QFETCH(QString, url);
        QFETCH(bool, hasHost);
        const auto link = Link::parse(url);
        // Only a successful parse with a non-empty host counts, and that is the condition hasHost
        // must reproduce without a full parse.
        QCOMPARE(link && !link->host().isEmpty(), hasHost);
        QCOMPARE(Link::hasHost(url), hasHost);
    }

    void buildWritesFormQuery()
    {
        // formQuery writes spaces as "+", escapes "&", "=" and "+", and encodes non-ASCII as UTF-8
        // (é as %C3%A9). An empty value still writes "name=".
        const QString query = Link::formQuery({{"q", "a b&c=d+é"}, {"x y", ""}});
        QCOMPARE(query, QStringLiteral("q=a+b%26c%3Dd%2B%C3%A9&x+y="));
        // The IPv6 host is passed without brackets and gains square brackets in the text form,
        // placed before the port.
        const auto link = Link::build({QStringLiteral("https"), QStringLiteral("::ffff:1.2.3.4"), 8080,
            QStringLiteral("/a"), query, std::nullopt});
        QVERIFY(link);
        QCOMPARE(link->toString(), QStringLiteral("https://[::ffff:1.2.3.4]:8080/a?") + query);
        QCOMPARE(link->parameter(u"q"), QStringLiteral("a b&c=d+é"));
        // Reading a parameter back reverses formQuery's encoding, and a parameter written with an
        // empty value comes back empty.
        QCOMPARE(link->parameter(u"x y"), QString());
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
