#pragma once

#include "services/sorting/KeywordVerdict.h"

#include <QString>
#include <QStringList>

// The classifier done the plain way: every term of the lexicon tested against every word of every
// field. Too slow to reclassify a large library, kept because it is easy to check by eye; the
// tests hold the fast KeywordClassifier to the same verdicts.
class ReferenceClassifier
{
public:
    [[nodiscard]] static KeywordVerdict classify(const QString &author, const QString &linkText,
        const QString &description, const QString &title, const QString &note = {}, const QStringList &tags = {});
};
