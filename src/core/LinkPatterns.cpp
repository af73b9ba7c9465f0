#include "core/LinkPatterns.h"

#include "core/Hosts.h"

namespace {

// What may stand inside a link: no white space (the Unicode horizontal and vertical spaces included,
// which PCRE's \s alone does not cover outside Unicode mode), no quotes, angle or other brackets.
const QString kLinkCharacter = QStringLiteral(R"([^\s\h\v<>"'«»“”‘’()\[\]{}])");

QString literal(const QString &host)
{
    return QRegularExpression::escape(host);
}

QString bareHosts()
{
    const QString pinterestCountry = literal(QString(Hosts::pinterestName) + u'.') + QStringLiteral("[a-z.]+");
    const QStringList hosts = {
        literal(Hosts::youTubeShort),
        literal(Hosts::youTube),
        literal(Hosts::instagram),
        literal(Hosts::tikTok),
        literal(QStringLiteral("vm.") + Hosts::tikTok),
        literal(Hosts::vimeo),
        literal(Hosts::x),
        literal(Hosts::twitter),
        literal(Hosts::facebookVideoShort),
        literal(Hosts::facebook),
        literal(Hosts::vkCom),
        literal(Hosts::vkRu),
        literal(Hosts::vkVideo),
        literal(Hosts::rutube),
        literal(Hosts::twitch),
        literal(QStringLiteral("clips.") + Hosts::twitch),
        literal(Hosts::pinterestShort),
        pinterestCountry,
        literal(Hosts::reddit),
        literal(Hosts::redditShort),
        literal(Hosts::telegramShort),
        literal(Hosts::dzen),
        literal(Hosts::threadsNet),
        literal(Hosts::threadsCom),
        literal(Hosts::dailymotion),
        literal(Hosts::dailymotionShort),
    };
    return hosts.join(u'|');
}

} // namespace

const QRegularExpression &LinkPatterns::invisible()
{
    static const QRegularExpression pattern(QStringLiteral("[\\x{200B}-\\x{200F}\\x{2060}\\x{FEFF}\\x{00AD}]"));
    return pattern;
}

const QRegularExpression &LinkPatterns::withScheme()
{
    static const QRegularExpression pattern(
        QStringLiteral("https?://") + kLinkCharacter + u'+', QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &LinkPatterns::bare()
{
    // Without Unicode mode \w is an ASCII word character: a host glued to a Cyrillic word still counts,
    // one glued to a Latin word, an address ("@"), a path ("/") or a longer host (".") does not.
    static const QRegularExpression pattern(
        QStringLiteral(R"((?<![\w@/.])(?:www\.|m\.)?(?:)") + bareHosts() + QStringLiteral(")/") + kLinkCharacter + u'*',
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool LinkPatterns::hasInvisible(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x200B && u <= 0x200F) || u == 0x2060 || u == 0xFEFF || u == 0x00AD)
            return true;
    }
    return false;
}
