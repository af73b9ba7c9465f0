/*
 * Turns metadata states into the names the library file stores, and back, through one shared
 * table.
 */
#include "data/MetadataState.h"

#include <array>

namespace {
// Ordered as the enum, so a state's value is its index here.
constexpr std::array<const char16_t *, 4> kNames = {u"pending", u"loading", u"ready", u"failed"};
}

QString metadataStateName(MetadataState state) { return QString::fromUtf16(kNames[int(state)]); }

MetadataState metadataStateFromName(QStringView name)
{
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == QStringView(kNames[i]))
            return MetadataState(i);
    return MetadataState::pending;
}
