#include "core/Identity.h"

QString Identity::key() const
{
    // A Twitch clip and a Twitch video may share an id text; the prefix keeps their keys apart.
    if (m_source == Source::twitch && m_kind == LinkKind::clip)
        return QStringLiteral("twitch:clip:") + m_id;
    return Sources::name(m_source) + u':' + m_id;
}

QString Identity::kindName(LinkKind kind)
{
    switch (kind) {
    case LinkKind::video: return QStringLiteral("video");
    case LinkKind::short_: return QStringLiteral("short");
    case LinkKind::live: return QStringLiteral("live");
    case LinkKind::clip: return QStringLiteral("clip");
    case LinkKind::post: return QStringLiteral("post");
    case LinkKind::photo: return QStringLiteral("photo");
    }
    return {};
}
