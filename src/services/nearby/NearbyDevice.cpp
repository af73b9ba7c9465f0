/*
 * Turns a peer's advertised OS string into the device type shown beside its name, using a fixed
 * table.
 */
#include "services/nearby/NearbyDevice.h"

QString NearbyDevice::kind() const
{
    static const struct
    {
        const char *os;
        const char *kind;
    } kinds[] = {{"ios", "iPhone"}, {"ipados", "iPad"}, {"macos", "Mac"}, {"android", "Android"},
        {"windows", "Windows"}, {"linux", "Linux"}};
    for (const auto &entry : kinds) {
        // The match is exact and case-sensitive, so "iOS" gets the default.
        if (os == QLatin1String(entry.os))
            return QString::fromLatin1(entry.kind);
    }
    return QStringLiteral("Kavrel");
}
