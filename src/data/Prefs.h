#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class QSettings;

// Stored by value name; a stored name that is none of these reads as the first value.
enum class ThemeMode : quint8 { system, light, dark };
enum class LibraryView : quint8 { grid, list };
enum class LibrarySort : quint8 { newest, oldest, title, duration };

// Every user setting and small remembered state that is not part of the library, over the
// platform's preferences store (an INI file on Linux, the registry on Windows). Getters read the
// store on every call; the store answers from memory and writes to disk in the background.
// Each setting has its own change signal, emitted once when a setter really changes what the
// setting reads; a setter given the value it already has writes and tells nothing. The remembered
// clipboard link has no signal: nothing on screen shows it.
class Prefs : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool onboarded READ onboarded WRITE setOnboarded NOTIFY onboardedChanged)
    // "system", "light" or "dark".
    Q_PROPERTY(QString themeMode READ themeModeName WRITE setThemeModeName NOTIFY themeModeChanged)
    // "ru", "en", "uk", or "" to follow the system ("system" is accepted as well when writing).
    Q_PROPERTY(QString language READ languageName WRITE setLanguageName NOTIFY languageChanged)
    Q_PROPERTY(bool autoSort READ autoSort WRITE setAutoSort NOTIFY autoSortChanged)
    Q_PROPERTY(bool nearby READ nearby WRITE setNearby NOTIFY nearbyChanged)
    Q_PROPERTY(QString nearbyName READ nearbyName WRITE setNearbyName NOTIFY nearbyNameChanged)
    Q_PROPERTY(QString nearbyId READ nearbyId CONSTANT)
    // "grid" or "list".
    Q_PROPERTY(QString view READ viewName WRITE setViewName NOTIFY viewChanged)
    // "newest", "oldest", "title" or "duration".
    Q_PROPERTY(QString sort READ sortName WRITE setSortName NOTIFY sortChanged)
    Q_PROPERTY(
        QStringList pinnedCategories READ pinnedCategories WRITE setPinnedCategories NOTIFY pinnedCategoriesChanged)
    Q_PROPERTY(
        QStringList hiddenCategories READ hiddenCategoryList WRITE setHiddenCategories NOTIFY hiddenCategoriesChanged)
    Q_PROPERTY(QStringList recentSearches READ recentSearches NOTIFY recentSearchesChanged)
    Q_PROPERTY(QString playerOrigin READ playerOrigin WRITE setPlayerOrigin NOTIFY playerOriginChanged)

public:
    // The user's store, named by the application identity.
    explicit Prefs(QObject *parent = nullptr);
    // An INI file at the given path (tests, tools).
    explicit Prefs(const QString &settingsPath, QObject *parent = nullptr);
    ~Prefs() override;

    // Opens the store and resolves the interface language from the stored setting.
    [[nodiscard]] static Prefs *load(QObject *parent = nullptr);
    [[nodiscard]] static Prefs *load(const QString &settingsPath, QObject *parent = nullptr);

    [[nodiscard]] bool onboarded() const;
    void setOnboarded(bool value);

    [[nodiscard]] ThemeMode themeMode() const;
    void setThemeMode(ThemeMode mode);

    // None: follow the system's language.
    [[nodiscard]] std::optional<QString> language() const;
    void setLanguage(const std::optional<QString> &code);

    [[nodiscard]] bool autoSort() const;
    void setAutoSort(bool value);

    [[nodiscard]] bool nearby() const;
    void setNearby(bool value);

    [[nodiscard]] QString nearbyName() const;
    void setNearbyName(const QString &name);

    // Made once per installation on first read and kept; reading it never notifies.
    [[nodiscard]] QString nearbyId() const;

    [[nodiscard]] LibraryView view() const;
    void setView(LibraryView view);

    [[nodiscard]] LibrarySort sort() const;
    void setSort(LibrarySort sort);

    [[nodiscard]] QStringList pinnedCategories() const;
    void setPinnedCategories(const QStringList &keys);

    [[nodiscard]] QSet<QString> hiddenCategories() const;
    // As stored, in the order they were given.
    [[nodiscard]] QStringList hiddenCategoryList() const;
    // Repeated keys are stored once, at their first place.
    void setHiddenCategories(const QStringList &keys);

    // Most recent first, at most eight, without repeats.
    [[nodiscard]] QStringList recentSearches() const;
    Q_INVOKABLE void addRecentSearch(const QString &text);
    Q_INVOKABLE void clearRecentSearches();

    // The web origin the embedded player's page is said to come from, which video sites are told
    // as the embedding page: an https origin (a host, no path); anything else stored reads as the
    // program's own player host.
    [[nodiscard]] QString playerOrigin() const;
    void setPlayerOrigin(const QString &origin);
    [[nodiscard]] static QString defaultPlayerOrigin();
    [[nodiscard]] static bool isPlayerOrigin(const QString &origin);

    // The clipboard link last taken in; remembering it tells no listener.
    [[nodiscard]] QString handledClipboard() const;
    void setHandledClipboard(const QString &text);

    [[nodiscard]] static QString name(ThemeMode mode);
    [[nodiscard]] static QString name(LibraryView view);
    [[nodiscard]] static QString name(LibrarySort sort);
    [[nodiscard]] static std::optional<ThemeMode> themeModeFromName(QStringView name);
    [[nodiscard]] static std::optional<LibraryView> viewFromName(QStringView name);
    [[nodiscard]] static std::optional<LibrarySort> sortFromName(QStringView name);

    static constexpr int recentSearchLimit = 8;

Q_SIGNALS:
    void onboardedChanged();
    void themeModeChanged();
    // The stored setting; L10n's notifier tells when the language the interface uses changes.
    void languageChanged();
    void autoSortChanged();
    void nearbyChanged();
    void nearbyNameChanged();
    void viewChanged();
    void sortChanged();
    void pinnedCategoriesChanged();
    void hiddenCategoriesChanged();
    void recentSearchesChanged();
    void playerOriginChanged();

private:
    [[nodiscard]] QString themeModeName() const { return name(themeMode()); }
    void setThemeModeName(const QString &name);
    [[nodiscard]] QString languageName() const { return language().value_or(QString()); }
    void setLanguageName(const QString &code);
    [[nodiscard]] QString viewName() const { return name(view()); }
    void setViewName(const QString &name);
    [[nodiscard]] QString sortName() const { return name(sort()); }
    void setSortName(const QString &name);

    [[nodiscard]] QVariant read(const QString &key) const;
    // Stores the value and emits the setting's signal, unless the setting already reads the same.
    void change(bool same, const QString &key, const QVariant &value, void (Prefs::*changed)());

    std::unique_ptr<QSettings> m_store;
};
