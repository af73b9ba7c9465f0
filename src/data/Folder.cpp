/*
 * Turns folders into JSON and back. fromJson runs the object through a RecordFields keyed by
 * kKeys, and fromFields reads each slot into a Folder. toJson writes the same keys in the same
 * order, so a written folder can be read back.
 */
#include "data/Folder.h"

#include "data/NewId.h"
#include "data/RecordFields.h"

#include <algorithm>
#include <limits>

// When init carries no id or creation time, a new id and the current UTC time fill them in, so
// every folder has both.
Folder::Folder(QString name, int sortIndex, QString symbol, FolderInit init)
    : id(init.id ? std::move(*init.id) : newId()), name(std::move(name)), symbol(std::move(symbol)),
      sortIndex(sortIndex), createdAt(init.createdAt ? *init.createdAt : nowUtc()),
      autoKeywords(std::move(init.autoKeywords)), autoCategories(std::move(init.autoCategories))
{
}

namespace {

constexpr std::string_view kKeys[]
    = {"id", "name", "symbol", "sortIndex", "createdAt", "autoKeywords", "autoCategories"};

// Worked out at compile time, so each lookup is a fixed slot in kKeys.
consteval int key(std::string_view name) { return RecordFields::slot(kKeys, name); }

} // namespace

std::span<const std::string_view> Folder::jsonKeys() { return kKeys; }

Folder Folder::fromJson(const rapidjson::Value &object, int number)
{
    RecordFields fields(kKeys, "folder");
    fields.setNumber(number);
    object.Accept(fields);
    return fromFields(fields);
}

Folder Folder::fromFields(const RecordFields &f)
{
    auto id = f.text(key("id"));
    auto name = f.text(key("name"));
    auto symbol = f.text(key("symbol"));
    long long index = f.integer(key("sortIndex")).value_or(0);
    // A sortIndex of 5000000000 becomes 2147483647 before the int cast rather than wrapping.
    index = std::clamp<long long>(index, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    FolderInit init;
    init.id = id ? std::move(id) : std::nullopt;
    init.createdAt = f.date(key("createdAt"));
    init.autoKeywords = f.textList(key("autoKeywords")).value_or(QStringList());
    init.autoCategories = f.textList(key("autoCategories")).value_or(QStringList());
    // A missing name becomes empty, and a missing symbol becomes "folder".
    return Folder(name.value_or(QString()), int(index), symbol.value_or(QStringLiteral("folder")), std::move(init));
}

void Folder::toJson(JsonWriter &w) const
{
    w.StartObject();
    w.Key("id");
    writeText(w, id);
    w.Key("name");
    writeText(w, name);
    w.Key("symbol");
    writeText(w, symbol);
    w.Key("sortIndex");
    w.Int(sortIndex);
    w.Key("createdAt");
    writeDate(w, createdAt);
    w.Key("autoKeywords");
    writeTextList(w, autoKeywords);
    w.Key("autoCategories");
    writeTextList(w, autoCategories);
    w.EndObject();
}
