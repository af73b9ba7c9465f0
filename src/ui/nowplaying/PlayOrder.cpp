/*
 * Builds a play order. Unshuffled, it is the queue as given. Shuffled, every copy of `first` is
 * removed, the rest is shuffled with the injected random source, and `first` is put in front once.
 */
#include "nowplaying/PlayOrder.h"

PlayOrder::Arranged PlayOrder::arrange(
    const QStringList &queue, const QString &first, bool shuffled, const Random &random)
{
    Arranged arranged{queue, 0};
    if (shuffled) {
        const bool present = arranged.order.removeAll(first) > 0;
        shuffle(arranged.order, random);
        if (present)
            arranged.order.prepend(first);
    }
    arranged.index = std::max<qsizetype>(0, arranged.order.indexOf(first));
    return arranged;
}

void PlayOrder::shuffle(QStringList &ids, const Random &random)
{
    for (qsizetype i = ids.size() - 1; i > 0; --i) {
        // The clamp keeps a random source that goes out of range inside 0..i; bound i+1 = 3 allows
        // j from 0 to 2.
        const qsizetype j = std::clamp<qsizetype>(random(i + 1), 0, i);
        ids.swapItemsAt(i, j);
    }
}
