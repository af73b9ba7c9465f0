#pragma once

#include <QString>
#include <optional>

// The whole file as UTF-8 text; nothing on any failure (missing, no access, not valid UTF-8).
[[nodiscard]] std::optional<QString> readTextFile(const QString &path);
