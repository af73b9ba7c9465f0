#pragma once

#include <QByteArray>
#include <QString>

// What both ends of a nearby transfer put on the wire besides the bodies.
class NearbyWire
{
public:
    static constexpr quint16 kPort = 47470;
    // The largest version-1 body; offers are held to the same bound.
    static constexpr qint64 kBodyLimit = 20'000'000;

    // The word for this platform that peers see in `os` ("linux", "windows", "macos").
    [[nodiscard]] static QByteArray osWord();

    // The sender identity header lines, each ending in CRLF.
    [[nodiscard]] static QByteArray identityHeaders(const QString &myId, const QString &myName);
    // Device names travel percent-encoded like a URI component.
    [[nodiscard]] static QByteArray encodeName(const QString &name);
    [[nodiscard]] static QString decodeName(const QByteArray &encoded);

    // A JSON object whose `videos` is a list: the shape every offer and version-1 body must have.
    [[nodiscard]] static bool isTransferDocument(const QByteArray &body);
};
