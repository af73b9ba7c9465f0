/*
 * Tests the Video record's JSON reading and writing and the values it derives. Fixtures are parsed
 * with rapidjson and handed to Video::fromJson as record 1, and encode writes a Video back through
 * toJson so results can be compared as text. A record with no usable link is dropped, a value of
 * the right JSON type but unusable content falls back to a default, and a value of the wrong JSON
 * type throws FormatError. Round trips compare re-encoded text, so any field lost or reformatted
 * on the way shows as a difference.
 */
#include "data/JsonFields.h"
#include "data/NewId.h"
#include "data/Video.h"
#include "support/VideoFieldCases.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// JSON written with single quotes, so the fixtures stay readable.
QByteArray J(const char *text) { return QByteArray(text).replace('\'', '"'); }

// Full-precision parsing makes a real such as 0.30000000000000004 come back as the same double.
// Q_ASSERT only checks in debug builds, so fixtures must be valid JSON.
rapidjson::Document parse(const QByteArray &json)
{
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseFullPrecisionFlag>(json.constData(), size_t(json.size()));
    Q_ASSERT(!doc.HasParseError());
    return doc;
}

// Writes through the video's own toJson into a rapidjson buffer and copies the bytes out, since
// the buffer dies on return.
QByteArray encode(const Video &video)
{
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    video.toJson(w);
    return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// The 1 is the record's position, which FormatError messages report as "video 1".
std::optional<Video> read(const QByteArray &json) { return Video::fromJson(parse(json), 1); }

} // namespace

