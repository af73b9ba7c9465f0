#pragma once

#include <QString>

// Where the tests find their fixtures and the built programs.
inline QString fixturePath(const QString &name)
{
    return QStringLiteral(KAVREL_FIXTURES_DIR "/") + name;
}

inline QString binPath(const QString &name) { return QStringLiteral(KAVREL_BIN_DIR "/") + name; }
