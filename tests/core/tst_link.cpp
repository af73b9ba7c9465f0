#include "core/Link.h"

#include <QTest>
#include <QUrlQuery>

using Parameters = QList<Link::Parameter>;
Q_DECLARE_METATYPE(Parameters)

class TestLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lowerCasesSchemeAndHost()
    {
        const auto link = Link::parse(QStringLiteral("HTTPS://WWW.YouTube.COM/Watch?V=Abc#Frag"));
        QVERIFY(link);
        QCOMPARE(link->scheme(), QStringLiteral("https"));
        QCOMPARE(link->host(), QStringLiteral("www.youtube.com"));
        // Path, query and fragment keep their letter case.
        QCOMPARE(link->path(), QStringLiteral("/Watch"));
        QCOMPARE(link->parameter(u"V"), QStringLiteral("Abc"));
        QCOMPARE(link->fragment(), QStringLiteral("Frag"));
    }

    // Where the query handling differs from QUrlQuery, which keeps every repeat, reads "+" literally
    // and keeps pieces with an empty name.
    void queryParameters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<Parameters>("parameters");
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
        const auto link = Link::parse(QStringLiteral("https://example.com/?") + query);
        QVERIFY(link);
        QCOMPARE(link->queryParameters(), parameters);
    }

    void differsFromQUrlQuery()
    {
        const auto link = Link::parse(QStringLiteral("https://example.com/?a=1+2&a=3"));
        QVERIFY(link);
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
        QCOMPARE(link->toString(), text);
        // Reading the text form back gives the same link.
        QCOMPARE(Link::parse(link->toString())->toString(), text);
    }

    void rejects_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addRow("port out of range") << "https://a.com:99999/";
        QTest::addRow("space in host") << "https://a b.com/";
        QTest::addRow("empty label") << "https://a..com/";
    }
    void rejects()
    {
        QFETCH(QString, url);
        QVERIFY(!Link::parse(url));
    }

    void buildWritesFormQuery()
    {
        const QString query = Link::formQuery({{"q", "a b&c=d+é"}, {"x y", ""}});
        QCOMPARE(query, QStringLiteral("q=a+b%26c%3Dd%2B%C3%A9&x+y="));
        const auto link = Link::build({QStringLiteral("https"), QStringLiteral("::ffff:1.2.3.4"), 8080,
            QStringLiteral("/a"), query, std::nullopt});
        QVERIFY(link);
        QCOMPARE(link->toString(), QStringLiteral("https://[::ffff:1.2.3.4]:8080/a?") + query);
        QCOMPARE(link->parameter(u"q"), QStringLiteral("a b&c=d+é"));
        QCOMPARE(link->parameter(u"x y"), QString());
    }
};

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
