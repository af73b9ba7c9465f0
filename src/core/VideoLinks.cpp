/*
 * Opens a link through the desktop's URL handler and logs one warning when that fails.
 */
#include "core/VideoLinks.h"

#include "core/Link.h"
#include "core/Log.h"

#include <QDesktopServices>

bool VideoLinks::open(const Link &link)
{
    const bool opened = QDesktopServices::openUrl(link.url());
    if (!opened)
        qCWarning(lcLinks) << "Kavrel: could not open" << link.toString();
    return opened;
}
