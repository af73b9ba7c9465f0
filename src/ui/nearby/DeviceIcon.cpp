/*
 * Maps the OS word a nearby device advertises to a glyph name; any other word, an empty one
 * included, gets the desktop glyph.
 */
#include "nearby/DeviceIcon.h"

QString DeviceIcon::of(const QString &os)
{
    if (os == u"ios" || os == u"android")
        return QStringLiteral("device_phone_portrait");
    if (os == u"ipados")
        return QStringLiteral("device_phone_landscape");
    if (os == u"macos")
        return QStringLiteral("device_laptop");
    return QStringLiteral("desktopcomputer");
}
