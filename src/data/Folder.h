#pragma once

#include "core/DateTime.h"
#include "data/JsonWriter.h"

#include <QString>
#include <QStringList>
#include <rapidjson/document.h>
#include <span>
#include <string_view>

class RecordFields;

struct FolderInit
{
    std::optional<QString> id;
    std::optional<DateTime> createdAt;
    QStringList autoKeywords;
    QStringList autoCategories;
};

// A user folder; its rules collect videos automatically.
class Folder
{
public:
    Folder(QString name, int sortIndex, QString symbol, FolderInit init = {});

    // Never fails on missing keys; throws FormatError on a value of the wrong type.
    [[nodiscard]] static Folder fromJson(const rapidjson::Value &object, int number);
    // The keys a record may hold, in the order toJson writes them.
    [[nodiscard]] static std::span<const std::string_view> jsonKeys();
    // fromJson of a record already read into fields keyed by jsonKeys(), which name it in errors.
    [[nodiscard]] static Folder fromFields(const RecordFields &fields);
    void toJson(JsonWriter &w) const;

    QString id;
    QString name;
    QString symbol;
    int sortIndex = 0;
    DateTime createdAt;
    QStringList autoKeywords;
    QStringList autoCategories;
};
