#include "theme/Fonts.h"

#include "theme/TextStyles.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>

void loadKavrelFonts()
{
    static const bool loaded = [] {
        QDirIterator files(QStringLiteral(":/Kavrel/fonts"), QDir::Files);
        while (files.hasNext())
            QFontDatabase::addApplicationFont(files.next());
        QFont base(TextStyles::text);
        base.setPixelSize(15);
        base.setHintingPreference(QFont::PreferNoHinting);
        QGuiApplication::setFont(base);
        return true;
    }();
    Q_UNUSED(loaded);
}
