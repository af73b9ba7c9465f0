#pragma once

#include <QList>
#include <QString>
#include <utility>

// The interface is written in Russian; these turn a Russian text into the current language.
// Inside QObject subclasses call them as ::tr / ::trf (QObject::tr would hide them).
QString tr(const QString &text);
QString trf(const QString &text, const QList<std::pair<QString, QString>> &values);
