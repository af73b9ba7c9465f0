#include "core/Fmt.h"

QString Fmt::fold(const QString &text) { return text.toLower(); }
