#pragma once

#include "core/ItemCategory.h"

#include <QString>
#include <QStringList>
#include <vector>

// The fixed keyword lexicon of the classifier: 23 categories (all but other) in category order,
// each with its keywords as written, and the same keywords parsed into folded terms.
class KeywordLexicon
{
public:
    struct Entry
    {
        ItemCategory category;
        QStringList keywords;
    };

    enum class TermKind : quint8 {
        word, // "=edit": a word of the text equals it
        phrase, // "jump cut": the folded text contains it anywhere
        prefix, // "монтаж": a word of the text begins with it
    };

    struct Term
    {
        TermKind kind;
        QString text; // folded, without the "="
        ItemCategory category;
    };

    [[nodiscard]] static const std::vector<Entry> &entries();
    // Every keyword parsed once, in lexicon order.
    [[nodiscard]] static const std::vector<Term> &terms();
    [[nodiscard]] static Term parse(const QString &keyword, ItemCategory category);
};
