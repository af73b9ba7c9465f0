#pragma once

#include <QString>

// An upper-case version-4 UUID text of 36 characters from the system's secure random source.
[[nodiscard]] QString newId();
