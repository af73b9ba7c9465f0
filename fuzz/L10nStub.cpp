#include "core/L10n.h"

// The fuzzer never shows a text; source names stay in Russian without the translation table.
QString tr(const QString &text) { return text; }

QString trf(const QString &text, const QList<std::pair<QString, QString>> &values)
{
    QString out = text;
    for (const auto &[name, value] : values)
        out.replace(u'{' + name + u'}', value);
    return out;
}
