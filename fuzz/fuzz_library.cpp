// Feeds arbitrary bytes to the two readers of library documents: the library file's decoding, as at
// start-up, and the backup import into a fresh library. Neither may crash, hang or leak, and what
// either leaves in the library must be something the program can write and read back: the file it
// writes decodes again, and after that one round the file stays the same.

#include "data/Backup.h"
#include "data/JsonFields.h"
#include "data/Library.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Never written: a library saves only from the event loop, which the fuzzer never runs.
QString g_path;

void fail(const char *what, const QByteArray &detail = {})
{
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.left(2000).constData());
    std::abort();
}

QByteArray readBack(const QByteArray &file, const char *what)
{
    Library library(g_path);
    try {
        library.decode(file);
    } catch (const std::exception &error) {
        fail(what, QByteArray(error.what()) + "\n" + file);
    }
    return library.encode();
}

void checkWritesWhatItReads(const Library &library)
{
    const QByteArray once = readBack(library.encode(), "the library file written reads back");
    const QByteArray twice = readBack(once, "the library file written reads back");
    if (twice != once)
        fail("a library file read and written again stays the same", once + "\n---\n" + twice);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "fuzz_library";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    // The reader's own log lines ("could not be read") are expected here.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type == QtFatalMsg)
            fail("Qt gave up", text.toUtf8());
    });
    g_path = QDir::tempPath() + QStringLiteral("/kavrel-fuzz-library-never-written/kavrel-library.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        // What decoding appended before an error stays, as at start-up.
        Library library(g_path);
        try {
            library.decode(bytes);
        } catch (const FormatError &) {
        }
        checkWritesWhatItReads(library);
    }
    {
        Library library(g_path);
        library.setSaveDelay(std::chrono::hours(1));
        try {
            Backup::import(QString::fromUtf8(bytes), library);
        } catch (const BackupException &) {
        } catch (const FormatError &) {
        }
        checkWritesWhatItReads(library);
    }
    return 0;
}
