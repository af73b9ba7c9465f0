// Feeds arbitrary bytes to the two readers of library documents: the library file's decoding, as at
// start-up, and the backup import into a fresh library. Neither may crash, hang or leak, and what
// either leaves in the library must be something the program can write and read back: the file it
// writes decodes again, and after that one round the file stays the same. The library file's reader,
// which reads without building a document, keeps what a document's lookups would have found.

#include "data/Backup.h"
#include "data/JsonFields.h"
#include "data/JsonParse.h"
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

// What a read left, in a form two reads can be compared by: folders in their order, videos as a
// sorted list (videos without a creation time are stamped with the time they were read).
struct Picture
{
    QStringList folders;
    QStringList videos;
    QString fault;
    bool operator==(const Picture &) const = default;
};

QString describe(const Folder &folder)
{
    return folder.name + u'\t' + QString::number(folder.sortIndex) + u'\t' + folder.symbol + u'\t'
        + folder.autoKeywords.join(u',');
}

QString describe(const Video &video)
{
    return video.url + u'\t' + video.title + u'\t' + video.canonicalKey + u'\t' + video.tags.join(u',') + u'\t'
        + QString::number(video.fetchAttempts);
}

Picture pictureOf(const Library &library, const QString &fault)
{
    Picture picture{{}, {}, fault};
    for (const auto &folder : library.folders())
        picture.folders << describe(*folder);
    for (const auto &video : library.videos())
        picture.videos << describe(*video);
    picture.videos.sort();
    return picture;
}

// The document read through a parsed document's lookups, as the streaming reader promises to read
// it: the folders, then the videos, each list found by key at the top and each object in it made a
// record in turn, until the first fault.
Picture readThroughDocument(QByteArray bytes)
{
    Picture picture;
    rapidjson::Document doc;
    const auto parsed
        = JsonParse::parseInsitu<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(
            doc, bytes.data());
    if (parsed.IsError()) {
        picture.fault = JsonParse::errorText(parsed);
        return picture;
    }
    if (!doc.IsObject()) {
        picture.fault = QStringLiteral("the document is not an object");
        return picture;
    }
    const auto list = [&](const char *key) -> const rapidjson::Value * {
        const auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || it->value.IsNull())
            return nullptr;
        if (!it->value.IsArray())
            throw FormatError(QStringLiteral("\"%1\" is not a list").arg(QLatin1String(key)).toStdString());
        return &it->value;
    };
    std::vector<Folder> folders;
    try {
        if (const auto *items = list("folders")) {
            int n = 0;
            for (const auto &item : items->GetArray())
                if (++n; item.IsObject())
                    folders.push_back(Folder::fromJson(item, n));
        }
        if (const auto *items = list("videos")) {
            int n = 0;
            for (const auto &item : items->GetArray())
                if (++n; item.IsObject())
                    if (const auto video = Video::fromJson(item, n))
                        picture.videos << describe(*video);
        }
        std::stable_sort(
            folders.begin(), folders.end(), [](const auto &a, const auto &b) { return a.sortIndex < b.sortIndex; });
    } catch (const FormatError &error) {
        picture.fault = QString::fromUtf8(error.what());
    }
    for (const auto &folder : folders)
        picture.folders << describe(folder);
    picture.videos.sort();
    return picture;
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
        QString fault;
        try {
            library.decode(bytes);
        } catch (const FormatError &error) {
            fault = QString::fromUtf8(error.what());
        }
        if (pictureOf(library, fault) != readThroughDocument(bytes))
            fail("the file's reader reads as a document's lookups do", bytes);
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
