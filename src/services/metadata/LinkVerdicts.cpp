/*
 * Turns platform answers into link verdicts. For YouTube it reads playabilityStatus from the watch
 * page, for Rutube the deleted, hidden and banned flags, and for Dailymotion the status, private
 * flag or error message. It also recognises addresses that lead to a sign-in page. An unparsable
 * Rutube body counts as alive, while unparsable or unmatched YouTube and Dailymotion answers stay
 * unknown.
 */
#include "services/metadata/LinkVerdicts.h"

#include "data/JsonParse.h"

#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace {

// Returns a document only when the body parses to a JSON object.
std::optional<rapidjson::Document> object(const QByteArray &json)
{
    rapidjson::Document doc;
    const auto parsed = JsonParse::parse(doc, json.constData(), size_t(json.size()));
    if (parsed.IsError() || !doc.IsObject())
        return std::nullopt;
    return doc;
}

// Only a real JSON true counts; the string "true" or the number 1 does not.
bool isTrue(const rapidjson::Value &object, const char *key)
{
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

} // namespace

LinkVerdict LinkVerdicts::fromYouTubePage(const QByteArray &html)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re("playabilityStatus":\{"status":"([A-Z_]+)"(?:,"reason":"((?:[^"\\]|\\.)*)")?)re"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(html));
    if (!match.hasMatch())
        return LinkVerdict::unknown;
    const QString status = match.captured(1);
    if (status == u"ERROR")
        return LinkVerdict::gone;
    // Signing in is asked for a private video and for one only adults may see; only the first is gone.
    if (status == u"LOGIN_REQUIRED")
        return match.captured(2).contains(u"private"_qs, Qt::CaseInsensitive) ? LinkVerdict::gone : LinkVerdict::alive;
    // Any other status, such as OK or UNPLAYABLE, means the video exists.
    return LinkVerdict::alive;
}

LinkVerdict LinkVerdicts::fromRutube(const QByteArray &json)
{
    const auto doc = object(json);
    // A missing or unparsable body counts as alive.
    if (doc && (isTrue(*doc, "is_deleted") || isTrue(*doc, "is_hidden") || isTrue(*doc, "is_banned")))
        return LinkVerdict::gone;
    return LinkVerdict::alive;
}

LinkVerdict LinkVerdicts::fromDailymotion(const QByteArray &json)
{
    const auto doc = object(json);
    if (!doc)
        return LinkVerdict::unknown;
    // An error object gives gone only when its message mentions "private"; any other error is
    // unknown.
    if (const auto error = doc->FindMember("error"); error != doc->MemberEnd() && error->value.IsObject()) {
        const auto message = error->value.FindMember("message");
        const bool isPrivate = message != error->value.MemberEnd() && message->value.IsString()
            && QString::fromUtf8(message->value.GetString()).contains(u"private"_qs, Qt::CaseInsensitive);
        return isPrivate ? LinkVerdict::gone : LinkVerdict::unknown;
    }
    if (const auto status = doc->FindMember("status"); status != doc->MemberEnd() && status->value.IsString()) {
        const QString value = QString::fromUtf8(status->value.GetString());
        if (value == u"deleted" || value == u"rejected")
            return LinkVerdict::gone;
    }
    // With no error and no gone status, only a true private flag makes the video gone.
    return isTrue(*doc, "private") ? LinkVerdict::gone : LinkVerdict::alive;
}

bool LinkVerdicts::isSignIn(const QUrl &url)
{
    // A host beginning with one of these prefixes, such as accounts., is a sign-in host.
    const QString host = url.host().toLower();
    for (const QLatin1String prefix : {QLatin1String("login."), QLatin1String("accounts."), QLatin1String("auth."),
             QLatin1String("passport."), QLatin1String("signin.")})
        if (host.startsWith(prefix))
            return true;
    static const QStringList words{u"login"_qs, u"signin"_qs, u"sign_in"_qs, u"sign-in"_qs, u"auth"_qs,
        u"authorize"_qs, u"checkpoint"_qs};
    // Each path segment must match one of the words exactly: "/i/flow/login" matches, and
    // "/loginhelp" does not.
    const QStringList segments = url.path().toLower().split(u'/', Qt::SkipEmptyParts);
    for (const QString &segment : segments)
        if (words.contains(segment))
            return true;
    return false;
}
