/*
 * Tests search from the query rules up to the controller. TextFind::find is checked against
 * QString::indexOf, and SearchQuery parsing and narrows() are checked on small tables. searchLocal
 * over a list of videos is compared with SearchIndex::find over the same library. Each case builds
 * its own Library in a temporary directory through newLibrary and fills it with add, which turns a
 * Seed into a video behind a distinct vimeo link. The later cases join a SearchController to a
 * VideoListModel and check rows, counts, recent searches, SearchRequest and SearchSuggestions.
 */
#include "app/Nav.h"
#include "core/L10n.h"
#include "core/Link.h"
#include "data/Backup.h"
#include "data/Library.h"
#include "data/Prefs.h"
#include "library/VideoListModel.h"
#include "search/SearchController.h"
#include "search/SearchIndex.h"
#include "search/SearchQuery.h"
#include "search/SearchRequest.h"
#include "search/SearchSuggestions.h"
#include "search/TextFind.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;

// What a search finds, as the user types it: the query rules, the index that follows the library,
// the results list, the recent searches and the suggestions shown before anything is typed.
class TestSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the library files, so each newLibrary call gets its own library-N.json in the
    // temporary directory.
    int m_next = 0;

    std::unique_ptr<Library> newLibrary()
    {
        auto library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("library-%1.json").arg(++m_next)));
        // An hour's save delay puts any delayed save far beyond the length of a case.
        library->setSaveDelay(std::chrono::hours(1));
        return library;
    }

    // Defaults let a seed be written as {"title"} or with more fields. Every seed falls in the
    // travel category unless it names another one, which the category row of searchLocal relies
    // on.
    struct Seed
    {
        const char *title;
        const char *note = "";
        QStringList tags = {};
        QStringList suggested = {};
        const char *category = "travel";
    };

    static Video *add(Library &library, const Seed &seed)
    {
        // The counter is shared by every call and every library in the run, so links go 1001, 1002
        // and so on, and never repeat.
        static int n = 0;
        AddOptions options;
        options.category = QString::fromUtf8(seed.category);
        options.tags = seed.tags;
        options.note = QString::fromUtf8(seed.note);
        options.select = false;
        Video *video = library.add(*Link::parse(QStringLiteral("https://vimeo.com/%1").arg(1000 + ++n)), options).video;
        // Title and suggested tags are written straight into the video after adding, so
        // library.changed(video) tells listeners such as SearchIndex about the new texts.
        video->title = QString::fromUtf8(seed.title);
        video->suggestedTags = seed.suggested;
        library.changed(video);
        return video;
    }

    static QList<const Video *> all(const Library &library)
    {
        QList<const Video *> out;
        for (const auto &video : library.videos())
            out.append(video.get());
        return out;
    }

    static QStringList titlesOf(const QList<const Video *> &videos)
    {
        QStringList out;
        for (const Video *video : videos)
            out.append(video->title);
        // Sorted, so comparisons ignore order; the tables' expected lists are sorted before
        // comparing too.
        out.sort();
        return out;
    }

    static QStringList titlesOf(const VideoListModel &model)
    {
        QStringList out;
        for (int row = 0; row < model.count(); ++row)
            out.append(model.index(row).data(VideoListModel::TitleRole).toString());
        out.sort();
        return out;
    }

    // What the index finds, in library order, so it reads like searchLocal's answer.
    static QStringList indexTitles(const SearchIndex &index, const QString &text)
    {
        QList<const Video *> found;
        for (int slot : index.find(SearchQuery::parse(text)))
            found.append(index.video(slot));
        return titlesOf(found);
    }

