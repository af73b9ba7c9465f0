#include "data/HandOverQueue.h"
#include "data/KavrelLink.h"

#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

// A kavrel: link from a web page offers one http(s) link for adding, and nothing else.
class TestKavrelLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkToAdd_data()
    {
        QTest::addColumn<QString>("arg");
        // Every row expected to be refused must also log the "ignored a kavrel: link" warning,
        // which linkToAdd arms below.
        QTest::addColumn<QString>("expected"); // empty: ignored

        const QString yt = QStringLiteral("https://youtu.be/dQw4w9WgXcQ");
        QTest::newRow("encoded") << "kavrel://add?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << yt;
        QTest::newRow("with a title") << "kavrel://add?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ&title=Never%20gonna"
                                      << yt;
        QTest::newRow("title first") << "kavrel://add?title=x&url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << yt;
        QTest::newRow("not encoded") << "kavrel://add?url=https://youtu.be/dQw4w9WgXcQ" << yt;
        QTest::newRow("slash after add") << "kavrel://add/?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << yt;
        QTest::newRow("capitals") << "KAVREL://ADD?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << yt;
        // Encoded '?', '=' and '&' belong to the inner URL, so its own query comes back whole
        // rather than being split into kavrel parameters.
        QTest::newRow("its own query") << "kavrel://add?url=http%3A%2F%2Fvimeo.com%2Fv%3Fa%3D1%26b%3D2"
                                       << "http://vimeo.com/v?a=1&b=2";
        // Percent-encoded Cyrillic stays encoded in the returned URL.
        QTest::newRow("cyrillic") << "kavrel://add?url=https%3A%2F%2Frutube.ru%2F%D0%B2%D0%B8%D0%B4%D0%B5%D0%BE"
                                  << "https://rutube.ru/%D0%B2%D0%B8%D0%B4%D0%B5%D0%BE";

        QTest::newRow("javascript") << "kavrel://add?url=javascript%3Aalert(1)" << QString();
        QTest::newRow("javascript, slashes")
            << "kavrel://add?url=javascript%3A%2F%2Fx.com%2F%250Aalert(1)" << QString();
        QTest::newRow("file") << "kavrel://add?url=file%3A%2F%2F%2Fetc%2Fpasswd" << QString();
        QTest::newRow("data") << "kavrel://add?url=data%3Atext%2Fhtml%2C%3Cb%3E" << QString();
        QTest::newRow("ftp") << "kavrel://add?url=ftp%3A%2F%2Fexample.com%2Fv" << QString();
        QTest::newRow("no host") << "kavrel://add?url=https%3A%2F%2F" << QString();
        QTest::newRow("space in host") << "kavrel://add?url=https%3A%2F%2Fa%20b.com%2F" << QString();
        QTest::newRow("no url") << "kavrel://add?title=x" << QString();
        QTest::newRow("empty url") << "kavrel://add?url=" << QString();
        // Two url parameters are refused outright rather than one being picked.
        QTest::newRow("two urls") << "kavrel://add?url=https%3A%2F%2Fa.com%2F1&url=https%3A%2F%2Fb.com%2F2"
                                  << QString();
        // Any action other than add, such as save, import or delete, is refused even with a valid
        // URL.
        QTest::newRow("save") << "kavrel://save?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << QString();
        QTest::newRow("import") << "kavrel://import?url=https%3A%2F%2Fa.com%2Fb.kavrel" << QString();
        QTest::newRow("delete") << "kavrel://delete?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << QString();
        QTest::newRow("a path") << "kavrel://add/more?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << QString();
        QTest::newRow("no slashes") << "kavrel:add?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << QString();
        // A user part or a port in front of add makes the link refused, as do an extra path or
        // missing slashes.
        QTest::newRow("user") << "kavrel://me@add?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << QString();
        QTest::newRow("port") << "kavrel://add:80?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ" << QString();
        QTest::newRow("broken escape") << "kavrel://add?url=https%3A%2F%2Fa.com%2%" << QString();
        QTest::newRow("scheme only") << "kavrel:" << QString();
    }

    void linkToAdd()
    {
        QFETCH(QString, arg);
        QFETCH(QString, expected);
        // ignoreMessage both hides the expected warning and fails the row if that warning is never
        // logged.
        if (expected.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: ignored a kavrel: link")));
        QCOMPARE(KavrelLink::linkToAdd(arg).value_or(QString()), expected);
    }

    // The bound holds at its edge, and a link far beyond it (as a fuzzer or a hostile page makes
    // them) is turned away before it is parsed.
    void lengthBound()
    {
        const QString head = QStringLiteral("kavrel://add?url=https%3A%2F%2Fa.com%2F");
        // The head is 39 characters and decodes to 14, so the result at the bound is 25 characters
        // shorter than maxLength.
        const QString atBound = head + QString(KavrelLink::maxLength - head.size(), u'a');
        QCOMPARE(KavrelLink::linkToAdd(atBound)->size(),
            qsizetype(QStringLiteral("https://a.com/").size() + KavrelLink::maxLength - head.size()));
        // One past the bound and 2^24 = 16,777,216 characters must both be refused with a "too
        // long" warning.
        for (const qsizetype length : {KavrelLink::maxLength + 1, qsizetype(1) << 24}) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("too long")));
            QVERIFY(!KavrelLink::linkToAdd(head + QString(length - head.size(), u'a')));
        }
    }

    // The bookmark, clicked on a page, opens that page's add link, which offers the page again.
    void bookmarklet()
    {
        const QString bookmark = KavrelLink::bookmarklet();
        QVERIFY(bookmark.startsWith(u"javascript:"));
        QJSEngine engine;
        // The stubs stand in for the browser globals the bookmark reads; its assignment to
        // location.href is read back below.
        engine.evaluate(QStringLiteral(
            "var location = {href: 'https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s#x'};"
            "var document = {title: 'Never & \u00ab\u043d\u0438\u043a\u043e\u0433\u0434\u0430\u00bb'};"));
        // sizeof counts the literal's NUL, so subtracting one strips exactly the 11 characters of
        // "javascript:".
        const QJSValue result = engine.evaluate(bookmark.mid(qsizetype(sizeof("javascript:") - 1)));
        QVERIFY2(!result.isError(), qPrintable(result.toString()));
        const QString opened
            = engine.globalObject().property(QStringLiteral("location")).property(QStringLiteral("href")).toString();
        QVERIFY2(opened.startsWith(u"kavrel://add?url="), qPrintable(opened));
        // The query and fragment of the page address survive the round trip; the title travels
        // too, but linkToAdd returns only the URL.
        QCOMPARE(KavrelLink::linkToAdd(opened), QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=42s#x"));
    }

    // What the desktop starts the program with: a kavrel: link offers its link; a file arrives as a
    // file: URL (the entry's %U) and is read like its path.
    void desktopArguments()
    {
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("from the file manager.kavrel"));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"app\":\"Kavrel\",\"videos\":[]}");
        file.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: ignored a kavrel: link")));
        const QList<HandOver> items = HandOverQueue::collect({
            QStringLiteral("kavrel://add?url=https%3A%2F%2Fvimeo.com%2F1.kavrel"),
            QStringLiteral("kavrel://add?url=file%3A%2F%2F%2Ftmp%2Fx.kavrel"),
            QUrl::fromLocalFile(backup).toString(),
        });
        const QList<HandOver> expected{
            {QStringLiteral("https://vimeo.com/1.kavrel"), false},
            {QStringLiteral("{\"app\":\"Kavrel\",\"videos\":[]}"), true},
        };
        QCOMPARE(items, expected);
    }

    // The links of one start, plain or in kavrel: links, reach the add sheet as one text, one a
    // line, where the first of them stood among the files.
    void linksOfOneStartTravelTogether()
    {
        QTemporaryDir dir;
        const QString backup = dir.filePath(QStringLiteral("b.kavrel"));
        QFile file(backup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        // The same backup appears twice and yields two items. The three links are merged into one
        // item, placed where the first link stood between the files.
        const QList<HandOver> items = HandOverQueue::collect({
            backup,
            QStringLiteral("https://vimeo.com/1"),
            QStringLiteral("kavrel://add?url=https%3A%2F%2Fyoutu.be%2FdQw4w9WgXcQ"),
            backup,
            QStringLiteral("https://example.org/a"),
        });
        const QList<HandOver> expected{
            {QStringLiteral("{}"), true},
            {QStringLiteral("https://vimeo.com/1\nhttps://youtu.be/dQw4w9WgXcQ\nhttps://example.org/a"), false},
            {QStringLiteral("{}"), true},
        };
        QCOMPARE(items, expected);
    }
};

QTEST_GUILESS_MAIN(TestKavrelLink)
#include "tst_kavrellink.moc"
