/*
 * Asks the configured host's version.json whether a newer build exists: check fetches it and
 * fromManifest reads it, turning a malformed, older or other-platform-only manifest into none. A
 * member of the wrong type surfaces as a BadManifest throw from the helpers, caught once in
 * fromManifest.
 */
#include "services/updates/Updates.h"

#include "data/JsonFields.h"
#include "data/JsonParse.h"
#include "services/web/Http.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QUrl>
#include <cmath>

namespace {

// A member of the wrong JSON type makes the whole manifest unusable.
struct BadManifest
{
};

// A missing key and an explicit JSON null both count as absent (nullptr), so a manifest may write
// null for any optional field.
const rapidjson::Value *member(const rapidjson::Value &object, const char *key)
{
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() || it->value.IsNull() ? nullptr : &it->value;
}

// Absent or null gives none; present but not a string throws, spoiling the whole manifest rather
// than just this field.
std::optional<QString> text(const rapidjson::Value &object, const char *key)
{
    const rapidjson::Value *value = member(object, key);
    if (!value)
        return std::nullopt;
    if (!value->IsString())
        throw BadManifest{};
    return jsonText(*value);
}

} // namespace

Updates::Updates(QNetworkAccessManager *network) : Updates(network, Settings{}) { }

Updates::Updates(QNetworkAccessManager *network, Settings settings) : m_settings(std::move(settings))
{
    if (!network) {
        m_own = std::make_unique<QNetworkAccessManager>();
        network = m_own.get();
    }
    m_network = network;
}

Updates::~Updates() = default;

QCoro::Task<std::optional<AppUpdate>> Updates::check() const
{
    // Copied before the wait: the caller may drop this object while the request runs.
    const QPointer<QNetworkAccessManager> network = m_network;
    const Settings settings = m_settings;
    try {
        const Http::Response response
            = co_await Http::get(network, QNetworkRequest(QUrl(u"https://"_qs + settings.host + u"/version.json"_qs)),
                {settings.limit, true, Http::jsonBytes});
        if (response.status != 200)
            co_return std::nullopt;
        co_return fromManifest(response.body, settings.currentBuild);
    } catch (const Http::Error &) {
        co_return std::nullopt;
    }
}

std::optional<AppUpdate> Updates::fromManifest(const QByteArray &body, int currentBuild, const char *platform)
{
    rapidjson::Document doc;
    if (JsonParse::parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseFullPrecisionFlag>(
            doc, body.constData(), size_t(body.size()))
            .IsError()
        || !doc.IsObject())
        return std::nullopt;
    try {
        // A missing build stays 0, which is never newer once currentBuild is 0 or more. A
        // fractional build is truncated: 41.9 becomes 41, so with currentBuild 41 no offer is
        // made.
        double build = 0;
        if (const rapidjson::Value *value = member(doc, "build")) {
            if (!value->IsNumber())
                throw BadManifest{};
            build = std::trunc(value->GetDouble());
        }
        std::optional<QString> download;
        if (const rapidjson::Value *downloads = member(doc, "downloads")) {
            if (!downloads->IsObject())
                throw BadManifest{};
            download = text(*downloads, platform);
        }
        // Read before the build test, so a non-string version or notes makes the manifest bad even
        // when no newer build is offered.
        const auto version = text(doc, "version");
        const auto notes = text(doc, "notes");
        if (build <= currentBuild || !download)
            return std::nullopt;
        return AppUpdate{version.value_or(QString()), *download, notes.value_or(QString())};
    } catch (const BadManifest &) {
        return std::nullopt;
    }
}

void Updates::launchUpdate(const AppUpdate &update, const std::function<void()> &then)
{
    // then runs whether or not the link could be opened.
    QDesktopServices::openUrl(QUrl(update.download));
    if (then)
        then();
}