private Q_SLOTS:
    // Qt's test mode moves standard paths to test locations for everything that follows.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void textFind_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        // An empty needle must give what indexOf gives, and an absent or longer needle must give
        // -1.
        QTest::addRow("empty needle") << QStringLiteral("abc") << QString();
        QTest::addRow("longer than the text") << QStringLiteral("ab") << QStringLiteral("abc");
        QTest::addRow("at the start") << QStringLiteral("котёнок и кот") << QStringLiteral("кот");
        QTest::addRow("at the very end") << QStringLiteral("0123456789abcdefghijklmnopq") << QStringLiteral("pq");
        QTest::addRow("one letter at the end of a block") << QStringLiteral("aaaaaaaaaaaaaaab") << QStringLiteral("b");
        // Every four-letter a…b run here shares the first and last letters with ayyb, but only the
        // third one matches in full.
        QTest::addRow("first and last agree, middle differs")
            << QStringLiteral("axxb axyb ayyb axxxb axyb") << QStringLiteral("ayyb");
        QTest::addRow("absent") << QStringLiteral("путешествия по горам и рекам") << QStringLiteral("море");
        QTest::addRow("a long word across blocks") << QStringLiteral("в этом тексте есть достопримечательности города")
                                                   << QStringLiteral("достопримечательности");
    }

    void textFind()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QCOMPARE(TextFind::find(haystack, needle), haystack.indexOf(needle));
    }

    void searchLocal_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Case and ё/е are folded. This finds the title елка and Площадь through its note большая
        // ЁЛКА, but not the ЁЛКИ note, which does not contain ёлка.
        QTest::addRow("folded on both sides")
            << QStringLiteral("Ёлка") << QStringList{QStringLiteral("Площадь"), QStringLiteral("елка")};
        // Words are matched as parts of words: ЁЛКИ holds ёлк, not ёлка.
        QTest::addRow("part of a word, folded")
            << QStringLiteral("ЁЛК")
            << QStringList{QStringLiteral("Новогодние игрушки"), QStringLiteral("Площадь"), QStringLiteral("елка")};
        // Only the two videos tagged travel match. The Lisbon title and the default travel
        // category do not, so a tag query looks at tags alone.
        QTest::addRow("a tag, any case") << QStringLiteral("#Travel")
                                         << QStringList{QStringLiteral("Горы"), QStringLiteral("Озёра")};
        QTest::addRow("a suggested tag") << QStringLiteral("#alps") << QStringList{QStringLiteral("Озёра")};
        QTest::addRow("a tag is matched whole") << QStringLiteral("#trav") << QStringList();
        // With a space the text is read as words, and only the Lisbon title holds both travel and
        // tips.
        QTest::addRow("a space makes it words")
            << QStringLiteral("#travel tips") << QStringList{QStringLiteral("Travel tips for Lisbon")};
        QTest::addRow("every word, inside longer words")
            << QStringLiteral("кот видео") << QStringList{QStringLiteral("Котёнок: смешное видео")};
        QTest::addRow("one word") << QStringLiteral(
            "кот") << QStringList{QStringLiteral("Котёнок: смешное видео"), QStringLiteral("Кот учёный")};
        QTest::addRow("words in any order")
            << QStringLiteral("lisbon TIPS") << QStringList{QStringLiteral("Travel tips for Lisbon")};
        QTest::addRow("white space around")
            << QStringLiteral("   учёный  ") << QStringList{QStringLiteral("Кот учёный")};
        // Punctuation, a lone mark and blanks find nothing rather than everything.
        QTest::addRow("only punctuation") << QStringLiteral("?!, —") << QStringList();
        QTest::addRow("a lone mark") << QStringLiteral("#") << QStringList();
        QTest::addRow("nothing") << QStringLiteral("   ") << QStringList();
        // Every seed keeps the default travel category and is found by part of its displayed name.
        // Борщ, in food, is the only one left out.
        QTest::addRow("the category's title")
            << QStringLiteral("путешеств")
            << QStringList{QStringLiteral("Горы"), QStringLiteral("Кот учёный"),
                   QStringLiteral("Котёнок: смешное видео"), QStringLiteral("Новогодние игрушки"),
                   QStringLiteral("Озёра"), QStringLiteral("Площадь"), QStringLiteral("Travel tips for Lisbon"),
                   QStringLiteral("елка")};
    }

    void searchLocal()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        expected.sort();
        // Each row builds the same nine videos in a fresh library.
        auto library = newLibrary();
        add(*library, {"елка"});
        add(*library, {"Новогодние игрушки", "на ЁЛКИ"});
        add(*library, {"Площадь", "большая ЁЛКА"});
        add(*library, {"Горы", "", {QStringLiteral("travel")}});
        add(*library, {"Озёра", "", {QStringLiteral("travel")}, {QStringLiteral("alps")}});
        add(*library, {"Travel tips for Lisbon"});
        add(*library, {"Котёнок: смешное видео"});
        add(*library, {"Кот учёный"});
        add(*library, {"Борщ", "", {}, {}, "food"});
        QCOMPARE(titlesOf(::searchLocal(all(*library), query)), expected);
        // The index finds the same.
        const SearchIndex index(library.get());
        QCOMPARE(indexTitles(index, query), expected);
    }

    void keepsOrder()
    {
        auto library = newLibrary();
        add(*library, {"кот 1"});
        add(*library, {"пёс"});
        add(*library, {"кот 2"});
        QList<const Video *> videos = all(*library);
        // Even with the list reversed, кот 1 still comes before кот 2, so the answer does not take
        // the order of the list it is given.
        std::reverse(videos.begin(), videos.end());
        const auto found = ::searchLocal(videos, QStringLiteral("кот"));
        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0]->title, QStringLiteral("кот 1"));
        QCOMPARE(found[1]->title, QStringLiteral("кот 2"));
    }

    // narrows() is true when every video matching the new text also matches the old one. An index
    // may then search only inside the earlier result.
    void narrows_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("narrows");
        QTest::addRow("a letter more") << QStringLiteral("ко") << QStringLiteral("кот") << true;
        QTest::addRow("a word more") << QStringLiteral("кот") << QStringLiteral("кот вид") << true;
        QTest::addRow("a letter less") << QStringLiteral("кот") << QStringLiteral("ко") << false;
        QTest::addRow("another word") << QStringLiteral("кот") << QStringLiteral("пёс") << false;
        // Any text holding кот also holds от, so adding a letter in front narrows too.
        QTest::addRow("a letter in front") << QStringLiteral("от") << QStringLiteral("кот") << true;
        QTest::addRow("into a tag") << QStringLiteral("travel") << QStringLiteral("#travel") << false;
        // A tag is matched whole, so #tr finds only the tag tr and #tra is not a subset of it.
        QTest::addRow("a tag grows") << QStringLiteral("#tr") << QStringLiteral("#tra") << false;
        // An empty query finds nothing, so nothing can narrow it.
        QTest::addRow("from nothing") << QString() << QStringLiteral("к") << false;
    }

    void narrows()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, narrows);
        QCOMPARE(SearchQuery::parse(after).narrows(SearchQuery::parse(before)), narrows);
    }

    // The index follows additions, edits and deletions, and reads its texts anew after a reset.
    void indexFollowsTheLibrary()
    {
        auto library = newLibrary();
        // Built on an empty library, the index has to pick up the two videos from the library's
        // change reports.
        const SearchIndex index(library.get());
        Video *a = add(*library, {"кот"});
        add(*library, {"пёс"});
        QCOMPARE(indexTitles(index, QStringLiteral("кот")), QStringList{QStringLiteral("кот")});
        library->setTitle(a->id, QStringLiteral("кошка"));
        QCOMPARE(indexTitles(index, QStringLiteral("кот")), QStringList());
        QCOMPARE(indexTitles(index, QStringLiteral("кошк")), QStringList{QStringLiteral("кошка")});
        library->setNote(a->id, QStringLiteral("и кот тоже"));
        // The note is searched too, so the renamed video comes back through its note.
        QCOMPARE(indexTitles(index, QStringLiteral("кот")), QStringList{QStringLiteral("кошка")});
        library->deleteVideos({a->id});
        QCOMPARE(indexTitles(index, QStringLiteral("кот")), QStringList());
        // After deleting a, only пёс is left in the index.
        QCOMPARE(index.videoCount(), 1);
        const Video *c = add(*library, {"котлета"});
        QCOMPARE(indexTitles(index, QStringLiteral("кот")), QStringList{QStringLiteral("котлета")});
        // The slot of a video added after a deletion holds that video's current texts.
        QVERIFY(index.isCurrent(index.slotOf(c), *c));
        // A change report naming no video makes the index read every text again, and the result
        // stays the same.
        library->changed();
        QCOMPARE(indexTitles(index, QStringLiteral("кот")), QStringList{QStringLiteral("котлета")});
    }

    // A category is found by its name in the language the interface speaks now, also for videos
    // whose search text was made before the language changed.
    void categoryNameFollowsTheLanguage()
    {
        L10n::resolve(QStringLiteral("ru"));
        // The guard restores ru even when a check fails, so later cases run in the same language.
        const auto back = qScopeGuard([] { L10n::resolve(QStringLiteral("ru")); });
        auto library = newLibrary();
        add(*library, {"закат"});
        // The index is built while the language is ru, so its texts were made before the switch
        // below.
        const SearchIndex index(library.get());
        QCOMPARE(::searchLocal(all(*library), QStringLiteral("природа")).size(), 1);
        QCOMPARE(indexTitles(index, QStringLiteral("природа")), QStringList{QStringLiteral("закат")});

        L10n::resolve(QStringLiteral("en"));
        // After switching to en the English name finds the video, the index built under ru agrees,
        // and the Russian name no longer matches.
        QCOMPARE(::searchLocal(all(*library), QStringLiteral("nature")).size(), 1);
        QCOMPARE(indexTitles(index, QStringLiteral("nature")), QStringList{QStringLiteral("закат")});
        QCOMPARE(::searchLocal(all(*library), QStringLiteral("природа")).size(), 0);
    }

    // Many edits in a row (the buffer grows and is compacted): the index still agrees with a plain
    // search over the library, for fresh and narrowed queries.
    void indexAgreesAfterManyEdits()
    {
        auto library = newLibrary();
        const SearchIndex index(library.get());
        const QStringList words = {QStringLiteral("кот"), QStringLiteral("котёнок"), QStringLiteral("пёс"),
            QStringLiteral("море"), QStringLiteral("travel"), QStringLiteral("tips")};
        // A fixed seed of 7 gives the same edits on every run.
        QRandomGenerator random(7);
        const auto phrase = [&] {
            QStringList out;
            // Each phrase has 1 to 4 words, each padded with 0 to 232 x's in steps of 8, so texts
            // vary widely in length.
            for (int i = 0, n = 1 + random.bounded(4); i < n; ++i)
                out.append(words[random.bounded(words.size())] + QString(8 * random.bounded(30), u'x'));
            return out.join(u' ');
        };
        for (int i = 0; i < 60; ++i)
            add(*library, {"x"})->title = phrase();
        library->changed();
        for (int round = 0; round < 400; ++round) {
            const auto &videos = library->videos();
            // Any video may be picked, including one added in an earlier round.
            const QString id = videos[size_t(random.bounded(int(videos.size())))]->id;
            switch (random.bounded(4)) {
            case 0: library->setTitle(id, phrase()); break;
            case 1: library->setNote(id, phrase()); break;
            case 2: library->deleteVideos({id}); break;
            default:
                // Adds a video titled x, then gives a phrase to the first video in the library's
                // list.
                add(*library, {"x"});
                library->setTitle(library->videos().front()->id, phrase());
                break;
            }
        }
        std::vector<int> found;
        SearchQuery previous;
        // Each text narrows the one before except the first, which follows the empty query, and
        // tips. Only narrowing texts pass the earlier slots to find().
        for (const QString &text : {QStringLiteral("к"), QStringLiteral("ко"), QStringLiteral("кот"),
                 QStringLiteral("котё"), QStringLiteral("котён пёс"), QStringLiteral("tips")}) {
            const SearchQuery query = SearchQuery::parse(text);
            const bool narrowing = query.narrows(previous);
            found = index.find(query, narrowing ? &found : nullptr);
            QList<const Video *> videos;
            for (int slot : found)
                videos.append(index.video(slot));
            // Whether or not the search was narrowed, the titles must equal a plain searchLocal
            // over the library.
            QCOMPARE(titlesOf(videos), titlesOf(::searchLocal(all(*library), text)));
            previous = query;
        }
    }

    // Typing into the controller: the results list follows letter by letter, the line above it
    // says how many were found, and a video edited meanwhile comes and goes.
    void typing()
    {
        auto library = newLibrary();
        Nav nav;
        add(*library, {"Котёнок: смешное видео"});
        add(*library, {"Кот учёный"});
        add(*library, {"Пёс", "", {QStringLiteral("travel")}});
        Video *other = add(*library, {"Море"});
        VideoListModel results;
        QAbstractItemModelTester tester(&results, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Without the navigation filter, the favorites filter set below leaves the results whole.
        results.setNavFilter(false);
        results.setLibrary(library.get());
        results.setNav(&nav);
        // The navigation's filter does not limit the results.
        nav.filter(SmartCollection::favorites);
        SearchController search;
        search.setLibrary(library.get());
        search.setResults(&results);
        // Before any text the results are empty and the status line is blank.
        QCOMPARE(results.count(), 0);
        QVERIFY(!search.hasQuery());
        QCOMPARE(search.status(), QString());

        const QList<std::pair<QString, QStringList>> steps = {
            {QStringLiteral("к"), {QStringLiteral("Котёнок: смешное видео"), QStringLiteral("Кот учёный")}},
            {QStringLiteral("кот"), {QStringLiteral("Котёнок: смешное видео"), QStringLiteral("Кот учёный")}},
            {QStringLiteral("кот вид"), {QStringLiteral("Котёнок: смешное видео")}},
            {QStringLiteral("кот"), {QStringLiteral("Котёнок: смешное видео"), QStringLiteral("Кот учёный")}},
            {QStringLiteral("#travel"), {QStringLiteral("Пёс")}},
            {QStringLiteral("!!"), {}},
        };
        // Bound by value, so expected can be sorted for the comparison.
        for (auto [text, expected] : steps) {
            search.setText(text);
            expected.sort();
            QCOMPARE(titlesOf(results), expected);
            QCOMPARE(search.count(), expected.size());
        }
        QVERIFY(search.hasQuery());
        // The last step, !!, holds no words, and the status line says that nothing was found.
        QCOMPARE(search.status(), QStringLiteral("По словам ничего не нашлось"));

        search.setText(QStringLiteral("кот"));
        QCOMPARE(search.status(), QStringLiteral("Найдено: 2"));
        library->setTitle(other->id, QStringLiteral("Кот в море"));
        // Renaming Море to Кот в море brings it into the open results without retyping, giving 3
        // rows.
        QCOMPARE(results.count(), 3);
        // Narrowing still sees the video that came in by the edit.
        search.setText(QStringLiteral("кот мор"));
        QCOMPARE(titlesOf(results), QStringList{QStringLiteral("Кот в море")});
        library->setTitle(other->id, QStringLiteral("Море"));
        // Renaming it back drops it, and кот мор then lists nothing.
        QCOMPARE(results.count(), 0);
        const Video *added = add(*library, {"Кот в сапогах на море"});
        // A newly added video that matches the current query joins the results.
        QCOMPARE(titlesOf(results), QStringList{added->title});
        search.setText(QString());
        QVERIFY(!search.hasQuery());
        // An empty text clears the query and empties the list rather than listing every video.
        QCOMPARE(results.count(), 0);
    }

    void editsUpdateTheListByDifference_data()
    {
        QTest::addColumn<QString>("sort");
        // The same edits run under each sort, since the model's row order depends on it.
        for (const char *sort : {"newest", "oldest", "title", "duration"})
            QTest::addRow("%s", sort) << QString::fromLatin1(sort);
    }

    // Every edit of the query (a letter more or less, another word, a pasted text, a tag) leaves
    // the results as a fresh search lists them, told as the rows that went and the rows that came,
    // in every order. Sixty videos make at most thirty separate runs: never a reset.
    void editsUpdateTheListByDifference()
    {
        QFETCH(QString, sort);
        auto library = newLibrary();
        const QStringList words{QStringLiteral("кот"), QStringLiteral("котёнок"), QStringLiteral("море"),
            QStringLiteral("горы"), QStringLiteral("закат"), QStringLiteral("музыка"), QStringLiteral("Кофе")};
        QJsonArray videos;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < 60; ++i) {
            // Worked example for i = 4: 4*5 % 7 = 6 gives Кофе and 4/3 % 7 = 1 gives котёнок, so
            // the title is Кофе котёнок 4. That video was created 4*37 % 60 = 28 steps of 600 s
            // ago and lasts 30*(4 % 4) = 0 s.
            QJsonObject video{{QStringLiteral("url"), QStringLiteral("https://vimeo.com/%1").arg(7000 + i)},
                {QStringLiteral("title"),
                    QStringLiteral("%1 %2 %3").arg(words[i * 5 % words.size()], words[i / 3 % words.size()]).arg(i)},
                {QStringLiteral("createdAt"), now.addSecs(-qint64(i * 37 % 60) * 600).toString(Qt::ISODateWithMs)},
                {QStringLiteral("duration"), 30 * (i % 4)}};
            // Every sixth video, ten in all, carries the travel tag.
            if (i % 6 == 0)
                video.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("travel")});
            videos.append(video);
        }
        Backup::import(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("app"), QStringLiteral("Kavrel")},
                                                           {QStringLiteral("version"), 1},
                                                           {QStringLiteral("videos"), videos}})
                                             .toJson()),
            *library);
        // All 60 videos have to come through the import before the edits mean anything.
        QCOMPARE(int(library->videos().size()), 60);

        VideoListModel results;
        QAbstractItemModelTester tester(&results, QAbstractItemModelTester::FailureReportingMode::QtTest);
        results.setNavFilter(false);
        results.setLibrary(library.get());
        results.setSortName(sort);
        SearchController search;
        search.setLibrary(library.get());
        search.setResults(&results);
        // A model reset or a removed-and-reinserted row would break the row-count checks below,
        // which tie inserts and removes to the set difference.
        QSignalSpy resets(&results, &QAbstractItemModel::modelReset);
        int inserted = 0;
        int removed = 0;
        connect(&results, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
        connect(&results, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex &, int first, int last) { removed += last - first + 1; });

        const QStringList edits{QStringLiteral("к"), QStringLiteral("ко"), QStringLiteral("кот"),
            QStringLiteral("ко"), QStringLiteral("к"), QString(), QStringLiteral("море"), QStringLiteral("мор"),
            QStringLiteral("кот мор"), QStringLiteral("кот"), QStringLiteral("закат горы"), QStringLiteral("#travel"),
            QStringLiteral("кофе"), QStringLiteral("о"), QStringLiteral("zzz"), QStringLiteral("о")};
        for (const QString &text : edits) {
            const QStringList before = results.ids();
            inserted = 0;
            removed = 0;
            search.setText(text);

            VideoListModel fresh;
            fresh.setNavFilter(false);
            fresh.setLibrary(library.get());
            fresh.setSortName(sort);
            const SearchQuery query = SearchQuery::parse(text);
            // The reference list matches nothing for an empty query, mirroring the controller.
            fresh.setMatcher([&](const Video &v) { return query.kind() != SearchQuery::Kind::none && query.matches(v); },
                false);
            const QStringList after = results.ids();
            // Same ids in the same order as a fresh search sorted the same way.
            QCOMPARE(after, fresh.ids());
            const QSet<QString> was(before.begin(), before.end());
            const QSet<QString> now(after.begin(), after.end());
            // Rows that stay must not be removed and inserted again: inserts equal the ids that
            // came and removals equal the ids that went.
            QCOMPARE(inserted, int((now - was).size()));
            QCOMPARE(removed, int((was - now).size()));
        }
        QCOMPARE(resets.size(), 0);
    }

    // Waiting two seconds makes the text a recent search, once; typing on before that records only
    // the final text; submitting records at once.
    void recentSearches()
    {
        Prefs *prefs = Prefs::load(m_dir.filePath(QStringLiteral("recent.ini")));
        // Prefs::load hands back a raw pointer, and the unique_ptr takes ownership of it.
        std::unique_ptr<Prefs> owner(prefs);
        SearchController search;
        search.setPrefs(prefs);
        search.setRecentDelay(100ms);
        // The three texts are set faster than the 100 ms delay, so only кот is recorded.
        search.setText(QStringLiteral("к"));
        search.setText(QStringLiteral("ко"));
        search.setText(QStringLiteral("кот"));
        // Nothing is recorded at the moment of typing.
        QCOMPARE(prefs->recentSearches(), QStringList());
        QTRY_COMPARE(prefs->recentSearches(), QStringList{QStringLiteral("кот")});
        // Waiting well past the delay adds no second entry.
        QTest::qWait(250);
        QCOMPARE(prefs->recentSearches(), QStringList{QStringLiteral("кот")});
        // The trailing space is dropped, submit records at once ahead of кот, and no timed record
        // is left waiting.
        search.setText(QStringLiteral("море "));
        search.submit();
        QCOMPARE(prefs->recentSearches(), (QStringList{QStringLiteral("море"), QStringLiteral("кот")}));
        QVERIFY(!search.recentPending());
    }

    void request()
    {
        SearchRequest request;
        QSignalSpy asked(&request, &SearchRequest::requested);
        QVERIFY(!request.pending());
        QCOMPARE(request.take(), QString());
        request.setText(QStringLiteral("#travel"));
        // Setting the same text twice still emits requested twice.
        request.setText(QStringLiteral("#travel"));
        QCOMPARE(asked.size(), 2);
        QVERIFY(request.pending());
        // take() returns the text and clears both the pending flag and the text. On an empty
        // request it returns an empty string.
        QCOMPARE(request.take(), QStringLiteral("#travel"));
        QVERIFY(!request.pending());
        QCOMPARE(request.text(), QString());
    }

    void suggestions()
    {
        auto library = newLibrary();
        std::unique_ptr<Prefs> prefs(Prefs::load(m_dir.filePath(QStringLiteral("suggestions.ini"))));
        // A stored recent search does not keep the library from counting as empty.
        prefs->addRecentSearch(QStringLiteral("кот"));
        Nav nav;
        SearchSuggestions suggestions;
        suggestions.setLibrary(library.get());
        suggestions.setPrefs(prefs.get());
        suggestions.setNav(&nav);
        // Recent searches stored, but nothing to search: only the empty state.
        QVERIFY(suggestions.libraryEmpty());

        const char *categories[] = {"travel", "food", "sport", "cinema", "humor", "people", "games", "tech", "animals",
            "style", "ai", "editing"};
        int i = 0;
        // The i-th category gets i + 1 videos, from travel with 1 to editing with 12, 78 videos in
        // all.
        for (const char *category : categories) {
            // One more video per category down the list, so the order is known: editing has most.
            for (int k = 0; k <= i; ++k)
                add(*library, {"v", "", {}, {}, category});
            ++i;
        }
        QVERIFY(!suggestions.libraryEmpty());
        // Nothing is counted while hidden.
        QCOMPARE(suggestions.categories().size(), 0);
        prefs->setHiddenCategories({QStringLiteral("editing")});
        suggestions.setActive(true);
        const QVariantList shown = suggestions.categories();
        QCOMPARE(shown.size(), SearchSuggestions::categoryLimit);
        // With editing hidden, ai has the most videos, 11, and comes first.
        QCOMPARE(shown.first().toMap().value(QStringLiteral("key")).toString(), QStringLiteral("ai"));
        for (const QVariant &entry : shown)
            QVERIFY(entry.toMap().value(QStringLiteral("key")).toString() != u"editing");
        suggestions.pickCategory(QStringLiteral("food"));
        // Picking a category sets it on the navigation and switches to the library tab.
        QCOMPARE(nav.category(), std::optional<QString>(QStringLiteral("food")));
        QCOMPARE(nav.tab(), AppTab::library);

        // Tags counted once per video, most used first, at most twelve.
        const auto &videos = library->videos();
        // The first 14 videos get their own tag t00 to t13 plus common, so common is on 14 videos.
        for (int k = 0; k < 14; ++k)
            library->setTags(videos[size_t(k)]->id,
                {QStringLiteral("t%1").arg(k, 2, 10, QLatin1Char('0')), QStringLiteral("common")});
        // A tag repeated on one video counts once, so t13 is on videos 13, 20 and 21 and is
        // counted 3 times. The ties at one video come back with t00 first.
        library->setTags(videos[20]->id, {QStringLiteral("t13"), QStringLiteral("t13")});
        library->setTags(videos[21]->id, {QStringLiteral("t13")});
        // Tag counts are read again after the tag edits before tags() is checked.
        suggestions.refresh();
        const QStringList tags = suggestions.tags();
        QCOMPARE(tags.size(), SearchSuggestions::tagLimit);
        QCOMPARE(tags.mid(0, 3), (QStringList{QStringLiteral("common"), QStringLiteral("t13"), QStringLiteral("t00")}));
    }
};

// QTEST_MAIN creates a full application object, unlike the guiless player test.
QTEST_MAIN(TestSearch)
#include "tst_searchcontroller.moc"
