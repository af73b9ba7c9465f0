#pragma once

#include "data/ImportResult.h"

#include <QDeadlineTimer>
#include <QString>
#include <memory>

class Library;

// The import of a backup (or of a browser's bookmark file, or of a text with links) in two
// halves, so a large one need not hold the window. Reading the document and making the new records
// is pure work that any thread may do (the constructor, which never throws for what the text
// holds); merging them into the library happens on the library's thread (apply), all at once or a
// slice at a time. Both halves together are the one set of import rules: the outcome is the same
// however the merging is sliced. A bookmark file is read into the records a backup would give, so
// its videos and folders merge by the same rules.
class BackupImport
{
public:
    explicit BackupImport(const QString &text);
    ~BackupImport();
    BackupImport(const BackupImport &) = delete;
    BackupImport &operator=(const BackupImport &) = delete;

    // Merges records until the deadline passes (at least one record each call) or none is left;
    // true once the import is complete. Throws BackupException for a text that is no backup (and
    // holds no link) or is too new, and at a record whose known keys hold values of the wrong type
    // (what was merged before it stays). Each record is told through the library as it goes in:
    // the caller opens a batch around a call to have them told together.
    bool apply(Library &library, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // The video records (or links) in the text, and how many of them have been merged.
    [[nodiscard]] int total() const;
    [[nodiscard]] int done() const;
    [[nodiscard]] const ImportResult &result() const { return m_result; }

    // What the text holds, read and made ready for merging (the import's own business).
    struct Plan;

private:
    bool applyLinks(Library &library, const QDeadlineTimer &deadline);
    bool applyFolders(Library &library, const QDeadlineTimer &deadline);
    bool applyVideos(Library &library, const QDeadlineTimer &deadline);
    void applyVideo(Library &library, std::size_t index);
    [[noreturn]] void fail(Library &library, const QString &detail);

    std::unique_ptr<Plan> m_plan;
    ImportResult m_result;
};
