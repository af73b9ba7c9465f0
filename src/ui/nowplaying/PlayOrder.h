#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The order a music queue plays in. Kept apart from the screen so the arithmetic of shuffling and
// of switching shuffle back off is plain to read and to test.
class PlayOrder
{
public:
    // An index from 0 up to, not including, `bound`. The screen takes the ordinary random source;
    // tests hand in one they know.
    using Random = std::function<qsizetype(qsizetype bound)>;

    struct Arranged
    {
        QStringList order;
        qsizetype index = 0;
        bool operator==(const Arranged &) const = default;
    };

    // The queue as it is, or, shuffled, `first` in front of the rest in a random order. The
    // position is `first`'s, or 0 when the queue lacks it.
    [[nodiscard]] static Arranged arrange(
        const QStringList &queue, const QString &first, bool shuffled, const Random &random);
    // Every order equally likely (Fisher–Yates).
    static void shuffle(QStringList &ids, const Random &random);
};
