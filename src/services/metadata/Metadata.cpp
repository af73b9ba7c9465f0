/*
 * Combines metadata records and normalises text: merge fills only fields still empty, so earlier
 * sources win, and clean turns a string or JSON value into trimmed text.
 */
#include "services/metadata/Metadata.h"

#include "data/JsonFields.h"

namespace {

template <class T> void fill(std::optional<T> &field, const std::optional<T> &other)
{
    if (!field)
        field = other;
}

void fill(QString &field, const QString &other)
{
    if (field.isEmpty())
        field = other;
}

} // namespace

void Metadata::merge(const std::optional<Metadata> &other)
{
    if (!other)
        return;
    fill(title, other->title);
    fill(author, other->author);
    fill(authorUrl, other->authorUrl);
    // Description is compared rather than filled: "ab" here and "abc" in other gives "abc", and
    // two of equal length keep this one.
    if (other->description.size() > description.size())
        description = other->description;
    fill(thumbnailUrl, other->thumbnailUrl);
    fill(aspectRatio, other->aspectRatio);
    fill(duration, other->duration);
    fill(publishedAt, other->publishedAt);
    fill(resolvedUrl, other->resolvedUrl);
}

QString Metadata::clean(const QString &value)
{
    return value.trimmed();
}

QString Metadata::clean(const rapidjson::Value *value)
{
    if (!value || !value->IsString())
        return {};
    return jsonText(*value).trimmed();
}
