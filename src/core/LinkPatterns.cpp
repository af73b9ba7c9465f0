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
    // Blocks without an early exit and with bitwise tests let the compiler test many characters at once.
    constexpr qsizetype block = 64;
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    const auto invisible = [](unsigned u) {
        return unsigned(u - 0x200Bu <= 4u) | unsigned(u == 0x2060u) | unsigned(u == 0xFEFFu) | unsigned(u == 0x00ADu);
    };
    qsizetype i = 0;
    for (; i + block <= size; i += block) {
        unsigned any = 0;
        for (qsizetype j = 0; j < block; ++j)
            any |= invisible(data[i + j]);
        if (any)
            return true;
    }
    for (; i < size; ++i)
        if (invisible(data[i]))
            return true;
    return false;
}
