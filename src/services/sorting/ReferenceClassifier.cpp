/*
 * Scores a video's fields by testing every lexicon term directly, then hands the summed scores to
 * KeywordClassifier::verdict. A category hit in a field gains that field's weight times its hit
 * count, capped at 3.
 */
#include "services/sorting/ReferenceClassifier.h"

#include "core/Fmt.h"
#include "services/sorting/KeywordClassifier.h"
#include "services/sorting/KeywordLexicon.h"

#include <QSet>

KeywordVerdict ReferenceClassifier::classify(const QString &author, const QString &linkText, const QString &description,
    const QString &title, const QString &note, const QStringList &tags)
{
    QList<KeywordClassifier::Score> scores;
    // Merges into an existing entry or appends, so scores keep first-scored order: field order
    // first, then lexicon order.
    const auto addScore = [&scores](ItemCategory category, double value) {
        for (auto &score : scores) {
            if (score.category == category) {
                score.value += value;
                return;
            }
        }
        scores.append({category, value});
    };

    for (const auto &field : KeywordClassifier::fields(author, description, title, note, tags)) {
        if (field.text.isEmpty())
            continue;
        const QString folded = Fmt::fold(field.text);
        // A set: a repeated word counts once, so each term hits at most once per field.
        QSet<QString> words;
        // Fmt::words rather than a split on [^\p{L}\p{N}]+: the regular expression gives up on a text
        // holding a lone surrogate and would leave it as one word.
        for (const QString &word : Fmt::words(folded))
            words.insert(word);
        const auto &terms = KeywordLexicon::terms();
        for (size_t i = 0; i < terms.size();) {
            const ItemCategory category = terms[i].category;
            int n = 0;
            // Consumes one category's contiguous run; the outer loop has no increment and resumes
            // here.
            for (; i < terms.size() && terms[i].category == category; ++i) {
                const auto &term = terms[i];
                bool hit = false;
                switch (term.kind) {
                case KeywordLexicon::TermKind::word: hit = words.contains(term.text); break;
                case KeywordLexicon::TermKind::phrase: hit = folded.contains(term.text); break;
                case KeywordLexicon::TermKind::prefix:
                    for (const QString &word : std::as_const(words))
                        if ((hit = word.startsWith(term.text)))
                            break;
                    break;
                }
                n += hit ? 1 : 0;
            }
            // Example: weight w with four hits adds w × 3; one hit adds w.
            if (n >= 1)
                addScore(category, field.weight * std::min(n, 3));
        }
    }
    // Added after all fields, appending sound last if none scored it.
    if (KeywordClassifier::isMusicSource(author, linkText))
        addScore(ItemCategory::sound, 6.0);
    return KeywordClassifier::verdict(scores);
}
