#pragma once

#include "services/sorting/KeywordVerdict.h"

#include <QString>
#include <QStringList>

// Chooses a built-in category for a video from its texts with the fixed keyword lexicon, on the
// device. Stateless and safe to call from any thread; the matcher is built once, on first use.
class KeywordClassifier
{
public:
    // linkText is the link's host immediately followed by its path. The add sheet has no note
    // and no tags yet and leaves them out.
    [[nodiscard]] static KeywordVerdict classify(const QString &author, const QString &linkText,
        const QString &description, const QString &title, const QString &note = {}, const QStringList &tags = {});

    // A music service's link, or an author named like an artist's topic or video channel.
    [[nodiscard]] static bool isMusicSource(const QString &author, const QString &linkText);

    // The verdict for scores already summed, in the order their categories first scored.
    struct Score
    {
        ItemCategory category;
        double value;
    };
    [[nodiscard]] static KeywordVerdict verdict(QList<Score> scores);

    // The six fields in scoring order, with their weights.
    struct Field
    {
        QString text;
        double weight;
    };
    [[nodiscard]] static QList<Field> fields(const QString &author, const QString &description, const QString &title,
        const QString &note, const QStringList &tags);
};
