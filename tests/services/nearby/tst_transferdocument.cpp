/*
 * Checks that a transfer document built from library videos and outgoing files comes out as
 * compact JSON, that an incoming offer counts its records, files and bytes, and that a library
 * import takes only its links. In the main case a sender library with one video filed in a folder,
 * plus two files, goes through TransferDocument::make. rapidjson parses the result,
 * IncomingTransfer reads it as an offer, and Backup::import feeds the offer body into a second
 * library. Further cases cover a document of files only and bodies nested too deep to yield any
 * record.
 */
#include "core/L10n.h"
#include "core/Link.h"
#include "data/Backup.h"
#include "data/Library.h"
#include "services/nearby/IncomingTransfer.h"
#include "services/nearby/TransferDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <rapidjson/document.h>

// What a sender puts in an offer, and what a receiver makes of it.
class TestTransferDocument : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each library file lives in the shared temporary directory, and the hour-long save delay
    // keeps delayed saves out of the test's short life.
    std::unique_ptr<Library> makeLibrary(const QString &name)
    {
        auto library = std::make_unique<Library>(m_dir.filePath(name));
        library->setSaveDelay(std::chrono::hours(1));
        return library;
    }

    // Fills the file with size copies of 'k', so a size of 0 gives an empty file. qFatal aborts
    // the whole run if opening fails or fewer bytes are written, so later size checks can rely on
    // the count.
    QString writeFile(const QString &name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'k')) != size)
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    // English is fixed so the import summary can be compared as a literal.
    void initTestCase() { L10n::resolve(QStringLiteral("en")); }

    void linksAndFilesArriveApart()
    {
        auto sender = makeLibrary(u"sender.json"_qs);
        Folder *trips = sender->createFolder(u"Trips"_qs, u"airplane"_qs);
        sender->createFolder(u"Unused"_qs);
        Video *sea = sender->add(*Link::parse(u"https://vimeo.com/100"_qs)).video;
        sea->title = u"Sea \"blue\""_qs;
        sea->duration = 213.0;
        // Filing the video in Trips is what makes that folder travel with it, while Unused holds
        // no sent video.
        sender->toggleFolder(sea->id, trips->id);
        // The second argument is the file's index, which shows up as the '-0' or '-1' ending of
        // its id checked below.
        const QList<OutgoingFile> files = {TransferDocument::outgoing(writeFile(u"clip.mp4"_qs, 1234), 0),
            TransferDocument::outgoing(writeFile(u"notes.txt"_qs, 0), 1)};
        QCOMPARE(files[0].file.name, u"clip.mp4"_qs);
        QCOMPARE(files[0].file.size, 1234);
        QVERIFY(files[0].file.id.endsWith(u"-0"_qs));
        QVERIFY(files[1].file.id.endsWith(u"-1"_qs));

        const QByteArray document = TransferDocument::make(*sender, {sea}, files);
        // Compact, numbers in the library's own form, and the file records last in their order.
        QVERIFY(!document.contains('\n'));
        QVERIFY(document.contains("\"duration\":213.0"));
        // An empty url with the file name as title marks a file record, and the last one must
        // close the videos array and the object.
        QVERIFY(document.endsWith("{\"url\":\"\",\"title\":\"notes.txt\",\"file\":{\"id\":\""
            + files[1].file.id.toUtf8() + "\",\"name\":\"notes.txt\",\"size\":0}}]}"));
        rapidjson::Document parsed;
        parsed.Parse(document.constData(), size_t(document.size()));
        QVERIFY(parsed.IsObject());
        QCOMPARE(parsed["app"].GetString(), "Kavrel");
        QCOMPARE(parsed["folders"].Size(), 1u); // only the folder a sent video is in
        // Three records: the one video plus one per outgoing file.
        QCOMPARE(parsed["videos"].Size(), 3u);

        const IncomingTransfer offer{u"Phone"_qs, u"ios"_qs, QString::fromUtf8(document), {}};
        QCOMPARE(offer.videoCount(), 3);
        QCOMPARE(offer.files().size(), 2);
        QCOMPARE(offer.files()[0].id, files[0].file.id);
        // totalBytes sums the file sizes: 1234 + 0 = 1234.
        QCOMPARE(offer.totalBytes(), 1234);

        // The receiver's import takes the link and is silent about the files.
        auto receiver = makeLibrary(u"receiver.json"_qs);
        const ImportResult result = Backup::import(offer.body, *receiver);
        // Only the link record is added, and the two file records count as neither added nor
        // skipped.
        QCOMPARE(result.added, 1);
        QCOMPARE(result.skipped, 0);
        QCOMPARE(result.summary(), u"Added 1 video"_qs);
        QCOMPARE(receiver->videos().front()->title, sea->title);
        // The Trips folder arrives with the video, so the receiver ends with exactly one folder.
        QCOMPARE(receiver->folders().size(), 1u);
    }

    void onlyFiles()
    {
        auto library = makeLibrary(u"empty.json"_qs);
        const QList<OutgoingFile> files = {TransferDocument::outgoing(writeFile(u"a.bin"_qs, 7), 0)};
        // With no videos no folder is emitted, yet the single file still gives one record.
        const QByteArray document = TransferDocument::make(*library, {}, files);
        rapidjson::Document parsed;
        parsed.Parse(document.constData(), size_t(document.size()));
        QVERIFY(parsed["folders"].IsArray() && parsed["folders"].Empty());
        QCOMPARE(parsed["videos"].Size(), 1u);
        // An empty record without a file is still a skipped entry; a file record is not.
        const QString mixed = QString::fromUtf8(document).replace(u"]}"_qs, u",{\"url\":\"\"}]}"_qs);
        const ImportResult result = Backup::import(mixed, *library);
        QCOMPARE(result.added, 0);
        QCOMPARE(result.skipped, 1);
    }

    // An offer nested deeper than any document is no transfer: it has no records, so the sheet
    // shows nothing of it and nothing is received.
    void nestedTooDeepHasNoRecords_data()
    {
        QTest::addColumn<QString>("body");
        // Two million open brackets, far past any depth the reader accepts.
        QTest::addRow("two million levels") << QString(2'000'000, u'[');
        // The file record is well formed, but its extra x field nests 61 arrays inside the object,
        // the videos array, the record and the file object, which makes 65 levels.
        QTest::addRow("a file record past 64 levels")
            << u"{\"videos\":[{\"url\":\"\",\"file\":{\"id\":\"f\",\"name\":\"a.bin\",\"size\":1,\"x\":"_qs
                + QString(61, u'[') + QString(61, u']') + u"}}]}"_qs;
    }

    void nestedTooDeepHasNoRecords()
    {
        QFETCH(QString, body);
        const IncomingTransfer offer{u"Phone"_qs, u"ios"_qs, body, {}};
        // A depth failure drops the whole body, so even the well-formed file record in the second
        // row is not kept.
        QVERIFY(offer.records().isEmpty());
        QCOMPARE(offer.videoCount(), 0);
        QVERIFY(offer.files().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTransferDocument)
#include "tst_transferdocument.moc"
