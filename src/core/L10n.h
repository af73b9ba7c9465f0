#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

class LanguageNotifier;

// The interface is written in Russian; these turn a Russian text into the current language.
// Inside QObject subclasses call them as ::tr / ::trf (QObject::tr would hide them).
QString tr(const QString &text);
// tr(text), then every "{name}" replaced by its value, in the order given. Placeholders without a
// value stay as they are.
QString trf(const QString &text, const QList<std::pair<QString, QString>> &values);

// The current interface language (ru, en or uk) and the translation table behind tr.
class L10n
{
public:
    // One line of the table: the Russian text as the code writes it, and its renderings.
    struct Entry
    {
        QString ru;
        QString en;
        QString uk;
    };

    // The stored setting when it names a supported language; otherwise the system's language.
    static void resolve(const std::optional<QString> &setting);
    // The same with the system locale given by name ("de_DE", "be-BY", "C"), for tests.
    static void resolve(const std::optional<QString> &setting, const QString &systemLocaleName);

    [[nodiscard]] static QString language();
    // Emits languageChanged after resolve has switched to another language. One object for the
    // process, like the language itself; it lives until the process ends.
    [[nodiscard]] static LanguageNotifier *notifier();
    [[nodiscard]] static bool isSlavic();
    [[nodiscard]] static bool isSupported(const QString &code);

    // The language part of a locale name, lower case, with a deprecated ISO 639 code replaced by
    // its preferred value ("iw_IL" gives "he").
    [[nodiscard]] static QString languageCode(const QString &localeName);

    // Twelve month names, January first; genitive in Russian and Ukrainian ("5 марта").
    [[nodiscard]] static const QStringList &monthNames();
    [[nodiscard]] static const QStringList &monthNames(const QString &language);

    // The whole table in its file order; empty only when the built-in table is missing.
    [[nodiscard]] static const QList<Entry> &table();
    [[nodiscard]] static QString translate(const QString &text, const QString &language);
};
