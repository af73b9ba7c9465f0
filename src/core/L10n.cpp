#include "core/L10n.h"

// Stand-in until the translation tables land: every text stays Russian.
QString tr(const QString &text) { return text; }

QString trf(const QString &text, const QList<std::pair<QString, QString>> &values)
{
    QString out = tr(text);
    for (const auto &[name, value] : values)
        out.replace(u'{' + name + u'}', value);
    return out;
}
