#pragma once

#include "core/Source.h"

#include <QString>
#include <optional>

// What a link points to. Only equality is ever tested on it.
enum class LinkKind : quint8 {
    video,
    short_, // "short" is a C++ keyword
    live,
    clip,
    post,
    photo,
};

// The piece of content a link points to: the ground for its canonical key, its embed address and
// its links to a moment.
class Identity
{
public:
    Identity(Source source, QString id, LinkKind kind, std::optional<QString> hash = std::nullopt) :
        m_source(source), m_id(std::move(id)), m_kind(kind), m_hash(std::move(hash))
    {
    }

    [[nodiscard]] Source source() const { return m_source; }
    [[nodiscard]] const QString &id() const { return m_id; }
    [[nodiscard]] LinkKind kind() const { return m_kind; }
    // The access hash some embed players need (Vimeo unlisted videos, VK, Rutube private videos).
    [[nodiscard]] const std::optional<QString> &hash() const { return m_hash; }
    // The canonical key of every link to this content.
    [[nodiscard]] QString key() const;

    [[nodiscard]] static QString kindName(LinkKind kind);

    bool operator==(const Identity &other) const = default;

private:
    Source m_source;
    QString m_id;
    LinkKind m_kind;
    std::optional<QString> m_hash;
};
