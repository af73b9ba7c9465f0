/*
 * Tests how IncomingOffer::describe turns an IncomingTransfer's JSON body into the map the
 * incoming sheet reads: name, title, sizeText, rows, moreText and deviceIcon. It also tests
 * IncomingOffer::hasLinks and DeviceIcon::of. Bodies are written as single-quoted JSON fragments,
 * which J turns into real JSON and document wraps in an export document's videos array.
 * initTestCase sets the language to Russian before any test function runs, so every expected
 * string is Russian.
 */
#include "core/L10n.h"
#include "nearby/DeviceIcon.h"
#include "nearby/IncomingOffer.h"

#include <QTest>

namespace {

// Every apostrophe becomes a double quote, so a fragment cannot hold an apostrophe as text.
QString J(const char *text)
{
    return QString::fromUtf8(text).replace(u'\'', u'"');
}

// The argument must be records joined by commas with no trailing comma, since it is pasted
// straight between the array brackets.
QString document(const QString &videos)
{
    return J("{'app':'Kavrel','version':1,'exportedAt':'2025-03-05T10:00:00Z','folders':[],'videos':[") + videos
        + u"]}"_qs;
}

const char *const youTube = "{'url':'https://www.youtube.com/watch?v=dQw4w9WgXcQ','title':'Never Gonna Give You Up'}";
// An empty title makes the row fall back to the source's name, "Видео из Vimeo".
const char *const vimeo = "{'url':'https://vimeo.com/76979871','title':''}";
// With no title at all, the row shows the link's host, "example.com".
const char *const site = "{'url':'https://example.com/talks/1'}";
// The expected texts fit 1000-based units: 1 500 000 bytes reads "1,5 МБ", where 1024-based units
// would round to 1,4.
const char *const clip = "{'url':'','title':'clip.mp4','file':{'id':'1-0','name':'clip.mp4','size':1500000}}";
const char *const paper = "{'url':'','title':'paper.pdf','file':{'id':'1-1','name':'paper.pdf','size':2000}}";

// Keeps only each row's "text" field, so the cases compare row order and wording but no other row
// fields.
QStringList texts(const QVariantList &rows)
{
    QStringList list;
    for (const QVariant &row : rows)
        list.append(row.toMap().value(u"text"_qs).toString());
    return list;
}

} // namespace

