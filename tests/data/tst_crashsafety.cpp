/*
 * Checks that a library file killed mid-save is still readable and never loses records. The test
 * binary has two roles, and main picks one by whether the environment variable named by kChildPath
 * is set. In the child role, runChild loads the library at that path and prepends a long-titled
 * video every millisecond, saving with no delay. In the test role, the binary restarts itself as
 * that child twelve times, kills it with SIGKILL after a random wait, and decodes whatever file is
 * left. Each child starts from the file the previous one left, so the record count may only grow.
 */
#include "data/Library.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

using namespace std::chrono_literals;

namespace {

// Name of the environment variable that carries the library path to the child; a non-empty value
// is also what makes main take the child branch.
constexpr char kChildPath[] = "KAVREL_CRASH_CHILD_LIBRARY";

// The child: keeps changing its library and saving through the normal debounced path, as fast as
// it can, until it is killed.
int runChild(const QString &path)
{
    Library library(path);
    QCoro::waitFor(library.load());
    library.setSaveDelay(0ms);
    // Numbering continues from the records already loaded, so a child started on an earlier
    // round's file adds new URLs rather than repeating old ones.
    int n = int(library.videos().size());
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &library, [&] {
        auto video = std::make_unique<Video>(QStringLiteral("https://example.com/v/%1").arg(n), std::nullopt);
        // Repeating the title twenty times makes every record long, so the file grows quickly and
        // each write takes longer for a kill to land in.
        video->title = QStringLiteral("Видео %1 ").arg(n).repeated(20);
        ++n;
        library.changed(library.prepend(std::move(video)));
    });
    // A 1 ms interval asks for a change, and with the zero delay a save, on nearly every pass of
    // the event loop.
    tick.start(1);
    return QCoreApplication::exec();
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLeavesOldOrNewFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kavrel-library.json"));
        size_t lastCount = 0;
        for (int round = 0; round < 12; ++round) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kChildPath), path);
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Starts this same test binary again; the inserted variable sends its main into
            // runChild instead of the tests.
            child.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(child.waitForStarted());
            // The wait is drawn from 80 to 399 ms, so the kill lands at a different point of the
            // save cycle each round.
            QTest::qWait(int(QRandomGenerator::global()->bounded(80, 400)));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());

            // Whatever moment the kill hit, the file is a whole document the program can read.
            QFile file(path);
            if (!file.exists())
                continue; // killed before the first write finished
            QVERIFY(file.open(QIODevice::ReadOnly));
            Library reader(path);
            try {
                reader.decode(file.readAll());
            } catch (const std::exception &error) {
                QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(QString::fromUtf8(error.what()))));
            }
            // Each write holds everything the one before it held.
            QVERIFY(reader.videos().size() >= lastCount);
            // The next child loads this same file, so the count carried here is the floor for the
            // next round.
            lastCount = reader.videos().size();
        }
        // Fails the test if every round was killed before any save landed, which would have left
        // nothing checked.
        QVERIFY2(lastCount > 0, "the child never completed a write");
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (const QString child = qEnvironmentVariable(kChildPath); !child.isEmpty())
        return runChild(child);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
