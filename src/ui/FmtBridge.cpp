/*
 * Each method forwards to the matching Fmt formatter, unchanged, for QML callers.
 */
#include "FmtBridge.h"

#include "core/Fmt.h"

QString FmtBridge::items(int n) const { return Fmt::items(n); }
QString FmtBridge::videos(int n) const { return Fmt::videos(n); }
QString FmtBridge::longDuration(double seconds) const { return Fmt::longDuration(seconds); }
