/*
 * Builds shareable pages with HtmlPage and reads them back strictly as XML to check what a reader
 * of the page would find. read walks the page once and collects element names, heading, note and
 * tag texts, every href, the hrefs inside notes, image sources, and the count of placeholder
 * elements. card builds an HtmlPage::Card from a Video whose thumbnail is absent, so the card
 * shows a placeholder. initTestCase switches standard paths to test mode and the language to
 * Russian before any page is built. The tests then cover escaping, links to the times in notes,
 * pictures embedded from the cache, and the character filter of HtmlPage::escaped.
 */
#include "core/L10n.h"
#include "core/LinkEmbeds.h"
#include "data/HtmlPage.h"
#include "data/Storage.h"
#include "data/Video.h"

#include <QImage>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>

// A page handed to someone: it must open in any browser as it is, show every video with its texts
// as text (a title or note holding markup shows the markup), link every time in a note to that
// moment, carry its pictures inside and run nothing.
class TestHtmlPage : public QObject
{
    Q_OBJECT

    // What a reader finds on the page, read as strictly as an XML parser reads.
    struct Read
    {
        // Empty when the page parsed as XML; otherwise the reader's message with its line number.
        QString error;
        // Each start element's name, in document order, so a test can count articles or look for a
        // script element.
        QStringList elements;
        QStringList headings; // h1 and h2 texts
        QStringList notes;
        QStringList tags;
        QStringList links; // every href
        QStringList noteLinks; // href of the links inside notes
        QStringList pictures; // every img src
        // Counts start elements whose class attribute contains "none", the marker of a card with
        // no picture.
        int placeholders = 0;
    };

