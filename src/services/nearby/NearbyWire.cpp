/*
 * Builds what the nearby wire carries besides bodies: the platform word, percent-encoded device
 * names, the identity header block, and a shape check that parses a body with rapidjson.
 */
#include "services/nearby/NearbyWire.h"

#include "data/JsonParse.h"

#include <QUrl>
#include <rapidjson/document.h>

QByteArray NearbyWire::osWord()
{
#if defined(Q_OS_WIN)
    return QByteArrayLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QByteArrayLiteral("macos");
#else
    return QByteArrayLiteral("linux");
#endif
}

QByteArray NearbyWire::encodeName(const QString &name)
{
    // Letters, digits and - _ . ~ stay by default; these stay too, as in a URI component.
    return QUrl::toPercentEncoding(name, QByteArrayLiteral("!*'()"));
}

QString NearbyWire::decodeName(const QByteArray &encoded)
{
    return QUrl::fromPercentEncoding(encoded);
}

QByteArray NearbyWire::identityHeaders(const QString &myId, const QString &myName)
{
    // Only the name is percent-encoded; the id goes out as raw UTF-8, so it must hold no CR or LF
    // or it would break the header lines.
    return "X-Kavrel-From-Name: " + encodeName(myName) + "\r\nX-Kavrel-From-Id: " + myId.toUtf8()
        + "\r\nX-Kavrel-From-Os: " + osWord() + "\r\n";
}

bool NearbyWire::isTransferDocument(const QByteArray &body)
{
    rapidjson::Document document;
    // A parse error and a top level that is not an object, such as an array or a number, both give
    // false.
    if (JsonParse::parse(document, body.constData(), size_t(body.size())).IsError() || !document.IsObject())
        return false;
    const auto videos = document.FindMember("videos");
    // A `videos` member that is present but not an array also fails the check.
    return videos != document.MemberEnd() && videos->value.IsArray();
}
