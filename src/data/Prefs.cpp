#include "data/Prefs.h"

#include "core/L10n.h"
#include "core/Log.h"
#include "data/NewId.h"

#include <QCoreApplication>
#include <QSettings>
#include <array>

namespace {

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

constexpr std::array<const char16_t *, 3> kThemeNames = {u"system", u"light", u"dark"};
constexpr std::array<const char16_t *, 2> kViewNames = {u"grid", u"list"};
constexpr std::array<const char16_t *, 4> kSortNames = {u"newest", u"oldest", u"title", u"duration"};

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

Prefs::Prefs(const QString &settingsPath, QObject *parent) :
    QObject(parent), m_store(std::make_unique<QSettings>(settingsPath, QSettings::IniFormat))
{
}

Prefs::~Prefs() = default;

Prefs *Prefs::load(QObject *parent)
{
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

void Prefs::write(const QString &key, const QVariant &value, bool notify)
{
    // The store keeps the value in memory at once and writes the file later; nothing waits for it.
    m_store->setValue(key, value);
    if (notify)
        Q_EMIT prefsChanged();
}

void Prefs::remove(const QString &key)
{
    m_store->remove(key);
    Q_EMIT prefsChanged();
}

bool Prefs::onboarded() const
{
    return read(kOnboarded).toBool();
}
void Prefs::setOnboarded(bool value)
{
    write(kOnboarded, value);
}

ThemeMode Prefs::themeMode() const
{
    return themeModeFromName(read(kTheme).toString()).value_or(ThemeMode::system);
}
void Prefs::setThemeMode(ThemeMode mode)
{
    write(kTheme, name(mode));
}

void Prefs::setThemeModeName(const QString &name)
{
    if (const auto mode = themeModeFromName(name))
        setThemeMode(*mode);
    else
        qCWarning(lcPrefs) << "Kavrel: no theme named" << name;
}

std::optional<QString> Prefs::language() const
{
    const QString code = read(kLanguage).toString();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

void Prefs::setLanguage(const std::optional<QString> &code)
{
    const std::optional<QString> stored = code && !code->isEmpty() ? code : std::nullopt;
    // Resolved before the notification, so the rebuild it causes is already in the new language.
    L10n::resolve(stored);
    if (stored)
        write(kLanguage, *stored);
    else
        remove(kLanguage);
}

void Prefs::setLanguageName(const QString &code)
{
    if (code.isEmpty() || code == u"system")
        setLanguage(std::nullopt);
    else
        setLanguage(code);
}

bool Prefs::autoSort() const
{
    return m_store->value(kAutoSort, true).toBool();
}
void Prefs::setAutoSort(bool value)
{
    write(kAutoSort, value);
}

bool Prefs::nearby() const
{
    return m_store->value(kNearby, true).toBool();
}
void Prefs::setNearby(bool value)
{
    write(kNearby, value);
}

QString Prefs::nearbyName() const
{
    return read(kNearbyName).toString();
}
void Prefs::setNearbyName(const QString &name)
{
    write(kNearbyName, name.trimmed());
}

QString Prefs::nearbyId() const
{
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
    write(kView, name(view));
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
    write(kSort, name(sort));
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
    write(kPinned, keys);
}

QSet<QString> Prefs::hiddenCategories() const
{
    const QStringList list = hiddenCategoryList();
    return QSet<QString>(list.begin(), list.end());
}

QStringList Prefs::hiddenCategoryList() const
{
    return read(kHidden).toStringList();
}

void Prefs::setHiddenCategories(const QStringList &keys)
{
    QStringList unique;
    for (const QString &key : keys)
        if (!unique.contains(key))
            unique.append(key);
    write(kHidden, unique);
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
    QStringList list{search};
    for (const QString &old : recentSearches()) {
        if (list.size() == recentSearchLimit)
            break;
        if (old != search)
            list.append(old);
    }
    write(kRecent, list);
}

void Prefs::clearRecentSearches()
{
    remove(kRecent);
}

QString Prefs::handledClipboard() const
{
    return read(kClipboard).toString();
}
void Prefs::setHandledClipboard(const QString &text)
{
    write(kClipboard, text, false);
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