    // Because an XML reader refuses anything not well formed, any stray markup from an unescaped
    // title or note surfaces as r.error.
    static Read read(const QByteArray &page)
    {
        Read r;
        QXmlStreamReader xml(page);
        // Stack of "name.class" for each open element, which lets an href be recognised as lying
        // anywhere inside a note paragraph.
        QStringList open;
        QString text;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QString name = xml.name().toString();
                r.elements.append(name);
                // Elements without a class still push "name.", so the prefix checks for headings
                // at the end tag match them.
                open.append(name + u'.' + xml.attributes().value(QStringLiteral("class")).toString());
                if (const auto href = xml.attributes().value(QStringLiteral("href")); !href.isNull()) {
                    r.links.append(href.toString());
                    if (open.contains(u"p.note"_qs))
                        r.noteLinks.append(href.toString());
                }
                if (name == u"img")
                    r.pictures.append(xml.attributes().value(QStringLiteral("src")).toString());
                if (xml.attributes().value(QStringLiteral("class")).toString().contains(u"none"))
                    ++r.placeholders;
                // Text is gathered from the start of a heading or paragraph until its end tag,
                // including text of nested links, so a note's text reads back whole with its time
                // links.
                if (name == u"h1" || name == u"h2" || name == u"p")
                    text.clear();
            } else if (xml.isCharacters()) {
                // The reader has already decoded entities here, so escaped markup compares equal
                // to the original raw title or note.
                text += xml.text();
            } else if (xml.isEndElement()) {
                const QString was = open.takeLast();
                if (was.startsWith(u"h1.") || was.startsWith(u"h2."))
                    r.headings.append(text);
                else if (was == u"p.note")
                    r.notes.append(text);
                else if (was == u"p.tags")
                    r.tags.append(text);
            }
        }
        if (xml.hasError())
            r.error = xml.errorString() + u" at line "_qs + QString::number(xml.lineNumber());
        return r;
    }

    // The card's thumbnail is std::nullopt, so it always renders the placeholder.
    static HtmlPage::Card card(const QString &url, const QString &title, const QString &note = {})
    {
        Video video(url, std::nullopt);
        video.title = title;
        video.note = note;
        return HtmlPage::cardOf(video);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QStandardPaths test mode points standard locations at test directories, so the cached
        // thumbnails written by the picture test stay out of the user's real folders.
        QStandardPaths::setTestModeEnabled(true);
        L10n::resolve(QStringLiteral("ru"));
    }

    void everyVideoWithItsTextsAsText()
    {
        Video youTube(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), std::nullopt);
        youTube.title = QStringLiteral("<script>alert('x')</script> & \"кавычки\"");
        youTube.author = QStringLiteral("Автор <b>");
        youTube.note = QStringLiteral("Свет в горах на 1:24, склейка в 1:02:03 <img src=x onerror=alert(1)>\nконец");
        youTube.tags = {QStringLiteral("горы"), QStringLiteral("a<b")};
        // 754 seconds is 12 minutes 34 seconds, which the meta line below shows as 12:34.
        youTube.duration = 754;
        Video plain(QStringLiteral("https://example.com/clip"), std::nullopt);
        plain.title = QStringLiteral("Просто ссылка");
        plain.note = QStringLiteral("время 0:30 здесь ничего не открывает иначе");
        // A record edited by hand to carry a link that is no web address.
        HtmlPage::Card script = card(QStringLiteral("https://example.org/x"), QStringLiteral("Скрипт"));
        // Overwritten after cardOf, so the card carries a scheme that the page builder itself must
        // refuse.
        script.url = QStringLiteral("javascript:alert(1)");

        const QByteArray page = HtmlPage::build(QStringLiteral("Папка <i>клиента</i>"),
                                                {HtmlPage::cardOf(youTube), HtmlPage::cardOf(plain), script});
        const Read r = read(page);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QVERIFY(!r.elements.contains(u"script"_qs));
        QVERIFY(!page.contains("<script"));
        QVERIFY(!page.contains("javascript:"));
        QCOMPARE(r.elements.count(u"article"_qs), 3);
        // The first heading is the page title from the h1; each of the three cards then
        // contributes its title from an h2.
        QCOMPARE(r.headings, (QStringList{QStringLiteral("Папка <i>клиента</i>"), youTube.title,
                                          QStringLiteral("Просто ссылка"), QStringLiteral("Скрипт")}));
        QCOMPARE(r.notes, (QStringList{youTube.note, plain.note}));
        // Both tags land in one tags paragraph, each prefixed with '#' and separated by a space.
        QCOMPARE(r.tags, QStringList{QStringLiteral("#горы #a<b")});
        QVERIFY(page.contains("Автор &lt;b&gt; · YouTube · 12:34"));

        // Each time in the note opens the video at that moment.
        const Link link = *Link::parse(youTube.url);
        // Three links sit inside notes: the two times in the YouTube note and the 0:30 in the
        // other note; only the first two are compared with LinkEmbeds::urlAt.
        QCOMPARE(r.noteLinks.size(), 3);
        // 1:24 is 84 seconds and 1:02:03 is 3600 + 120 + 3 = 3723 seconds.
        QCOMPARE(r.noteLinks[0], QString::fromUtf8(LinkEmbeds::urlAt(link, 84).url().toEncoded()));
        QCOMPARE(r.noteLinks[1], QString::fromUtf8(LinkEmbeds::urlAt(link, 3723).url().toEncoded()));
        QVERIFY(r.noteLinks[0].contains(u"t=84s"_qs));
        // Nothing links to the address that is no web address; no picture came from outside.
        for (const QString &href : r.links)
            QVERIFY2(href.startsWith(u"https://"_qs), qPrintable(href));
        QVERIFY(r.pictures.isEmpty());
        // None of the three cards has a thumbnail, so each shows a placeholder.
        QCOMPARE(r.placeholders, 3);
    }

    // A cached thumbnail is carried inside the page, no wider than the page shows it; a missing or
    // broken file leaves the placeholder.
    void picturesAreInsideThePage()
    {
        const QString thumbnail = QStringLiteral("https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg");
        const QString broken = QStringLiteral("https://example.com/broken.jpg");
        QImage picture(1280, 720, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        // The cache file is named by thumbnailFileName from the thumbnail URL, the same lookup the
        // page builder makes for withPicture below.
        QVERIFY(picture.save(cacheFolder() + u'/' + thumbnailFileName(thumbnail), "PNG"));
        QFile junk(cacheFolder() + u'/' + thumbnailFileName(broken));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
        junk.close();

        Video withPicture(QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"), thumbnail);
        Video withJunk(QStringLiteral("https://example.com/a"), broken);
        // No file is ever written for this URL, so this card stands for a thumbnail that was never
        // fetched.
        Video missing(QStringLiteral("https://example.com/b"), QStringLiteral("https://example.com/never-fetched.jpg"));
        const Read r = read(HtmlPage::build(QStringLiteral("Картинки"),
                                            {HtmlPage::cardOf(withPicture), HtmlPage::cardOf(withJunk), HtmlPage::cardOf(missing)}));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.pictures.size(), 1);
        // Both the undecodable file and the missing one fall back to a placeholder.
        QCOMPARE(r.placeholders, 2);
        const QString prefix = QStringLiteral("data:image/jpeg;base64,");
        QVERIFY(r.pictures[0].startsWith(prefix));
        // The picture was saved as PNG but comes back as base64 JPEG, so the page re-encodes it
        // rather than copying the cached bytes.
        const QImage carried = QImage::fromData(QByteArray::fromBase64(r.pictures[0].mid(prefix.size()).toLatin1()));
        // The saved image was 1280×720, so both sides came out smaller than the file on disk.
        QCOMPARE(carried.size(), QSize(HtmlPage::kPictureWidth, 270));
    }

    void escapedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("markup") << QStringLiteral("<a href=\"x\">'&'</a>")
                                << QStringLiteral("&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
        // The literal is split after \x08 because a hex escape would otherwise also swallow the
        // 'b'. Tab, newline and carriage return survive, while the other C0 controls, DEL and
        // U+0085 are dropped.
        QTest::newRow("controls left out") << QStringLiteral("a\x01\x08" "b\tc\nd\re\x7f\u0085f") << QStringLiteral("ab\tc\nd\ref");
        QTest::newRow("non-characters left out") << QStringLiteral("a\uFFFEb\uFFFF") << QStringLiteral("ab");
        // Lone surrogates are built from QChar because a string literal cannot hold an unpaired
        // one.
        QTest::newRow("lone surrogates left out") << (u"a"_qs + QChar(0xD800) + u"b"_qs + QChar(0xDC00)) << QStringLiteral("ab");
        // The film emoji is a UTF-16 surrogate pair and must come through intact beside the
        // Cyrillic text.
        QTest::newRow("pairs kept") << QStringLiteral("🎬 кадр") << QStringLiteral("🎬 кадр");
    }

    void escapedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(HtmlPage::escaped(text), expected);
    }
};

QTEST_MAIN(TestHtmlPage)
#include "tst_htmlpage.moc"
