#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

// Glyphs by name. Screens name icons in the iOS-style vocabulary ("heart_solid", "tray_full_fill");
// the table below says which glyph of which icon font draws each name. Folder symbols ("heart.fill")
// map onto the same vocabulary through symbol().
class KavrelIcons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Set : quint8 { ios, material };

    struct Glyph
    {
        Set set;
        QString ligature; // the text that the font turns into the glyph
    };

    using QObject::QObject;

    // The glyph name for a folder symbol; the unknown and the empty name give "folder".
    Q_INVOKABLE static QString symbol(const QString &name);
    // The font family and text that draw a glyph name. Names outside the table are drawn as they
    // are from the iOS-style font (which draws nothing for a name it lacks).
    Q_INVOKABLE static QString family(const QString &glyph);
    Q_INVOKABLE static QString ligature(const QString &glyph);

    [[nodiscard]] static Glyph glyph(const QString &name);
    [[nodiscard]] static bool known(const QString &name);
    // Every name in the glyph table, and the folder symbols in their order.
    [[nodiscard]] static QStringList glyphNames();
    [[nodiscard]] static QStringList symbolNames();

    static inline const QString iosFamily = QStringLiteral("Framework7 Icons");
    static inline const QString materialFamily = QStringLiteral("Material Icons");
};
