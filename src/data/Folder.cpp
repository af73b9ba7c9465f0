#include "data/Folder.h"

#include "data/JsonFields.h"
#include "data/NewId.h"

#include <limits>

Folder::Folder(QString name, int sortIndex, QString symbol, FolderInit init)
    : id(init.id ? std::move(*init.id) : newId()), name(std::move(name)), symbol(std::move(symbol)),
      sortIndex(sortIndex), createdAt(init.createdAt ? *init.createdAt : nowUtc()),
      autoKeywords(std::move(init.autoKeywords)), autoCategories(std::move(init.autoCategories))
{
}

Folder Folder::fromJson(const rapidjson::Value &object, int number)
{
    const JsonFields f(object, "folder", number);
    auto id = f.text("id");
    auto name = f.text("name");
    auto symbol = f.text("symbol");
    long long index = f.integer("sortIndex").value_or(0);
    index = std::clamp<long long>(index, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    FolderInit init;
    init.id = id ? std::move(id) : std::nullopt;
    init.createdAt = f.date("createdAt");
    init.autoKeywords = f.textList("autoKeywords").value_or(QStringList());
    init.autoCategories = f.textList("autoCategories").value_or(QStringList());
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
