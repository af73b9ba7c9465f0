#pragma once

#include <QString>
#include <optional>
#include <rapidjson/document.h>

// One file announced by a transfer document: the record's `file` object.
struct TransferFile
{
    QString id;
    QString name;
    qint64 size = 0;

    // A record stands for a file when its `file` is an object with texts `id` and `name` and a
    // number `size`; anything else is a link record.
    [[nodiscard]] static std::optional<TransferFile> fromRecord(const rapidjson::Value &record);
};