class TestVideo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks 200 fresh ids against the upper-case version-4 UUID layout (version digit 4, variant
    // digit 8 to B) and that no two repeat.
    void newIdIsVersion4()
    {
        static const QRegularExpression shape(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString id = newId();
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 200);
    }

    // A record holding only a link gets every other field by default: a new 36-character id, a key
    // derived from the link, pending metadata, a 16:9 ratio, and equal creation and update times
    // taken from the clock during the read.
    void onlyUrl()
    {
        const DateTime before = nowUtc();
        const auto video = read(J("{'url':'https://vimeo.com/123'}"));
        QVERIFY(video);
        QCOMPARE(video->id.size(), 36);
        QCOMPARE(video->url, QStringLiteral("https://vimeo.com/123"));
        QVERIFY(!video->canonicalKey.isEmpty());
        QCOMPARE(video->metadataState, MetadataState::pending);
        QCOMPARE(video->aspectRatio, 1.7777777777777777);
        QCOMPARE(video->createdAt, video->updatedAt);
        QVERIFY(video->createdAt >= before && video->createdAt <= nowUtc());
        QVERIFY(!video->thumbnailUrl && !video->duration && !video->lastOpenedAt);
    }

    // Each row's link is absent, not a string, without a host or empty, and fromJson returns
    // nothing instead of throwing.
    void unusableUrlDropsTheRecord_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addRow("missing") << J("{'title':'x'}");
        QTest::addRow("null") << J("{'url':null}");
        QTest::addRow("number") << J("{'url':5}");
        QTest::addRow("no host") << J("{'url':'notes without a link'}");
        QTest::addRow("empty") << J("{'url':''}");
    }

    void unusableUrlDropsTheRecord()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!read(json));
    }

    // Right JSON type, unusable content: an unknown state becomes pending, an unknown platform
    // web, non-string tags are dropped, 2.9 attempts truncate to 2, and an unreadable date or a
    // null duration leaves the field empty.
    void lenientValues()
    {
        const auto video = read(J("{'url':'https://example.com/a','createdAt':1700000000.5,'metadataState':'sleeping','platform':'myspace','tags':['a',3,null,'b'],'fetchAttempts':2.9,'lastOpenedAt':'not a date','duration':null}"));
        QVERIFY(video);
        // A numeric createdAt is read as seconds since the epoch, keeping the half second as .500.
        QCOMPARE(formatIsoDate(video->createdAt), QStringLiteral("2023-11-14T22:13:20.500Z"));
        QCOMPARE(video->metadataState, MetadataState::pending);
        QCOMPARE(video->source, Source::web);
        QCOMPARE(video->tags, QStringList({"a", "b"}));
        QCOMPARE(video->fetchAttempts, 2);
        QVERIFY(!video->lastOpenedAt);
        QVERIFY(!video->duration);
    }

    // A JSON value of the wrong type throws, and the message must name both the record and the
    // key. The thumbnailURL row checks for the file's key spelling, not the field's.
    void wrongTypeStops_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addRow("title number") << J("{'url':'https://a.com/','title':1}") << "title";
        QTest::addRow("favorite text") << J("{'url':'https://a.com/','isFavorite':'yes'}") << "isFavorite";
        QTest::addRow("tags object") << J("{'url':'https://a.com/','tags':{}}") << "tags";
        QTest::addRow("aspect text") << J("{'url':'https://a.com/','aspectRatio':'wide'}") << "aspectRatio";
        QTest::addRow("date bool") << J("{'url':'https://a.com/','createdAt':true}") << "createdAt";
        QTest::addRow("thumbnail number") << J("{'url':'https://a.com/','thumbnailURL':7}")
                                          << "thumbnailURL";
    }

    void wrongTypeStops()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        // The result is discarded; reaching QFAIL means read returned instead of throwing.
        try {
            (void)read(json);
            QFAIL("no error");
        } catch (const FormatError &error) {
            const QString message = QString::fromUtf8(error.what());
            QVERIFY2(message.contains(QStringLiteral("video 1")) && message.contains(key), qPrintable(message));
        }
    }

    // Each field holds something hard to carry: quotes, backslash, newline and tab, Cyrillic, an
    // emoji outside the basic plane, a ratio with no short decimal form, a date thousands of years
    // before the epoch, and times with microseconds.
    void roundTripKeepsEveryField()
    {
        using namespace std::chrono;
        VideoInit init;
        init.id = QStringLiteral("6F1B6C2E-4D0A-4C1B-9E55-2D4C7A1E0B11");
        init.canonicalKey = QStringLiteral("youtube:abc");
        init.source = Source::dailymotion;
        init.title = QStringLiteral("Склейка \"в\" кадре");
        init.isTitleCustom = true;
        init.author = QStringLiteral("Автор 😀");
        init.authorUrl = QStringLiteral("https://example.com/@a");
        init.summary = QStringLiteral("line1\nline2\t\\");
        init.note = QStringLiteral("0:42 склейка");
        init.tags = {"travel", "дом"};
        init.aspectRatio = 0.1 + 0.2;
        init.duration = 213.0;
        init.isFavorite = true;
        init.isWatched = true;
        init.createdAt = DateTime(microseconds(1700000000123456));
        init.updatedAt = DateTime(microseconds(1700000001000000));
        init.lastOpenedAt = DateTime(microseconds(1700000002500000));
        // 86400000000 µs is one day, so this is 365 × 3000 days before the epoch.
        init.publishedAt = DateTime(microseconds(-86400000000LL * 365 * 3000));
        init.metadataState = MetadataState::failed;
        init.fetchAttempts = 2;
        init.categoryName = QStringLiteral("travel");
        init.isCategoryManual = true;
        init.suggestedTags = {"sea"};
        init.classifiedAt = DateTime(microseconds(1700000003000001));
        init.aiSummary = QStringLiteral("summary");
        init.customCategory = QStringLiteral("Свадьбы");
        init.folderIds = {"F1", "F2"};
        const Video original(QStringLiteral("https://www.dailymotion.com/video/x8abc"),
                             QStringLiteral("https://img.example/t.jpg"), init);

        const QByteArray json = encode(original);
        const auto copy = read(json);
        QVERIFY(copy);
        // Identical re-encoded text shows one read and write loses or reformats nothing.
        QCOMPARE(QString::fromUtf8(encode(*copy)), QString::fromUtf8(json));
        QCOMPARE(copy->createdAt, original.createdAt);
        QCOMPARE(copy->aspectRatio, original.aspectRatio);
        QCOMPARE(copy->publishedAt, original.publishedAt);
        QVERIFY(json.contains(J("'duration':213.0,")));
        QVERIFY(json.contains(J("'aspectRatio':0.30000000000000004,")));
        // A time with a sub-millisecond part gets six fraction digits; a whole millisecond keeps
        // three, as updatedAt shows.
        QVERIFY(json.contains(J("'createdAt':'2023-11-14T22:13:20.123456Z'")));
        QVERIFY(json.contains(J("'updatedAt':'2023-11-14T22:13:21.000Z'")));
    }

    // Pins the exact key order and spelling for a minimal record: absent optional values are
    // written as null rather than left out, and empty strings and lists appear as such.
    void keysInOrderWithNulls()
    {
        VideoInit init;
        init.id = QStringLiteral("ID");
        init.canonicalKey = QStringLiteral("KEY");
        init.createdAt = DateTime(std::chrono::microseconds(0));
        init.updatedAt = DateTime(std::chrono::microseconds(0));
        const Video video(QStringLiteral("https://example.com/v"), std::nullopt, init);
        QCOMPARE(encode(video),
                 J("{'id':'ID','url':'https://example.com/v','canonicalKey':'KEY','platform':'web',"
                   "'title':'','isTitleCustom':false,'author':'','authorURL':null,'summary':'','note':'',"
                   "'tags':[],'thumbnailURL':null,'aspectRatio':1.7777777777777777,'duration':null,"
                   "'isFavorite':false,'isWatched':false,'createdAt':'1970-01-01T00:00:00.000Z',"
                   "'updatedAt':'1970-01-01T00:00:00.000Z','lastOpenedAt':null,'publishedAt':null,"
                   "'metadataState':'pending','fetchAttempts':0,'category':'','categoryManual':false,"
                   "'suggestedTags':[],'classifiedAt':null,'aiSummary':'','customCategory':'',"
                   "'folderIDs':[]}"));
    }

    // Reals are written in the shortest form that reads back to the same double, with .0 kept on
    // whole numbers. The huge and tiny rows show where the fixed form gives way to an exponent.
    void realsInShortestForm_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::addRow("whole") << 213.0 << QByteArray("213.0");
        QTest::addRow("zero") << 0.0 << QByteArray("0.0");
        QTest::addRow("shortest") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
        QTest::addRow("16:9") << 16.0 / 9.0 << QByteArray("1.7777777777777777");
        QTest::addRow("2:3") << 2.0 / 3.0 << QByteArray("0.6666666666666666");
        QTest::addRow("negative") << -1.5 << QByteArray("-1.5");
        QTest::addRow("large whole") << 123456789012345680.0 << QByteArray("123456789012345680.0");
        QTest::addRow("huge") << 1e21 << QByteArray("1e+21");
        QTest::addRow("small") << 0.000001 << QByteArray("0.000001");
        QTest::addRow("tiny") << 1.5e-7 << QByteArray("1.5e-7");
    }

    void realsInShortestForm()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(formatReal(value), text);
        // The text must also parse back to exactly the input value.
        QCOMPARE(text.toDouble(), value);
    }

    // displayTitle prefers the title, then a phrase naming a known platform, then the link's host.
    // A custom category hides the built-in one from isMusic and categoryKey. gridAspect raises
    // 0.5625 to 0.75 and lowers 2.39 to 16:9.
    void derivedValues()
    {
        Video video(QStringLiteral("https://example.com/page"), std::nullopt);
        QCOMPARE(video.displayTitle(), QStringLiteral("example.com"));
        video.source = Source::youtube;
        QCOMPARE(video.displayTitle(), QStringLiteral("Видео из YouTube"));
        video.title = QStringLiteral("Мой ролик");
        QCOMPARE(video.displayTitle(), QStringLiteral("Мой ролик"));

        video.categoryName = QStringLiteral("sound");
        QVERIFY(video.isMusic());
        QCOMPARE(video.categoryKey(), QStringLiteral("sound"));
        video.customCategory = QStringLiteral("Свадьбы");
        QVERIFY(!video.isMusic());
        QCOMPARE(video.categoryKey(), QStringLiteral("custom:Свадьбы"));

        video.aspectRatio = 0.5625;
        QCOMPARE(video.gridAspect(), 0.75);
        video.aspectRatio = 2.39;
        QCOMPARE(video.gridAspect(), 1.7777777777777777);
    }

    // The first read sees Alpha without a touch(). After the title changes, touch() is called
    // before reading again, and the old word must be gone.
    void searchTextFollowsTouch()
    {
        Video video(QStringLiteral("https://example.com/page"), std::nullopt);
        video.title = QStringLiteral("Alpha");
        QVERIFY(video.searchText().contains(QStringLiteral("alpha")));
        video.title = QStringLiteral("Beta");
        video.touch();
        QVERIFY(video.searchText().contains(QStringLiteral("beta")));
        QVERIFY(!video.searchText().contains(QStringLiteral("alpha")));
    }

    // Every field of a video reaches the library file and comes back from it: one written and not
    // read, or read and not written, fails its row. A field VideoInit gains stops the cases from
    // compiling until it has one.
    void everyFieldSurvivesTheLibraryFile_data()
    {
        // Rows carry only an index; the test fetches the case list again and picks the case by it.
        QTest::addColumn<int>("field");
        const auto cases = videoFieldCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::addRow("%s", cases[i].name) << i;
    }

    void everyFieldSurvivesTheLibraryFile()
    {
        const auto cases = videoFieldCases();
        QSet<QString> names;
        for (const auto &c : cases)
            names.insert(QString::fromLatin1(c.name));
        // There must be two more cases than VideoInit has fields, matching the link and thumbnail
        // that Video's constructor takes apart from VideoInit. Names must also be distinct, or the
        // set would be smaller than the list.
        QCOMPARE(int(names.size()), videoInitFieldCount() + 2);
        QCOMPARE(cases.size(), names.size());

        QFETCH(int, field);
        const Video base = everyFieldSet();
        const QByteArray baseJson = encode(base);
        const auto baseBack = read(baseJson);
        QVERIFY(baseBack);
        // The fully set base must survive a round trip first, so any later difference comes from
        // the one changed field.
        QCOMPARE(encode(*baseBack), baseJson);

        Video changed = base;
        cases[field].change(changed);
        const QByteArray json = encode(changed);
        // Unchanged JSON means toJson skips the field; a read copy that re-encodes differently
        // means fromJson skips it.
        QVERIFY2(json != baseJson, "the field is not written");
        const auto back = read(json);
        QVERIFY(back);
        QCOMPARE(encode(*back), json);
    }
};

QTEST_GUILESS_MAIN(TestVideo)
#include "tst_video.moc"
