#include "data/LibraryLock.h"

LibraryLock::LibraryLock(const QString &libraryPath) :
    m_path(lockPath(libraryPath)), m_lock(std::make_unique<QLockFile>(m_path))
{
    // Never expires on age: a program may run for weeks. A dead holder is detected by its process id.
    m_lock->setStaleLockTime(0);
}

bool LibraryLock::tryLock() { return m_lock->isLocked() || m_lock->tryLock(0); }
