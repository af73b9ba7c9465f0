/*
 * Tests how Backup::import and BackupImport read a browser's bookmark file. It covers which
 * bookmarks become videos, how nested H3 headings turn into the library's flat folders, merging
 * with folders and videos already present, the many ways programs write tags, attributes and
 * character references, ADD_DATE handling, broken and very deeply nested files, recognising a file
 * by its document type, and applying an import a slice at a time. Helpers turn folder ids back
 * into names, so results compare as readable lists. Every test makes its own library in a
 * temporary directory.
 */
#include "core/L10n.h"
#include "core/Link.h"
#include "data/Backup.h"
#include "data/BackupImport.h"
#include "data/Library.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

Link link(const QString &text)
{
    return *Link::parse(text);
}

// Returns an empty string if the fixture cannot be opened.
QString fixture(const QString &name)
{
    QFile file(fixturePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The document-type line and title that mark a text as a bookmark file; without them the same
// markup is read as plain text, as recognised shows.
const QString kHeader = QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n");

// Builds a DateTime from whole seconds since the epoch, the unit of ADD_DATE.
DateTime seconds(qint64 s)
{
    return DateTime(std::chrono::seconds(s));
}

// Names the folders in the video's own order; "?" stands for an id with no folder behind it, so a
// dangling id shows up in the comparison.
QStringList folderNames(const Library &library, const Video &video)
{
    QStringList names;
    for (const QString &id : video.folderIds)
        names.append(library.folder(id) ? library.folder(id)->name : QStringLiteral("?"));
    return names;
}

// Names in the library's order, which keeps existing folders first and appends new ones in the
// order they were created.
QStringList allFolderNames(const Library &library)
{
    QStringList names;
    for (const auto &folder : library.folders())
        names.append(folder->name);
    return names;
}

// Looks the video up through the library's matching, so any form of a link that leads to the same
// video finds it; the result is null when nothing matches.
const Video *withUrl(const Library &library, const QString &url)
{
    return library.matching(link(url));
}

} // namespace

// Each slot builds its own library, so no import carries over from one test to the next.
class TestBookmarkImport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts the libraries made so far, so that each gets a distinct file name.
    int m_files = 0;

    std::unique_ptr<Library> makeLibrary()
    {
        auto library = std::make_unique<Library>(m_dir.filePath(QStringLiteral("lib%1.json").arg(++m_files)));
        // Saves stay deferred for the length of a test.
        library->setSaveDelay(std::chrono::hours(1));
        return library;
    }

private Q_SLOTS:
    void initTestCase() { L10n::resolve(QStringLiteral("ru")); }

    // Three video links in two folders; a web page beside them, and a folder of web pages only.
    void fixtureIntoEmptyLibrary()
    {
        auto library = makeLibrary();
        // The fixture's folder of web pages only is not made, so two folders are created for three
        // videos.
        const ImportResult result = Backup::import(fixture(QStringLiteral("backup/bookmarks-folders.html")), *library);
        QCOMPARE(result.added, 3);
        QCOMPARE(result.skipped, 0);
        QCOMPARE(result.merged, 0);
        QCOMPARE(result.foldersCreated, 2);
        QCOMPARE(result.summary(), QStringLiteral("Добавлено 3 видео"));
        QVERIFY(!library->highlightId);

        QCOMPARE(allFolderNames(*library), QStringList({"Музыка & клипы", "Путешествия"}));
        QCOMPARE(library->videos().size(), size_t(3));
        // Newest first, by the dates the bookmarks were made.
        const Video &tiktok = *library->videos()[0];
        const Video &vimeo = *library->videos()[1];
        const Video &youtube = *library->videos()[2];
        QCOMPARE(tiktok.title, QStringLiteral("Scout <3"));
        QCOMPARE(tiktok.createdAt, seconds(1700000004));
        QCOMPARE(folderNames(*library, tiktok), QStringList{"Путешествия"});
        QCOMPARE(vimeo.createdAt, seconds(1700000002));
        QCOMPARE(folderNames(*library, vimeo), QStringList{"Музыка & клипы"});
        QCOMPARE(youtube.title, QStringLiteral("Rick Astley — Never Gonna Give You Up \"official\" №1"));
        // The link is stored exactly as it appears in the file.
        QCOMPARE(youtube.url, QStringLiteral("https://www.youtube.com/watch?v=dQw4w9WgXcQ"));
        // The thumbnail is worked out from the link at import time, before any fetch has run.
        QVERIFY(youtube.thumbnailUrl);
        // The page's title when it was bookmarked: the fetch fills in the rest and may bring a
        // better one.
        for (const auto &video : library->videos()) {
            QVERIFY(!video->isTitleCustom);
            QCOMPARE(video->metadataState, MetadataState::pending);
        }
    }

    // An existing folder of the same name (in any case) is used, and a video already in the
    // library gains the folder instead of being stored twice.
    void existingFolderAndVideoMerge()
    {
        auto library = makeLibrary();
        // The existing folder is in lower case, and the file's "Путешествия" still matches it.
        Folder *travel = library->createFolder(QStringLiteral("путешествия"), QStringLiteral("airplane"));
        Video *scout
            = library->add(link(QStringLiteral("https://www.tiktok.com/@scout2015/video/6718335390845095173"))).video;
        scout->title = QStringLiteral("kept");
        const QString text = fixture(QStringLiteral("backup/bookmarks-folders.html"));

        const ImportResult result = Backup::import(text, *library);
        // One video merged, two added, and only the folder that had no match is created; the
        // existing name keeps the spelling given locally.
        QCOMPARE(result.added, 2);
        QCOMPARE(result.merged, 1);
        QCOMPARE(result.skipped, 0);
        QCOMPARE(result.foldersCreated, 1);
        QCOMPARE(allFolderNames(*library), QStringList({"путешествия", "Музыка & клипы"}));
        QCOMPARE(library->videos().size(), size_t(3));
        // The existing video gains the folder, while its title set locally is kept.
        QCOMPARE(scout->folderIds, QStringList{travel->id});
        QCOMPARE(scout->title, QStringLiteral("kept"));

        // Once more: everything is there already.
        const ImportResult again = Backup::import(text, *library);
        // On a second import every bookmark is skipped and no folder is created.
        QCOMPARE(again.added, 0);
        QCOMPARE(again.merged, 0);
        QCOMPARE(again.skipped, 3);
        QCOMPARE(again.foldersCreated, 0);
        QCOMPARE(again.summary(), QStringLiteral("Новых видео нет — всё уже в Kavrel"));
        QCOMPARE(library->folders().size(), size_t(2));
    }

    // The same video bookmarked twice, in two folders and once more in one of them: one video,
    // in both folders; two folders of one name are one folder.
    void duplicatesInTheFile()
    {
        auto library = makeLibrary();
        // Trace: "one" goes into A, and "seven" into B, which is nested inside A. The later "b"
        // matches B regardless of case. "again" is the same video with a t parameter, so it is
        // merged and gains B. "and again" is already in B and is skipped. That gives 2 added, 1
        // merged, 1 skipped and 2 folders.
        const ImportResult result = Backup::import(kHeader
                + QString::fromUtf8("<DL><p>"
                                    "<DT><H3>A</H3><DL><p>"
                                    "<DT><A HREF=\"https://youtu.be/dQw4w9WgXcQ\">one</A>"
                                    "<DT><H3>B</H3><DL><p><DT><A HREF=\"https://vimeo.com/7\">seven</A></DL><p>"
                                    "</DL><p>"
                                    "<DT><H3>b</H3><DL><p>"
                                    "<DT><A HREF=\"https://www.youtube.com/watch?v=dQw4w9WgXcQ&amp;t=42\">again</A>"
                                    "<DT><A HREF=\"https://youtube.com/watch?v=dQw4w9WgXcQ\">and again</A>"
                                    "</DL><p>"
                                    "</DL><p>"),
            *library);
        QCOMPARE(result.added, 2);
        QCOMPARE(result.merged, 1);
        QCOMPARE(result.skipped, 1);
        QCOMPARE(result.foldersCreated, 2);
        QCOMPARE(result.summary(), QStringLiteral("Добавлено 2 видео, пропущено 1"));
        QCOMPARE(library->videos().size(), size_t(2));
        const Video *rick = withUrl(*library, QStringLiteral("https://youtu.be/dQw4w9WgXcQ"));
        QVERIFY(rick);
        // The title of the first bookmark wins; the later ones do not replace it.
        QCOMPARE(rick->title, QStringLiteral("one"));
        QCOMPARE(folderNames(*library, *rick), QStringList({"A", "B"}));
    }

    // Folders nest in the file and not in the program: each is a folder of its own name, holding
    // what its own list holds; one that holds only folders is not made.
    void nestedFolders()
    {
        auto library = makeLibrary();
        // Outer holds vimeo/2 and Middle. Middle holds only the headings Inner and Empty, so it is
        // not made. Inner holds vimeo/1, and Empty holds nothing, so it is not made either.
        // vimeo/3 sits at the top and gets no folder.
        const ImportResult result = Backup::import(kHeader
                + QString::fromUtf8("<DL><p>"
                                    "<DT><H3>Outer</H3>"
                                    "<DL><p>"
                                    "<DT><H3>Middle</H3>"
                                    "<DL><p>"
                                    "<DT><H3>Inner</H3>"
                                    "<DL><p><DT><A HREF=\"https://vimeo.com/1\">inner</A></DL><p>"
                                    "<DT><H3>Empty</H3>"
                                    "<DL><p></DL><p>"
                                    "</DL><p>"
                                    "<DT><A HREF=\"https://vimeo.com/2\">outer</A>"
                                    "</DL><p>"
                                    "<DT><A HREF=\"https://vimeo.com/3\">top</A>"
                                    "</DL><p>"),
            *library);
        QCOMPARE(result.added, 3);
        QCOMPARE(allFolderNames(*library), QStringList({"Outer", "Inner"}));
        QCOMPARE(
            folderNames(*library, *withUrl(*library, QStringLiteral("https://vimeo.com/1"))), QStringList{"Inner"});
        QCOMPARE(
            folderNames(*library, *withUrl(*library, QStringLiteral("https://vimeo.com/2"))), QStringList{"Outer"});
        QVERIFY(withUrl(*library, QStringLiteral("https://vimeo.com/3"))->folderIds.isEmpty());
    }

    // How the files of different programs write the same bookmark.
    void forms_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("folder");
        // Tag and attribute names are matched without regard to case.
        QTest::addRow("lower case")
            << "<dl><p><dt><h3>F</h3><dl><p><dt><a href=\"https://vimeo.com/5\" add_date=\"1\">T</a></dl></dl>"
            << "T"
            << "F";
        QTest::addRow("attributes in another order, single quotes")
            << "<DL><DT><H3>F</H3><DL><DT><A ICON='x' ADD_DATE='1' HREF='https://vimeo.com/5'>T</A></DL></DL>"
            << "T"
            << "F";
        // Unquoted values end at whitespace or at the end of the tag.
        QTest::addRow("unquoted, spaces around =")
            << "<DL><DT><H3>F</H3><DL><DT><A HREF = https://vimeo.com/5 ADD_DATE=1>T</A></DL></DL>"
            << "T"
            << "F";
        // Markup inside the title is stripped, &amp; is decoded and runs of spaces collapse into
        // one; the DD descriptions are not taken into the title.
        QTest::addRow("mixed case, description, markup in the title")
            << "<Dl><Dt><H3>F</h3><DD>about<dL><dT><A Href=\"https://vimeo.com/5\"><b>T</b> &amp;  "
               "<i>U</i></a><DD>note</Dl></DL>"
            << "T & U"
            << "F";
        // Decimal and hex references (with x or X) are decoded, in the HREF as well. &#0; and a
        // code point past U+10FFFF become U+FFFD. An unknown name, and &amp without its semicolon,
        // stay as written.
        QTest::addRow("numeric references, a link written with them")
            << "<DL><DT><H3>&#70;&#x6f;&#X6F;</H3><DL><DT><A "
               "HREF=\"https&#58;//vimeo.com/5\">&#128512;&#0;&#x110000;&unknown;&amp</A></DL></DL>"
            << "😀\uFFFD\uFFFD&unknown;&amp"
            << "Foo";
        // The link is picked out of the text around it in the attribute.
        QTest::addRow("link inside other text")
            << "<DL><DT><H3>F</H3><DL><DT><A HREF=\" see https://vimeo.com/5 \">T</A></DL></DL>"
            << "T"
            << "F";
        // Line breaks and the indentation around them become single spaces, and the ends are
        // trimmed.
        QTest::addRow("title across lines")
            << "<DL><DT><H3>\n  F\n</H3><DL><DT><A HREF=\"https://vimeo.com/5\">\n  T\n  "
               "U\n</A></DL></DL>"
            << "T U"
            << "F";
    }

    void forms()
    {
        QFETCH(QString, html);
        QFETCH(QString, title);
        QFETCH(QString, folder);
        auto library = makeLibrary();
        const ImportResult result = Backup::import(kHeader + html, *library);
        // Each form gives one video with the same link, title and folder.
        QCOMPARE(result.added, 1);
        QCOMPARE(library->videos().front()->url, QStringLiteral("https://vimeo.com/5"));
        QCOMPARE(library->videos().front()->title, title);
        QCOMPARE(folderNames(*library, *library->videos().front()), QStringList{folder});
    }

    // A bookmark is taken when its link points to content the program knows, or is a platform's
    // own short link (the fetch resolves it); a browser's other bookmarks are no videos.
    void whichLinks_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("taken");
        QTest::addRow("video") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ" << true;
        QTest::addRow("post") << "https://www.instagram.com/p/C1a2B3c4D5e/" << true;
        QTest::addRow("platform's short link") << "https://vm.tiktok.com/ZMabc123/" << true;
        QTest::addRow("platform's home page") << "https://www.youtube.com/" << false;
        // Only a platform's own short links are taken; a general shortener is not.
        QTest::addRow("general shortener") << "https://bit.ly/3abcdef" << false;
        QTest::addRow("web page") << "https://example.com/watch?v=1" << false;
        QTest::addRow("script") << "javascript:void(0)" << false;
        QTest::addRow("browser query") << "place:sort=8&maxResults=10" << false;
        QTest::addRow("none") << "" << false;
    }

    void whichLinks()
    {
        QFETCH(QString, href);
        QFETCH(bool, taken);
        auto library = makeLibrary();
        const ImportResult result = Backup::import(
            kHeader + QStringLiteral("<DL><DT><H3>F</H3><DL><DT><A HREF=\"%1\">T</A></DL></DL>").arg(href), *library);
        // Links that are no video are not counted as skipped, and their folder is not made because
        // it would stay empty.
        QCOMPARE(result.added, taken ? 1 : 0);
        QCOMPARE(result.skipped, 0);
        QCOMPARE(result.foldersCreated, taken ? 1 : 0);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<qint64>("expected"); // 0: the time of the import
        // Only a whole number of seconds that is above zero is accepted, with the spaces around it
        // trimmed.
        QTest::addRow("seconds") << "ADD_DATE=\"1600000000\"" << qint64(1600000000);
        QTest::addRow("padded") << "ADD_DATE=\" 1600000000 \"" << qint64(1600000000);
        QTest::addRow("none") << "" << qint64(0);
        QTest::addRow("empty") << "ADD_DATE=\"\"" << qint64(0);
        QTest::addRow("zero") << "ADD_DATE=\"0\"" << qint64(0);
        QTest::addRow("negative") << "ADD_DATE=\"-86400\"" << qint64(0);
        // Unlike a JSON backup, which takes fractional seconds, a bookmark date with a fraction
        // falls back to the import time.
        QTest::addRow("fraction") << "ADD_DATE=\"1600000000.5\"" << qint64(0);
        QTest::addRow("text") << "ADD_DATE=\"yesterday\"" << qint64(0);
        // A value in microseconds lies far in the future and is refused.
        QTest::addRow("microseconds, far in the future") << "ADD_DATE=\"1600000000000000\"" << qint64(0);
        // A value too large for any integer is refused and does not wrap around.
        QTest::addRow("more digits than any number") << "ADD_DATE=\"99999999999999999999999999\"" << qint64(0);
    }

    void dates()
    {
        QFETCH(QString, attribute);
        QFETCH(qint64, expected);
        auto library = makeLibrary();
        // Taken before the import so that fallback dates can be checked to lie between this and
        // now.
        const DateTime before = nowUtc();
        Backup::import(
            kHeader + QStringLiteral("<DL><DT><A HREF=\"https://vimeo.com/8\" %1>T</A></DL>").arg(attribute), *library);
        QCOMPARE(library->videos().size(), size_t(1));
        const DateTime createdAt = library->videos().front()->createdAt;
        if (expected)
            QCOMPARE(createdAt, seconds(expected));
        else
            QVERIFY(createdAt >= before && createdAt <= nowUtc());
    }

    // A file cut short or written carelessly still gives what can be made out of it.
    void malformed_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QStringList>("titles"); // in the file's order
        QTest::addColumn<QStringList>("folders"); // of each video, "" for none
        // Without end tags, a heading's text and a link's title each run up to the next tag.
        QTest::addRow("no end tags at all")
            << "<DL><p><DT><H3>F<DL><p><DT><A HREF=\"https://vimeo.com/1\">one<DT><A HREF=\"https://vimeo.com/2\">two"
            << QStringList{"one", "two"} << QStringList{"F", "F"};
        // (The link it was open in is lost with the rest of its line.)
        QTest::addRow("a quote left open ends with its line")
            << "<DL><DT><H3>F</H3><DL>\n<DT><A HREF=\"https://vimeo.com/9>lost</A>\n"
               "<DT><A HREF=\"https://vimeo.com/1\">one</A></DL></DL>"
            << QStringList{"one"} << QStringList{"F"};
        // A tag cut short still gives its link, with an empty title.
        QTest::addRow("cut inside a tag")
            << "<DL><DT><H3>F</H3><DL><DT><A HREF=\"https://vimeo.com/1\">one</A><DT><A HREF=\"https://vimeo.com/2"
            << QStringList{"one", ""} << QStringList{"F", "F"};
        // Extra closing tags are ignored. F's list holds nothing, so F is not made, and the link
        // after the lists belongs to no folder.
        QTest::addRow("more lists closed than opened")
            << "</DL></DL><DL><DT><H3>F</H3><DL></DL></DL></DL><DT><A HREF=\"https://vimeo.com/1\">one</A>"
            << QStringList{"one"} << QStringList{""};
        // A comment that is never closed hides everything after its start.
        QTest::addRow("a comment that never ends")
            << "<DL><DT><A HREF=\"https://vimeo.com/1\">one</A><!-- <DT><A HREF=\"https://vimeo.com/2\">two</A>"
            << QStringList{"one"} << QStringList{""};
        // A "<" that begins no tag is kept as text. A heading with no list after it gives no
        // folder and does not take the links that follow.
        QTest::addRow("stray angle brackets and a heading without a list")
            << "<DL><DT><H3>Empty</H3><DT>< 3 <> <A HREF=\"https://vimeo.com/1\">a < b</A></DL>" << QStringList{"a < b"}
            << QStringList{""};
    }

    void malformed()
    {
        QFETCH(QString, html);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, folders);
        auto library = makeLibrary();
        const ImportResult result = Backup::import(kHeader + html, *library);
        // Videos are looked up as vimeo.com/1, /2, … in order, so position i of titles and folders
        // belongs to link i+1.
        QCOMPARE(result.added, int(titles.size()));
        for (qsizetype i = 0; i < titles.size(); ++i) {
            const Video *video = withUrl(*library, QStringLiteral("https://vimeo.com/%1").arg(i + 1));
            QVERIFY(video);
            QCOMPARE(video->title, titles[i]);
            QCOMPARE(folderNames(*library, *video).join(u','), folders[i]);
        }
    }

    // Lists a million levels deep are read without descending once per level; past the deepest
    // folder kept, bookmarks belong to it.
    void deepNesting()
    {
        auto library = makeLibrary();
        const int levels = 1000000;
        // The first of a million unnamed lists follows the Top heading, and every list below it
        // inherits Top.
        QString deep = kHeader + QStringLiteral("<DT><H3>Top</H3>");
        deep += QStringLiteral("<DL><p>").repeated(levels);
        deep += QString::fromUtf8("<DT><A HREF=\"https://vimeo.com/1\">deep</A>");
        // A million opened minus 999,999 closed leaves one list open, Top's own, so vimeo/2 lands
        // in Top as well.
        deep += QStringLiteral("</DL><p>").repeated(levels - 1);
        deep += QString::fromUtf8("<DT><A HREF=\"https://vimeo.com/2\">top</A></DL>");
        const ImportResult result = Backup::import(deep, *library);
        QCOMPARE(result.added, 2);
        QCOMPARE(folderNames(*library, *withUrl(*library, QStringLiteral("https://vimeo.com/1"))), QStringList{"Top"});
        QCOMPARE(folderNames(*library, *withUrl(*library, QStringLiteral("https://vimeo.com/2"))), QStringList{"Top"});

        // Named folders a hundred deep: the sixty-fourth takes what lies below it.
        auto named = makeLibrary();
        QString folders = kHeader;
        // Each heading opens a named list: L1 outside, L100 innermost.
        for (int i = 1; i <= 100; ++i)
            folders += QStringLiteral("<DT><H3>L%1</H3><DL><p>").arg(i);
        folders += QString::fromUtf8("<DT><A HREF=\"https://vimeo.com/1\">deep</A>");
        // After 99 closes only L1's list is still open, so vimeo/2 goes into L1.
        folders += QStringLiteral("</DL><p>").repeated(99);
        folders += QString::fromUtf8("<DT><A HREF=\"https://vimeo.com/2\">first</A></DL><p>");
        Backup::import(folders, *named);
        // L65 to L100 fold into L64, the deepest folder kept. L2 to L63 hold nothing but headings,
        // so they are not made.
        QCOMPARE(allFolderNames(*named), QStringList({"L1", "L64"}));
        QCOMPARE(folderNames(*named, *withUrl(*named, QStringLiteral("https://vimeo.com/1"))), QStringList{"L64"});
        QCOMPARE(folderNames(*named, *withUrl(*named, QStringLiteral("https://vimeo.com/2"))), QStringList{"L1"});
    }

    // Only a text that begins as a bookmark file is read as one; any other HTML is a text with
    // links.
    void recognised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("added");
        // The body links to a web page, which a bookmark file does not take but plain text does;
        // the added count therefore shows which reader ran.
        const QString body = QString::fromUtf8("<DL><DT><A HREF=\"https://example.com/\">page</A></DL>");
        QTest::addRow("document type") << kHeader + body << 0;
        // A byte order mark, whitespace, a comment and lower case before the document type still
        // count as the start of the file.
        QTest::addRow("lower case, after a byte order mark, space and a comment")
            << QStringLiteral("\uFEFF \n<!-- exported -->\n<!doctype netscape-bookmark-file-1>") + body << 0;
        QTest::addRow("no document type") << body << 1;
        // A document type that appears later in the text does not count.
        QTest::addRow("document type further on") << QStringLiteral("<p>hi</p>") + kHeader + body << 1;
    }

    void recognised()
    {
        QFETCH(QString, text);
        QFETCH(int, added);
        auto library = makeLibrary();
        const ImportResult result = Backup::import(text, *library);
        QCOMPARE(result.added, added);
        if (added == 0)
            QCOMPARE(result.summary(), QStringLiteral("В файле нет видео"));
    }

    // The window merges a slice at a time; the outcome is the same.
    void slicedAsWhole()
    {
        auto library = makeLibrary();
        library->createFolder(QStringLiteral("Путешествия"));
        // The job reads the whole file when it is constructed, so total() is known before anything
        // is applied.
        BackupImport job(fixture(QStringLiteral("backup/bookmarks-folders.html")));
        QCOMPARE(job.total(), 3);
        int slices = 0;
        // A zero deadline has already expired, so each apply call does as little as it can; the
        // loop ends once apply reports that the job is finished.
        while (!job.apply(*library, QDeadlineTimer(0)))
            ++slices;
        // At least three calls return unfinished before the final one, so the work was really
        // split into slices.
        QVERIFY(slices >= 3);
        QCOMPARE(job.done(), 3);
        QCOMPARE(job.result().added, 3);
        // The existing "Путешествия" is reused, just as in a whole import, so only the other
        // folder is created.
        QCOMPARE(job.result().foldersCreated, 1);
        QCOMPARE(allFolderNames(*library), QStringList({"Путешествия", "Музыка & клипы"}));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestBookmarkImport)
#include "tst_bookmarkimport.moc"