// What the incoming sheet shows of an offer: the title, the size of its files, one row for each
// of the first four records and how many more there are.
class TestIncomingOffer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Must run before the data functions and describe, because the expected titles, sizes and "и
    // ещё" texts are the Russian ones.
    void initTestCase() { L10n::resolve(u"ru"_qs); }

    void describe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("moreText");
        QTest::addColumn<bool>("hasLinks");

        // Five records give four rows plus "и ещё 1". The size line sums only the two files: 1 500
        // 000 + 2 000 bytes still reads "1,5 МБ".
        QTest::addRow("five records") << u"Anna"_qs
                                      << document(J(youTube) + u',' + J(vimeo) + u',' + J(site) + u',' + J(clip) + u','
                                             + J(paper))
                                      << u"«Anna» хочет передать 5 материалов"_qs << u"1,5 МБ"_qs
                                      << QStringList{u"Never Gonna Give You Up"_qs, u"Видео из Vimeo"_qs,
                                             u"example.com"_qs, u"clip.mp4 · 1,5 МБ"_qs}
                                      << u"и ещё 1"_qs << true;
        // Without links, moreText is empty and hasLinks is false.
        QTest::addRow("files only") << u"Anna"_qs << document(J(clip) + u',' + J(paper))
                                    << u"«Anna» хочет передать 2 материала"_qs << u"1,5 МБ"_qs
                                    << QStringList{u"clip.mp4 · 1,5 МБ"_qs, u"paper.pdf · 2 КБ"_qs} << QString()
                                    << false;
        // An offer with no files has an empty sizeText rather than "0 Б".
        QTest::addRow("one link, no size line")
            << u"Anna"_qs << document(J(vimeo)) << u"«Anna» хочет передать 1 материал"_qs << QString()
            << QStringList{u"Видео из Vimeo"_qs} << QString() << true;
        // Entries that are no objects are not records; a text that is no link is shown as it is; a
        // file record whose size is no number is a link record without a link.
        QTest::addRow("odd records") << u"Anna"_qs
                                     << document(J("1,'x',{'url':'просто текст'},{'url':'','file':{'id':'a','name':"
                                                   "'b','size':'3'}}"))
                                     << u"«Anna» хочет передать 2 материала"_qs << QString()
                                     << QStringList{u"просто текст"_qs, QString()} << QString() << true;
        // A body that is not JSON still gets a title, with the count 0, but no rows and no links.
        QTest::addRow("not a document") << u"Anna"_qs << u"not json"_qs << u"«Anna» хочет передать 0 материалов"_qs
                                        << QString() << QStringList() << QString() << false;
        // The sender picks its name; nothing in it is read as a placeholder.
        QTest::addRow("name like a placeholder")
            << u"{videos}"_qs << document(J(vimeo)) << u"«{videos}» хочет передать 1 материал"_qs << QString()
            << QStringList{u"Видео из Vimeo"_qs} << QString() << true;
    }

    void describe()
    {
        QFETCH(QString, name);
        QFETCH(QString, body);
        QFETCH(QString, title);
        QFETCH(QString, sizeText);
        QFETCH(QStringList, rows);
        QFETCH(QString, moreText);
        QFETCH(bool, hasLinks);
        // The fourth member is left empty in every case here.
        const IncomingTransfer transfer{name, u"ios"_qs, body, {}};
        const QVariantMap offer = IncomingOffer::describe(transfer);
        QCOMPARE(offer.value(u"name"_qs).toString(), name);
        QCOMPARE(offer.value(u"title"_qs).toString(), title);
        QCOMPARE(offer.value(u"sizeText"_qs).toString(), sizeText);
        QCOMPARE(texts(offer.value(u"rows"_qs).toList()), rows);
        QCOMPARE(offer.value(u"moreText"_qs).toString(), moreText);
        // Every case with at least one non-file record expects true, including the odd records
        // case.
        QCOMPARE(IncomingOffer::hasLinks(transfer), hasLinks);
    }

    // A link with a host gets a preview: YouTube's picture, or the placeholder with the source's
    // glyph; a file or a text that is no link leaves the picture's place empty.
    void rowPictures()
    {
        // The mailto fragment already begins with its comma, so it is joined to clip without one.
        const IncomingTransfer transfer{u"Anna"_qs, u"ios"_qs,
            document(J(youTube) + u',' + J(vimeo) + u',' + J(clip) + J(",{'url':'mailto:x'}")), {}};
        const QVariantList rows = IncomingOffer::describe(transfer).value(u"rows"_qs).toList();
        QCOMPARE(rows.size(), 4);
        const QVariantMap tube = rows[0].toMap();
        QVERIFY(tube.value(u"preview"_qs).toBool());
        // The picture's address is built from the v= query value of the watch URL.
        QCOMPARE(tube.value(u"thumbnail"_qs).toString(), u"https://i.ytimg.com/vi/dQw4w9WgXcQ/hqdefault.jpg"_qs);
        QVERIFY(tube.value(u"letterboxed"_qs).toBool());
        const QVariantMap other = rows[1].toMap();
        QVERIFY(other.value(u"preview"_qs).toBool());
        QCOMPARE(other.value(u"thumbnail"_qs).toString(), QString());
        QCOMPARE(other.value(u"sourceIcon"_qs).toString(), u"video_camera_solid"_qs);
        QVERIFY(!rows[2].toMap().value(u"preview"_qs).toBool());
        // A link without a host, such as mailto:x, gets no preview.
        QVERIFY(!rows[3].toMap().value(u"preview"_qs).toBool());
        // The mailto link keeps its full text as the row text.
        QCOMPARE(rows[3].toMap().value(u"text"_qs).toString(), u"mailto:x"_qs);
    }

    void deviceIcon_data()
    {
        QTest::addColumn<QString>("os");
        QTest::addColumn<QString>("icon");
        QTest::addRow("ios") << u"ios"_qs << u"device_phone_portrait"_qs;
        QTest::addRow("android") << u"android"_qs << u"device_phone_portrait"_qs;
        QTest::addRow("ipados") << u"ipados"_qs << u"device_phone_landscape"_qs;
        QTest::addRow("macos") << u"macos"_qs << u"device_laptop"_qs;
        QTest::addRow("windows") << u"windows"_qs << u"desktopcomputer"_qs;
        QTest::addRow("unknown") << u"unknown"_qs << u"desktopcomputer"_qs;
    }

    void deviceIcon()
    {
        QFETCH(QString, os);
        QFETCH(QString, icon);
        QCOMPARE(DeviceIcon::of(os), icon);
        // An empty body is enough here: the icon comes from the os alone and must agree with
        // DeviceIcon::of.
        QCOMPARE(IncomingOffer::describe({u"X"_qs, os, QString(), {}}).value(u"deviceIcon"_qs).toString(), icon);
    }
};

// No window is shown, since describe only builds maps.
QTEST_GUILESS_MAIN(TestIncomingOffer)
#include "tst_incomingoffer.moc"
