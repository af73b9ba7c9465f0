/*
 * Checks which notifications the library sends for each kind of change, and when. Each test starts
 * from a library that init fills inside one batch. A Recorder connected after that turns every
 * signal into a short text line, so each case compares the exact list of lines with what it
 * expects. The operations table runs each change on its own. The batches table runs several
 * changes inside a Library::Batch and expects nothing until the batch closes, then only the net
 * result. Further tests cover a removed record that can still be read during its removal signal, a
 * listener that edits the library from its slot, and a batch that leads to one save.
 */
#include "core/Link.h"
#include "data/Library.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace std::chrono_literals;

namespace {

// Dereferences the parse result without a check, so each text passed in must be one that
// Link::parse gives a value for; the mailto row relies on add, not parse, turning it away.
Link link(const QString &text)
{
    return *Link::parse(text);
}

QString fieldNames(VideoFields fields)
{
    // The order of this table fixes the order of names in the result, so a change of note and tags
    // reads note+tags whatever order the flags were combined in.
    static const std::pair<VideoField, const char *> names[] = {
        {VideoField::title, "title"},
        {VideoField::author, "author"},
        {VideoField::text, "text"},
        {VideoField::note, "note"},
        {VideoField::tags, "tags"},
        {VideoField::thumbnail, "thumbnail"},
        {VideoField::shape, "shape"},
        {VideoField::marks, "marks"},
        {VideoField::metadata, "metadata"},
        {VideoField::category, "category"},
        {VideoField::folders, "folders"},
        {VideoField::link, "link"},
    };
    // Compared before the loop so that the full set prints as the single word all instead of its
    // member names joined.
    if (fields == VideoField::all)
        return QStringLiteral("all");
    QStringList out;
    for (const auto &[field, name] : names)
        if (fields & field)
            out << QLatin1String(name);
    // Example: note|tags gives "note+tags", and an empty set gives an empty string.
    return out.join(u'+');
}

// Every notification of the library, one line each, with the fixture's ids by name ("new" for a
// video made during the test).
class Recorder : public QObject
{
public:
    // The recorder is the context object of every connection, so they end when it is destroyed at
    // the close of a test function.
    explicit Recorder(Library &library)
    {
        connect(&library, &Library::videosInserted, this, [this](const QStringList &ids) { log("inserted", ids); });
        connect(&library, &Library::videosRemoved, this, [this](const QStringList &ids) { log("removed", ids); });
        connect(&library, &Library::videosChanged, this,
            [this](const QStringList &ids, VideoFields fields) { log("changed", ids, fieldNames(fields)); });
        // Folder and reset signals carry no ids, so their lines are a single word.
        connect(&library, &Library::foldersChanged, this, [this] { lines << QStringLiteral("folders"); });
        connect(&library, &Library::libraryReset, this, [this] { lines << QStringLiteral("reset"); });
    }

    // Lines are kept in arrival order, so a test also checks the order of different signals.
    QStringList lines;

private:
    void log(const char *what, const QStringList &ids, const QString &extra = {})
    {
        QStringList names;
        for (const QString &id : ids)
            names << (id.size() == 2 ? id : QStringLiteral("new"));
        // Example: removing V1 and V3 gives "removed V1,V3"; a change adds its field names after
        // another space.
        QString line = QLatin1String(what) + u' ' + names.join(u',');
        if (!extra.isEmpty())
            line += u' ' + extra;
        lines << line;
    }
};

using Operation = std::function<void(Library &)>;

} // namespace

// Registers the std::function alias so that QTest data columns can hold it and QFETCH can read it
// back.
Q_DECLARE_METATYPE(Operation)

// What the library tells about each kind of change: exactly the signals and ids the change
// concerns, once, and nothing for a change that changes nothing.
class TestLibraryNotify : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Recreated in each init, so every test function starts from the same three videos and two
    // folders.
    std::unique_ptr<Library> m_library;

