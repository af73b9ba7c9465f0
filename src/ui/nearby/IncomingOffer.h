#pragma once

#include "services/nearby/IncomingTransfer.h"

#include <QVariantMap>

// What the incoming sheet shows of one offer, as plain values: the sheet keeps them while it
// animates away, whatever becomes of the offer meanwhile.
class IncomingOffer
{
public:
    static constexpr int shownRows = 4;

    // `name`, `deviceIcon`, `title`, `sizeText` (empty without files), `rows` (the first four
    // records, each with `text`, `preview`, `thumbnail`, `letterboxed`, `sourceIcon`) and
    // `moreText` (empty when every record has its row).
    [[nodiscard]] static QVariantMap describe(const IncomingTransfer &transfer);
    // Whether some record carries a link, so that accepting has something to import.
    [[nodiscard]] static bool hasLinks(const IncomingTransfer &transfer);
};
