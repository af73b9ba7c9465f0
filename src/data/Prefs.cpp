/*
 * Keeps the user's preferences in QSettings and gives each one a getter, a setter and a change
 * signal. Getters read the store on every call and fall back to a default when a value is missing
 * or unknown. Setters go through change(), which compares the new value with what the getter
 * reads, writes only a difference and then emits. Enum preferences are stored as names from small
 * tables whose order must match the enums, so unknown text reads as the default. load() also
 * resolves the interface language before it returns.
 */
#include "data/Prefs.h"

#include "core/L10n.h"
#include "core/Log.h"
#include "data/NewId.h"

#include <QCoreApplication>
#include <QSettings>
#include <QUrl>
#include <array>

namespace {

// The store's keys; renaming one leaves values already saved under the old key unread.
const QString kOnboarded = QStringLiteral("onboarded");
const QString kTheme = QStringLiteral("theme");
const QString kLanguage = QStringLiteral("language");
const QString kAutoSort = QStringLiteral("sort.auto");
const QString kNearby = QStringLiteral("nearby.enabled");
const QString kNearbyName = QStringLiteral("nearby.name");
const QString kNearbyId = QStringLiteral("nearby.id");
const QString kView = QStringLiteral("library.view");
const QString kSort = QStringLiteral("library.sort");
const QString kPinned = QStringLiteral("categories.pinned");
const QString kHidden = QStringLiteral("categories.hidden");
const QString kRecent = QStringLiteral("search.recent");
const QString kClipboard = QStringLiteral("clipboard.handled");
const QString kPlayerOrigin = QStringLiteral("player/webOrigin");

// Indexed by the enums' values, which name() and fromName rely on; a new enum value needs its name
// in the same place.
constexpr std::array<const char16_t *, 3> kThemeNames = {u"system", u"light", u"dark"};
constexpr std::array<const char16_t *, 2> kViewNames = {u"grid", u"list"};
constexpr std::array<const char16_t *, 4> kSortNames = {u"newest", u"oldest", u"title", u"duration"};

// Returns the matching index as an Enum, or nullopt when no name matches, so each caller picks its
// own default.
template <typename Enum, std::size_t N>
std::optional<Enum> fromName(const std::array<const char16_t *, N> &names, QStringView name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (name == QStringView(names[i]))
            return Enum(i);
    return std::nullopt;
}

std::unique_ptr<QSettings> userStore()
{
    // The registry on Windows; elsewhere an INI file in the user's config folder.
#ifdef Q_OS_WIN
    const auto format = QSettings::NativeFormat;
#else
    const auto format = QSettings::IniFormat;
#endif
    return std::make_unique<QSettings>(
        format, QSettings::UserScope, QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

} // namespace

Prefs::Prefs(QObject *parent) : QObject(parent), m_store(userStore()) { }

// Uses an INI file at the given path instead of the user's own store.
Prefs::Prefs(const QString &settingsPath, QObject *parent) :
    QObject(parent), m_store(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat))
{
}

Prefs::~Prefs() = default;

Prefs *Prefs::load(QObject *parent)
{
    // Resolved at once, so translations follow the stored language before any caller reads a text.
    auto *prefs = new Prefs(parent);
    L10n::resolve(prefs->language());
    return prefs;
}

Prefs *Prefs::load(const QString &settingsPath, QObject *parent)
{
    auto *prefs = new Prefs(settingsPath, parent);
    L10n::resolve(prefs->language());
    return prefs;
}

QVariant Prefs::read(const QString &key) const
{
    return m_store->value(key);
}

// Callers work out `same` from the getter, so a value equal to the default a getter reads is never
// written.
void Prefs::change(bool same, const QString &key, const QVariant &value, void (Prefs::*changed)())
{
    if (same)
        return;
    // The store keeps the value in memory at once and writes the file later; nothing waits for it.
    m_store->setValue(key, value);
    Q_EMIT(this->*changed)();
}

bool Prefs::onboarded() const
{
    return read(kOnboarded).toBool();
}
void Prefs::setOnboarded(bool value)
{
    change(value == onboarded(), kOnboarded, value, &Prefs::onboardedChanged);
}

ThemeMode Prefs::themeMode() const
{
    // A missing or unknown name reads as system.
    return themeModeFromName(read(kTheme).toString()).value_or(ThemeMode::system);
}
void Prefs::setThemeMode(ThemeMode mode)
{
    change(mode == themeMode(), kTheme, name(mode), &Prefs::themeModeChanged);
}

void Prefs::setThemeModeName(const QString &name)
{
    // An unknown name is logged and changes nothing.
    if (const auto mode = themeModeFromName(name))
        setThemeMode(*mode);
    else
        qCWarning(lcPrefs) << "Kavrel: no theme named" << name;
}

std::optional<QString> Prefs::language() const
{
    const QString code = read(kLanguage).toString();
    // An empty stored code means following the system's language.
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

void Prefs::setLanguage(const std::optional<QString> &code)
{
    // An empty code counts as none, so setting "" removes the key instead of storing it.
    const std::optional<QString> stored = code && !code->isEmpty() ? code : std::nullopt;
    if (stored == language())
        return;
    // Resolved before anyone hears of it, so whatever listens already gets the new language.
    L10n::resolve(stored);
    if (stored)
        m_store->setValue(kLanguage, *stored);
    else
        m_store->remove(kLanguage);
    Q_EMIT languageChanged();
}

void Prefs::setLanguageName(const QString &code)
{
    // Both "system" and the empty text mean no stored language.
    if (code.isEmpty() || code == u"system")
        setLanguage(std::nullopt);
    else
        setLanguage(code);
}

bool Prefs::autoSort() const
{
    // On when never set; nearby() reads the same way.
    return m_store->value(kAutoSort, true).toBool();
}
void Prefs::setAutoSort(bool value)
{
    change(value == autoSort(), kAutoSort, value, &Prefs::autoSortChanged);
}

bool Prefs::nearby() const
{
    return m_store->value(kNearby, true).toBool();
}
void Prefs::setNearby(bool value)
{
    change(value == nearby(), kNearby, value, &Prefs::nearbyChanged);
}

QString Prefs::nearbyName() const
{
    return read(kNearbyName).toString();
}
void Prefs::setNearbyName(const QString &name)
{
    // Stored and compared trimmed, so "  x " over "x" is no change.
    const QString trimmed = name.trimmed();
    change(trimmed == nearbyName(), kNearbyName, trimmed, &Prefs::nearbyNameChanged);
}

QString Prefs::nearbyId() const
{
    // Made on the first read and stored, so later reads return the same id; this const getter can
    // write because m_store is reached through a pointer.
    QString id = read(kNearbyId).toString();
    if (id.isEmpty()) {
        id = newId();
        m_store->setValue(kNearbyId, id);
    }
    return id;
}

LibraryView Prefs::view() const
{
    return viewFromName(read(kView).toString()).value_or(LibraryView::grid);
}
void Prefs::setView(LibraryView view)
{
    change(view == this->view(), kView, name(view), &Prefs::viewChanged);
}

void Prefs::setViewName(const QString &name)
{
    if (const auto view = viewFromName(name))
        setView(*view);
    else
        qCWarning(lcPrefs) << "Kavrel: no library view named" << name;
}

LibrarySort Prefs::sort() const
{
    return sortFromName(read(kSort).toString()).value_or(LibrarySort::newest);
}
void Prefs::setSort(LibrarySort sort)
{
    change(sort == this->sort(), kSort, name(sort), &Prefs::sortChanged);
}

void Prefs::setSortName(const QString &name)
{
    if (const auto sort = sortFromName(name))
        setSort(*sort);
    else
        qCWarning(lcPrefs) << "Kavrel: no library order named" << name;
}

QStringList Prefs::pinnedCategories() const
{
    // Present but empty (the user unpinned everything) is not the same as never set.
    if (!m_store->contains(kPinned))
        return {QStringLiteral("sound")};
    return read(kPinned).toStringList();
}
void Prefs::setPinnedCategories(const QStringList &keys)
{
    // Compared with what it reads: ["sound"] over nothing stored reads the same, so nothing is
    // written and nobody is told.
    change(keys == pinnedCategories(), kPinned, keys, &Prefs::pinnedCategoriesChanged);
}

QSet<QString> Prefs::hiddenCategories() const
{
    // Repeats would collapse in the set anyway; setHiddenCategories already keeps the list unique.
    const QStringList list = hiddenCategoryList();
    return QSet<QString>(list.begin(), list.end());
}

QStringList Prefs::hiddenCategoryList() const
{
    return read(kHidden).toStringList();
}

void Prefs::setHiddenCategories(const QStringList &keys)
{
    // Keeps each key at its first place, so ["a", "b", "a"] is stored as ["a", "b"].
    QStringList unique;
    for (const QString &key : keys)
        if (!unique.contains(key))
            unique.append(key);
    change(unique == hiddenCategoryList(), kHidden, unique, &Prefs::hiddenCategoriesChanged);
}

QStringList Prefs::recentSearches() const
{
    return read(kRecent).toStringList();
}

void Prefs::addRecentSearch(const QString &text)
{
    const QString search = text.trimmed();
    if (search.isEmpty())
        return;
    const QStringList before = recentSearches();
    // The new search goes first and any older copy of it drops out: with a limit of 3, adding "b"
    // to [a, b, c] gives [b, a, c].
    QStringList list{search};
    for (const QString &old : before) {
        // Checked before appending, so the list never grows beyond recentSearchLimit.
        if (list.size() == recentSearchLimit)
            break;
        if (old != search)
            list.append(old);
    }
    // Adding the newest search again gives the same list, so nothing is written or told.
    change(list == before, kRecent, list, &Prefs::recentSearchesChanged);
}

void Prefs::clearRecentSearches()
{
    // The key is removed even when it held nothing, but listeners are told only when there was a
    // list.
    const bool hadAny = !recentSearches().isEmpty();
    m_store->remove(kRecent);
    if (hadAny)
        Q_EMIT recentSearchesChanged();
}

QString Prefs::handledClipboard() const
{
    return read(kClipboard).toString();
}
void Prefs::setHandledClipboard(const QString &text)
{
    // Written with no comparison and no change signal.
    m_store->setValue(kClipboard, text);
}

QString Prefs::name(ThemeMode mode)
{
    return QString::fromUtf16(kThemeNames[std::size_t(mode)]);
}
QString Prefs::name(LibraryView view)
{
    return QString::fromUtf16(kViewNames[std::size_t(view)]);
}
QString Prefs::name(LibrarySort sort)
{
    return QString::fromUtf16(kSortNames[std::size_t(sort)]);
}

std::optional<ThemeMode> Prefs::themeModeFromName(QStringView name)
{
    return fromName<ThemeMode>(kThemeNames, name);
}
std::optional<LibraryView> Prefs::viewFromName(QStringView name)
{
    return fromName<LibraryView>(kViewNames, name);
}
std::optional<LibrarySort> Prefs::sortFromName(QStringView name)
{
    return fromName<LibrarySort>(kSortNames, name);
}

QString Prefs::defaultPlayerOrigin()
{
    return QStringLiteral("https://player." KAVREL_UPDATE_HOST);
}

bool Prefs::isPlayerOrigin(const QString &origin)
{
    const QUrl url(origin, QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty() && url.path().isEmpty() && !url.hasQuery()
        && !url.hasFragment() && url.userInfo().isEmpty() && url.toString(QUrl::FullyEncoded) == origin;
}

QString Prefs::playerOrigin() const
{
    const QString stored = read(kPlayerOrigin).toString();
    // Invalid stored text reads as the default, and it is not rewritten here.
    return isPlayerOrigin(stored) ? stored : defaultPlayerOrigin();
}

void Prefs::setPlayerOrigin(const QString &origin)
{
    // What is not an origin is stored as given but reads as the default, which may be no change.
    const QString before = playerOrigin();
    if (read(kPlayerOrigin).toString() == origin)
        return;
    m_store->setValue(kPlayerOrigin, origin);
    if (playerOrigin() != before)
        Q_EMIT playerOriginChanged();
}
