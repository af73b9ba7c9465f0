// Feeds arbitrary text to link extraction and to every operation on the links it yields, and aborts
// when a property the library relies on breaks: no link reported twice, only web links with a dotted
// host, a normalised link keeps its key, and normalising twice changes nothing. The same text as a
// kavrel: link (what any web page can open) offers at most one http(s) link with a host, and only
// when it is within the length such links are read up to. Link::hasHost agrees with parsing.

#include "core/LinkParser.h"
#include "data/KavrelLink.h"

#include <QLoggingCategory>
#include <QUrl>

#include <QSet>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void fail(const char *what, const QString &input, const QString &detail = {})
{
    std::fprintf(stderr, "property broken: %s\n  link: %s\n  %s\n", what, qUtf8Printable(input), qUtf8Printable(detail));
    std::abort();
}

// Link::hasHost answers what parsing the text would, the short way.
void checkHasHost(const QString &text)
{
    const auto parsed = Link::parse(text);
    if (Link::hasHost(text) != (parsed && !parsed->host().isEmpty()))
        fail("hasHost(x) == (parse(x) has a host)", text);
}

void checkLink(const Link &x)
{
    const Link n = LinkParser::normalize(x);
    const Link nn = LinkParser::normalize(n);
    if (nn.toString() != n.toString())
        fail("normalize(normalize(x)) == normalize(x)", x.toString(), n.toString() + u" -> "_qs + nn.toString());
    const QString key = LinkParser::canonicalKey(x);
    if (LinkParser::canonicalKey(n) != key)
        fail("canonicalKey(normalize(x)) == canonicalKey(x)", x.toString(),
             key + u" vs "_qs + LinkParser::canonicalKey(n));
    (void)LinkParser::identify(x);
    (void)LinkParser::needsResolution(x);
    (void)LinkParser::embedUrl(x, std::nullopt);
    (void)LinkParser::embedUrl(x, 90);
    (void)LinkParser::urlAt(x, 95);
    (void)LinkParser::isVertical(x);
    (void)LinkParser::youTubeThumbnail(x);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    QSet<QString> seen;
    for (const Link &link : LinkParser::urls(text)) {
        const QString form = link.toString();
        if (seen.contains(form))
            fail("urls reports a link once", form);
        seen.insert(form);
        if (!link.host().contains(u'.'))
            fail("urls finds only hosts with a dot", form);
        if (link.scheme() != u"http"_qs && link.scheme() != u"https"_qs)
            fail("urls finds only web links", form);
        checkLink(link);
        checkHasHost(form);
    }
    checkHasHost(text);
    // The whole input as one link reaches the rules with shapes extraction never yields.
    if (const auto whole = Link::parse(text))
        checkLink(*whole);
    (void)LinkParser::firstUrl(text);
    (void)LinkParser::timecodes(text);
    (void)LinkParser::hashtags(text);

    for (const QString &arg : {text, u"kavrel://add?url="_qs + text}) {
        if (const auto offered = KavrelLink::linkToAdd(arg)) {
            if (arg.size() > KavrelLink::maxLength)
                fail("kavrel: links longer than the bound are not read", arg.left(200));
            const QUrl url(*offered);
            if ((url.scheme() != u"http"_qs && url.scheme() != u"https"_qs) || url.host().isEmpty())
                fail("a kavrel: link offers only http(s) links with a host", arg, *offered);
        }
    }
    return 0;
}

// The ignored kavrel: links are logged; the fuzzer's output stays for what breaks.
static const bool quietLinks = [] {
    QLoggingCategory::setFilterRules(QStringLiteral("kavrel.links.warning=false"));
    return true;
}();
