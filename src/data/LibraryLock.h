#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// The lock file beside a library file. The program holds it while it runs, so a second start or
// the command-line tool can tell that the file belongs to a running program and must not be
// written behind its back. A lock left by a process that died is taken over.
class LibraryLock
{
public:
    explicit LibraryLock(const QString &libraryPath);

    // True when this process now holds the library.
    bool tryLock();
    [[nodiscard]] bool isLocked() const { return m_lock->isLocked(); }
    // Why the last tryLock failed: LockFailedError when another process holds the library.
    [[nodiscard]] QLockFile::LockError error() const { return m_lock->error(); }
    [[nodiscard]] const QString &lockFile() const { return m_path; }
    [[nodiscard]] static QString lockPath(const QString &libraryPath) { return libraryPath + QStringLiteral(".lock"); }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
