// Feeds arbitrary bytes to the reader of the playback positions file, which sits beside the library
// and may be anything by the time it is read. It may not crash, hang or leak, and what it reads must
// keep the bounds the program relies on (at most kMaxEntries entries, one per video, ids of bounded
// length, seconds within range, the most recent first); what it reads is written so that reading the
// file written gives it back unchanged.

#include "data/PositionsFile.h"

#include <QByteArray>
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what, const QByteArray &detail)
{
    std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.left(2000).constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString fault;
    const auto read = PositionsFile::decode(bytes, &fault);
    if (!fault.isEmpty() && !read.empty())
        fail("a text that could not be read gives nothing", bytes);
    if (read.size() > size_t(PositionsFile::kMaxEntries))
        fail("at most kMaxEntries entries", bytes);
    QSet<QString> ids;
    for (size_t i = 0; i < read.size(); ++i) {
        const PlaybackPosition &p = read[i];
        if (p.videoId.isEmpty() || p.videoId.size() > PositionsFile::kMaxIdLength)
            fail("ids are not empty and of bounded length", bytes);
        if (ids.contains(p.videoId))
            fail("one entry per video", bytes);
        ids.insert(p.videoId);
        if (p.seconds < 1 || p.seconds > PositionsFile::kMaxSeconds)
            fail("seconds within range", bytes);
        if (i > 0 && read[i - 1].at < p.at)
            fail("the most recent first", bytes);
    }
    const QByteArray written = PositionsFile::encode(read);
    QString again;
    if (PositionsFile::decode(written, &again) != read || !again.isEmpty())
        fail("the file written reads back as what was read", bytes + "\n---\n" + written);
    return 0;
}
