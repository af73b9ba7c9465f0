#pragma once

#include <QString>

// Where the metadata fetch of a video stands; the value names are what the library file stores.
enum class MetadataState : quint8 { pending, loading, ready, failed };

[[nodiscard]] QString metadataStateName(MetadataState state);
// Unknown names read as pending.
[[nodiscard]] MetadataState metadataStateFromName(QStringView name);