private Q_SLOTS:
    // Newest first: V1, V2, V3; folders F1 (holding V2) and F2.
    void init()
    {
        m_library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("kavrel-library.json")));
        // With a delay and a ceiling of an hour, no save happens during a test;
        // batchSchedulesOneSave shortens the delay itself.
        m_library->setSaveDelay(std::chrono::hours(1));
        m_library->setSaveCeiling(std::chrono::hours(1));
        // The fixture is built inside a batch before any recorder exists, so none of its
        // notifications are recorded.
        Library::Batch batch(*m_library);
        m_library->createFolder(QStringLiteral("One"), QStringLiteral("folder"), QStringLiteral("F1"));
        m_library->createFolder(QStringLiteral("Two"), QStringLiteral("folder"), QStringLiteral("F2"));
        // Counting down while prepending leaves V1 first, which gives the newest-first order that
        // the "delete, in library order" row expects.
        for (int i = 3; i >= 1; --i) {
            VideoInit init;
            init.id = QStringLiteral("V%1").arg(i);
            init.title = QStringLiteral("video %1").arg(i);
            init.tags = {QStringLiteral("sea")};
            init.note = QStringLiteral("note");
            // Only V2 goes into F1 with a manual travel category; the rows that delete a folder
            // and re-choose a category depend on this.
            if (i == 2) {
                init.folderIds = {QStringLiteral("F1")};
                init.categoryName = QStringLiteral("travel");
                init.isCategoryManual = true;
            }
            m_library->prepend(
                std::make_unique<Video>(QStringLiteral("https://vimeo.com/%1").arg(i), std::nullopt, std::move(init)));
        }
    }

    void operations_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("told");
        const auto row
            = [](const char *name, Operation op, QStringList told) { QTest::addRow("%s", name) << op << told; };
        // Rows that expect an empty list want no signal at all: a duplicate whose link differs
        // from V2's only by a query parameter, an invalid link, or a change that leaves things as
        // they were.
        row("add", [](Library &l) { l.add(link(QStringLiteral("https://vimeo.com/9"))); }, {"inserted new"});
        row("add a duplicate", [](Library &l) { l.add(link(QStringLiteral("https://vimeo.com/2?utm_source=x"))); }, {});
        row("add an invalid link", [](Library &l) { l.add(link(QStringLiteral("mailto:someone"))); }, {});
        // The ids are given as V3,V1 and reported as V1,V3, in library order; the unknown id is
        // dropped.
        row("delete, in library order", [](Library &l) { l.deleteVideos({"V3", "V1", "nobody"}); }, {"removed V1,V3"});
        row("delete nothing", [](Library &l) { l.deleteVideos({"nobody"}); }, {});
        row("edit with fields",
            [](Library &l) {
                // The fields passed to edit are reported as given, even though the lambda only
                // touches the note.
                l.edit("V2", VideoFields(VideoField::note) | VideoField::tags, [](Video &v) { v.note = "x"; });
            },
            {"changed V2 note+tags"});
        row("edit a missing video", [](Library &l) { l.edit("nobody", VideoField::note, [](Video &) {}); }, {});
        row("changed names its fields",
            [](Library &l) {
                // changed reports the fields it is given; with none it reports all, and with no
                // video at all it reports a reset.
                l.changed(l.editable(l.byId("V3")), VideoFields(VideoField::title) | VideoField::author);
            },
            {"changed V3 title+author"});
        row("changed names all by default", [](Library &l) { l.changed(l.editable(l.byId("V3"))); },
            {"changed V3 all"});
        row("changed without a video", [](Library &l) { l.changed(); }, {"reset"});
        row("favourite", [](Library &l) { l.setFavorite("V1", true); }, {"changed V1 marks"});
        row("favourite as it was", [](Library &l) { l.setFavorite("V1", false); }, {});
        row("watched", [](Library &l) { l.setWatched("V3", true); }, {"changed V3 marks"});
        row("note", [](Library &l) { l.setNote("V1", "new"); }, {"changed V1 note"});
        row("note as it was", [](Library &l) { l.setNote("V1", "note"); }, {});
        // "#Sea" and " sea" both clean down to V1's existing tag sea, so nothing changes and
        // nothing is told.
        row("tags that clean to the same", [](Library &l) { l.setTags("V1", {"#Sea", " sea"}); }, {});
        row("tags", [](Library &l) { l.setTags("V1", {"sea", "sun"}); }, {"changed V1 tags"});
        row("title", [](Library &l) { l.setTitle("V1", "Mine"); }, {"changed V1 title"});
        // V1 has no title of its own yet, so clearing the title changes nothing.
        row("no title of one's own to give back", [](Library &l) { l.setTitle("V1", ""); }, {});
        row("category", [](Library &l) { l.setCategory("V1", "custom:Свадьбы"); }, {"changed V1 category"});
        // V2 already has travel as its manual category from init.
        row("category chosen already", [](Library &l) { l.setCategory("V2", "travel"); }, {});
        row("toggle a folder", [](Library &l) { l.toggleFolder("V1", "F2"); }, {"changed V1 folders"});
        row("toggle a missing folder", [](Library &l) { l.toggleFolder("V1", "F9"); }, {});
        row("create a folder", [](Library &l) { l.createFolder("Three"); }, {"folders"});
        row("edit a folder", [](Library &l) { l.editFolder("F2", [](Folder &f) { f.name = "Deux"; }); }, {"folders"});
        // Deleting F1 also takes it off V2, and V2's change is told before the folder list.
        row("delete a folder", [](Library &l) { l.deleteFolder("F1"); }, {"changed V2 folders", "folders"});
        row("delete a missing folder", [](Library &l) { l.deleteFolder("F9"); }, {});
    }

    void operations()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, told);
        // Created only after init, so it records just the operation's own signals.
        Recorder recorder(*m_library);
        operation(*m_library);
        QCOMPARE(recorder.lines, told);
    }

    // A title given back to the fetch asks for the fetch again.
    void emptyTitleGivesTheFetchBack()
    {
        // Gives V1 a title of its own first, so that an empty title has something to give back.
        m_library->setTitle("V1", "Mine");
        Recorder recorder(*m_library);
        // Whitespace counts as empty. Title and metadata both change, because the fetched title is
        // asked for again.
        QVERIFY(m_library->setTitle("V1", "  "));
        QCOMPARE(recorder.lines, QStringList{"changed V1 title+metadata"});
        const Video *v1 = m_library->byId("V1");
        QVERIFY(!v1->isTitleCustom);
        QVERIFY(v1->title.isEmpty());
        QCOMPARE(v1->metadataState, MetadataState::pending);
    }

    void batches_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("told");
        // Only net changes are told, grouped as removals, insertions, changes and then folders;
        // V3's two edits merge into one line with the union of their fields.
        QTest::addRow("net sets") << Operation([](Library &l) {
            l.add(link(QStringLiteral("https://vimeo.com/8")));
            l.deleteVideos({"V1"});
            l.setNote("V3", "changed");
            l.setTags("V2", {"sun"});
            l.setTitle("V3", "Renamed");
            // Inserted and then changed: told as inserted only.
            const AddResult added = l.add(link(QStringLiteral("https://vimeo.com/9")));
            // This favourite mark is folded into the new video's insertion.
            l.setFavorite(added.video->id, true);
            // Changed and then removed: told as removed only.
            l.setWatched("V2", true);
            l.deleteVideos({"V2"});
            l.createFolder("Three");
        }) << QStringList{"removed V1,V2", "inserted new,new", "changed V3 title+note", "folders"};
        // A video added and removed in the same batch leaves no trace in the notifications.
        QTest::addRow("inserted and removed inside") << Operation([](Library &l) {
            const AddResult added = l.add(link(QStringLiteral("https://vimeo.com/8")));
            l.setNote(added.video->id, "gone soon");
            l.deleteVideos({added.video->id});
        }) << QStringList{};
        // Closing the inner batch sends nothing; all is held until the outer batch in batches()
        // closes, and V1 and V3 then share one line with the union note+marks.
        QTest::addRow("nested") << Operation([](Library &l) {
            l.setNote("V1", "outer");
            {
                Library::Batch inner(l);
                l.setNote("V3", "inner");
                l.setFavorite("V1", true);
            }
            l.setNote("V3", "after");
        }) << QStringList{"changed V1,V3 note+marks"};
        // A reset inside the batch swallows the insertion and the removal; only reset is told.
        QTest::addRow("a reset inside") << Operation([](Library &l) {
            l.add(link(QStringLiteral("https://vimeo.com/8")));
            l.changed();
            l.deleteVideos({"V1"});
        }) << QStringList{"reset"};
    }

    void batches()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, told);
        Recorder recorder(*m_library);
        {
            Library::Batch batch(*m_library);
            operation(*m_library);
            // Checked inside the scope: nothing may be told while the batch is open.
            QCOMPARE(recorder.lines, QStringList());
        }
        QCOMPARE(recorder.lines, told);
    }

    // A listener holding a record that leaves can still read it while it is told, never after.
    void removedRecordLivesUntilTold()
    {
        // The pointer is taken before deletion, and the slot reads through it, so the record must
        // still exist while videosRemoved is emitted.
        const Video *v2 = m_library->byId("V2");
        QString seen;
        connect(m_library.get(), &Library::videosRemoved, this, [&](const QStringList &ids) {
            QCOMPARE(ids, QStringList{"V2"});
            // By the time the signal arrives, lookups no longer find the record.
            QVERIFY(!m_library->byId("V2"));
            seen = v2->title + u' ' + v2->note;
        });
        {
            Library::Batch batch(*m_library);
            m_library->deleteVideos({"V2"});
            // Fresh records might take the freed memory, were it freed already.
            for (int i = 0; i < 200; ++i)
                m_library->add(link(QStringLiteral("https://vimeo.com/1%1").arg(i)), {.note = QString(40, u'x')});
            // The deletion happened inside the batch, so its signal is held and the slot has not
            // run yet.
            QVERIFY(seen.isEmpty());
        }
        // Closing the batch emits the removal; the title and note read are those init gave V2.
        QCOMPARE(seen, QStringLiteral("video 2 note"));
    }

    // A listener that changes the library while it is told gets a notification of its own, and
    // the library is consistent for it.
    void listenerChangingTheLibrary()
    {
        Recorder recorder(*m_library);
        connect(m_library.get(), &Library::videosInserted, this,
            [&](const QStringList &ids) { m_library->setFavorite(ids.first(), true); });
        m_library->add(link(QStringLiteral("https://vimeo.com/8")));
        // The listener's change arrives as a line of its own after the insertion.
        QCOMPARE(recorder.lines, (QStringList{"inserted new", "changed new marks"}));
    }

    // Five adds in one batch give exactly one saveFinished: the first wait sees it, and a further
    // 100 ms brings no second one.
    void batchSchedulesOneSave()
    {
        // Only the delay is shortened; the ceiling stays at the hour set in init.
        m_library->setSaveDelay(10ms);
        QSignalSpy saved(m_library.get(), &Library::saveFinished);
        {
            Library::Batch batch(*m_library);
            for (int i = 0; i < 5; ++i)
                m_library->add(link(QStringLiteral("https://vimeo.com/2%1").arg(i)));
        }
        QVERIFY(saved.wait(5000));
        QVERIFY(!saved.wait(100));
        QCOMPARE(saved.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLibraryNotify)
#include "tst_librarynotify.moc"
