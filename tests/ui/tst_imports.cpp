#include "files/FileIO.h"
#include "files/Imports.h"
#include "core/L10n.h"
#include "core/ReadTextFile.h"
#include "data/Library.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Dialogs that answer what the test says, as a user would.
class ScriptedDialogs : public FileDialogs
{
public:
    // An empty optional acts as a cancelled dialog; otherwise it holds the chosen path.
    std::optional<QString> answer;
    QString askedTitle;
    QString askedName;

    // Returns without suspending, so waitFor completes at once.
    QCoro::Task<std::optional<QString>> chooseOpen(QString title) override
    {
        askedTitle = title;
        co_return answer;
    }
    QCoro::Task<std::optional<QString>> chooseSave(QString suggestedName) override
    {
        askedName = suggestedName;
        co_return answer;
    }
};

} // namespace

class TestImports : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes the bytes into the temporary directory and returns the full path, which the tests
    // then hand to the dialog as its answer.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

private Q_SLOTS:
    // Sets Russian as the language, which the notice texts below are compared in.
    void initTestCase() { L10n::resolve(QStringLiteral("ru")); }

    void openReadsLenientlyAndCancelGivesNothing()
    {
        ScriptedDialogs dialogs;
        FileIO files(dialogs);
        // The byte 0xff is not valid UTF-8; the read keeps going and puts U+FFFD in its place, as
        // the comparison below expects.
        dialogs.answer = write(QStringLiteral("bad.txt"), QByteArray("ok \xff end"));
        const auto text = QCoro::waitFor(files.open());
        QCOMPARE(dialogs.askedTitle, QStringLiteral("Kavrel"));
        QCOMPARE(text, std::optional<QString>(QStringLiteral("ok \uFFFD end")));
        dialogs.answer.reset();
        QVERIFY(!QCoro::waitFor(files.open()));
    }

    void saveWritesUtf8ReplacingTheFile()
    {
        ScriptedDialogs dialogs;
        FileIO files(dialogs);
        // The old content is longer than the new one, so comparing the exact bytes afterwards
        // shows that the file was truncated and not just overwritten at its start.
        const QString path = write(QStringLiteral("out.json"), "old and longer content");
        dialogs.answer = path;
        QVERIFY(QCoro::waitFor(files.saveTextFile(QStringLiteral("Kavrel — 5 марта 2025.json"), QStringLiteral("Привет"))));
        QCOMPARE(dialogs.askedName, QStringLiteral("Kavrel — 5 марта 2025.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QStringLiteral("Привет").toUtf8());
        dialogs.answer.reset();
        QVERIFY(!QCoro::waitFor(files.saveTextFile(QStringLiteral("x.json"), QStringLiteral("y"))));
    }

    void importFromFileTellsTheOutcome()
    {
        Library library(m_dir.filePath(QStringLiteral("lib.json")));
        library.setSaveDelay(std::chrono::hours(1));
        ScriptedDialogs dialogs;
        Imports imports;
        imports.setLibrary(&library);
        imports.setDialogs(&dialogs);
        QSignalSpy notices(&imports, &Imports::notice);

        // Two links separated by a space in a plain text file give one notice. Its first argument
        // is the message and its second is the icon name.
        dialogs.answer = write(QStringLiteral("links.txt"), "https://vimeo.com/1 https://vimeo.com/2");
        QCoro::waitFor(imports.importFromFileTask());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("Добавлено 2 видео"));
        QCOMPARE(notices[0][1].toString(), QStringLiteral("arrow_down_doc"));

        // A well-formed JSON file whose app field names another program is refused with the error
        // icon.
        dialogs.answer = write(QStringLiteral("other.json"), "{\"app\":\"Other\",\"videos\":[]}");
        QCoro::waitFor(imports.importFromFileTask());
        QCOMPARE(notices[1][0].toString(), QStringLiteral("Это не резервная копия Kavrel"));
        QCOMPARE(notices[1][1].toString(), QStringLiteral("exclamationmark_circle"));

        // Cancelled: nothing happens, nothing is said.
        dialogs.answer.reset();
        QCoro::waitFor(imports.importFromFileTask());
        QCOMPARE(notices.count(), 2);
    }

    // A file larger than any backup (grown sparse: nothing is written to the disk) is turned away
    // unread, and a document nested past any backup's depth is no backup either.
    void importFromFileRefusesWhatIsNoBackup_data()
    {
        // The bytes written to the file and the size the file is then resized to.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("size");
        // One byte over the limit; the resize only extends the file, so almost nothing is actually
        // written.
        QTest::addRow("larger than any backup") << QByteArray("https://vimeo.com/1") << kMaxTextFileBytes + 1;
        // The size equals the content, so the resize changes nothing and no size warning is
        // expected.
        QTest::addRow("a million levels") << QByteArray(1'000'000, '[') << qint64(1'000'000);
    }

    void importFromFileRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        Library library(m_dir.filePath(QStringLiteral("refusing.json")));
        library.setSaveDelay(std::chrono::hours(1));
        ScriptedDialogs dialogs;
        Imports imports;
        imports.setLibrary(&library);
        imports.setDialogs(&dialogs);
        QSignalSpy notices(&imports, &Imports::notice);
        dialogs.answer = write(QStringLiteral("refused.kavrel"), bytes);
        QVERIFY(QFile::resize(*dialogs.answer, size));
        // Only the enlarged file logs the size warning. QtTest also fails the row if an expected
        // message never arrives.
        if (size > bytes.size())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Kavrel: file is too large")));
        QCoro::waitFor(imports.importFromFileTask());
        QCOMPARE(notices.count(), 1);
        QCOMPARE(notices[0][0].toString(), QStringLiteral("Это не резервная копия Kavrel"));
        QCOMPARE(notices[0][1].toString(), QStringLiteral("exclamationmark_circle"));
        // A refused file adds no videos to the library.
        QVERIFY(library.videos().empty());
        // Removes the file so that each row starts without the previous row's file.
        QFile::remove(*dialogs.answer);
    }
};

QTEST_MAIN(TestImports)
#include "tst_imports.moc"
