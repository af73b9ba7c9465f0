/*
 * Drives the built kavrelctl as a separate process against library files in a temporary folder
 * shared by all test functions, checking exit codes, stdout and stderr. Every run goes through
 * ctl(), which puts --lang ru in front. The codes seen are 0 on success, 1 when the library or
 * input is refused, and 2 for a malformed command line. Each test writes its inputs as files
 * before it runs the tool.
 */
#include "core/ReadTextFile.h"
#include "data/LibraryLock.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// kavrelctl's library commands, run as a user would: check, add, list, export, import.
class TestCtlLibrary : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    struct Run
    {
        int code;
        QString out;
        QString err;
    };

    Run ctl(const QStringList &args)
    {
        QProcess process;
        // The global option must come before the command, so it is prepended rather than appended.
        process.start(binPath(QStringLiteral("kavrelctl")), QStringList{"--lang", "ru"} + args);
        // A run that does not end within 30 s gives code -1 and empty texts, which no expected
        // code matches.
        if (!process.waitForFinished(30000))
            return {-1, {}, {}};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // m_dir lives as long as the test object, so files from earlier functions remain in it.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void check_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addRow("two videos, a folder") << QByteArray("{\"folders\":[{\"name\":\"A\"}],\"videos\":"
                                                          "[{\"url\":\"https://a.com/1\"},{\"url\":\"https://a.com/2\"}]}")
                                              << 0 << "videos\t2\nfolders\t1\n";
        // An empty file reads as an empty library, not an error.
        QTest::addRow("empty file") << QByteArray() << 0 << "videos\t0\nfolders\t0\n";
        QTest::addRow("not an object") << QByteArray("[]") << 1 << "";
        QTest::addRow("wrong type") << QByteArray("{\"videos\":[{\"url\":\"https://a.com/1\",\"title\":5}]}") << 1 << "";
        // A million nested brackets must come back as a refusal with code 1.
        QTest::addRow("a million levels") << QByteArray(1'000'000, '[') << 1 << "";
    }

    void check()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, code);
        QFETCH(QString, out);
        // The data tag in the name gives each row its own file.
        const QString file = path(QStringLiteral("check-%1.json").arg(QTest::currentDataTag()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        const Run run = ctl({"check", "--library", file});
        QCOMPARE(run.code, code);
        QCOMPARE(run.out, out);
        // Stderr is empty exactly when the check passes: every refusal has to say why.
        QCOMPARE(run.err.isEmpty(), code == 0);
    }

    void addListExportImport()
    {
        const QString lib = path(QStringLiteral("lib.json"));
        // The four inputs are a short YouTube link inside text, a Vimeo link, text with no link,
        // and the long form of the same YouTube video. One invalid input makes the code 1.
        Run run = ctl({"add", "--library", lib, "смотри https://youtu.be/dQw4w9WgXcQ?si=abc", "https://vimeo.com/1",
                       "без ссылки", "https://www.youtube.com/watch?v=dQw4w9WgXcQ"});
        QCOMPARE(run.code, 1);
        // There are four result lines plus the empty piece after the final newline: added, added,
        // invalid, duplicate.
        QCOMPARE(run.out.split(u'\n').size(), 5);
        QVERIFY(run.out.startsWith(QStringLiteral("added\t")));
        QVERIFY(run.out.contains(QStringLiteral("\ninvalid\n")));
        QVERIFY(run.out.contains(QStringLiteral("\nduplicate\t")));

        run = ctl({"list", "--library", lib});
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.trimmed().split(u'\n');
        // Two videos: the duplicate was not stored.
        QCOMPARE(lines.size(), 2);
        // The first listed line is taken as the Vimeo video, which the later check for its URL
        // relies on.
        const QString vimeoKey = lines.first().section(u'\t', 0, 0);

        const QString backup = path(QStringLiteral("one.kavrel"));
        QCOMPARE(ctl({"export", "--library", lib, "--only", vimeoKey, "-o", backup}).code, 0);
        // Importing that backup into a fresh library must add exactly one video.
        run = ctl({"import", "--library", path(QStringLiteral("other.json")), backup});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, QStringLiteral("Добавлено 1 видео\n"));
        run = ctl({"list", "--library", path(QStringLiteral("other.json"))});
        QVERIFY(run.out.startsWith(vimeoKey + u'\t'));

        QCOMPARE(ctl({"export", "--library", lib, "--only", "nope:1"}).code, 1);
        // Import with no file to read is a command-line error, code 2.
        QCOMPARE(ctl({"import", "--library", lib}).code, 2);

        // The same videos as a page: the whole library, or the keys given.
        run = ctl({"export", "--library", lib, "--html", "--title", "Для <клиента>"});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("<!DOCTYPE html>")));
        // The title is HTML-escaped in the page heading.
        QVERIFY(run.out.contains(QStringLiteral("<h1>Для &lt;клиента&gt;</h1>")));
        // One article per video in the library.
        QCOMPARE(run.out.count(QStringLiteral("<article>")), 2);
        const QString page = path(QStringLiteral("one.html"));
        QCOMPARE(ctl({"export", "--library", lib, "--html", "--only", vimeoKey, "-o", page}).code, 0);
        const QString written = readTextFile(page).value_or(QString());
        QCOMPARE(written.count(QStringLiteral("<article>")), 1);
        QVERIFY(written.contains(QStringLiteral("https://vimeo.com/1")));
    }

    void importRefusedWhileTheProgramHoldsTheLibrary()
    {
        const QString lib = path(QStringLiteral("held.json"));
        const QString text = path(QStringLiteral("links.txt"));
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("https://vimeo.com/7");
        f.close();
        {
            LibraryLock held(lib);
            // The lock taken here is what the tool sees as the program running; the import must
            // refuse and must not create the library file.
            QVERIFY(held.tryLock());
            const Run run = ctl({"import", "--library", lib, text});
            QCOMPARE(run.code, 1);
            QVERIFY2(run.err.contains(QStringLiteral("running")), qPrintable(run.err));
            QVERIFY(!QFile::exists(lib));
        }
        // Once the scope ends and the lock is released, the same import succeeds.
        QCOMPARE(ctl({"import", "--library", lib, text}).code, 0);
    }

    // What is no backup is refused with a reason, and the library is left as it was.
    void importRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size"); // grown sparse to that size: nothing is written to the disk
        QTest::addColumn<QString>("message");
        QTest::addRow("a million levels")
            << QByteArray(1'000'000, '[') << qint64(1'000'000) << QStringLiteral("Это не резервная копия Kavrel");
        QTest::addRow("larger than any backup")
            << QByteArray("{\"videos\":[]}") << kMaxTextFileBytes + 1 << QStringLiteral("larger than 128 MiB");
    }

    void importRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, message);
        const QString file = path(QStringLiteral("refused-%1.kavrel").arg(QTest::currentDataTag()));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            // For the first row the size equals the bytes written, so resize changes nothing.
            QVERIFY(f.resize(size));
        }
        const QString lib = path(QStringLiteral("refused.json"));
        // A library holding one video, whose bytes are compared after the refused import to prove
        // nothing was written.
        QCOMPARE(ctl({"add", "--library", lib, "https://vimeo.com/3"}).code, 0);
        QFile library(lib);
        QVERIFY(library.open(QIODevice::ReadOnly));
        const QByteArray before = library.readAll();
        library.close();
        const Run run = ctl({"import", "--library", lib, file});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(library.open(QIODevice::ReadOnly));
        QCOMPARE(library.readAll(), before);
        // The large sparse file is removed so it does not stay in the shared folder.
        QFile::remove(file);
    }

    // A library in a folder that is not there yet: the folder is made, as the program makes its
    // own; where it cannot be, the tool says why.
    void libraryInAMissingFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("library"); // below the test's folder
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Each command gets three rows, since add and import open the library on different paths
        // of the tool.
        for (const QString command : {QStringLiteral("import"), QStringLiteral("add")}) {
            QTest::addRow("%s, missing folders", qPrintable(command))
                << command << command + QStringLiteral("-new/deeper/lib.json") << 0 << QString();
            QTest::addRow("%s, a file where the folder goes", qPrintable(command))
                << command << QStringLiteral("plain-file/lib.json") << 1
                << QStringLiteral("cannot create the folder ") + path(QStringLiteral("plain-file"));
            QTest::addRow("%s, a file above the folder", qPrintable(command))
                << command << QStringLiteral("plain-file/below/lib.json") << 1
                << QStringLiteral("cannot create the folder ") + path(QStringLiteral("plain-file/below"));
        }
    }

    void libraryInAMissingFolder()
    {
        QFETCH(QString, command);
        QFETCH(QString, library);
        QFETCH(int, code);
        QFETCH(QString, message);
        // A fresh empty regular file each row, so the blocked cases find a file where a folder
        // should be.
        QFile plain(path(QStringLiteral("plain-file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString links = path(QStringLiteral("one-link.txt"));
        QFile f(links);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("https://vimeo.com/4");
        f.close();

        const QString lib = path(library);
        const Run run
            = ctl({command, "--library", lib, command == u"add" ? QStringLiteral("https://vimeo.com/4") : links});
        QCOMPARE(run.code, code);
        if (code == 0) {
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
            QVERIFY(QFile::exists(lib));
            // One listed line means one video was stored.
            QCOMPARE(ctl({"list", "--library", lib}).out.count(u'\n'), 1);
        } else {
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
            // A folder failure must not be reported as the library being held by the program.
            QVERIFY2(!run.err.contains(QStringLiteral("running")), qPrintable(run.err));
        }
    }

    void unreadableLibraryIsNeverOverwritten()
    {
        const QString lib = path(QStringLiteral("broken.json"));
        QFile f(lib);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{broken");
        f.close();
        // An unparsable library makes add refuse with code 1, and the file keeps its bytes
        // exactly.
        QCOMPARE(ctl({"add", "--library", lib, "https://vimeo.com/8"}).code, 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{broken"));
    }
};

QTEST_GUILESS_MAIN(TestCtlLibrary)
#include "tst_ctl_library.moc"
