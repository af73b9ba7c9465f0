#include "theme/Fonts.h"

#include "theme/TextStyles.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

void loadKavrelFonts()
{
    static const bool loaded = [] {
        QDirIterator files(QStringLiteral(":/Kavrel/fonts"), QDir::Files);
        while (files.hasNext()) {
            const QString name = files.next();
            // A font stored uncompressed is handed over where it lies in the program, so neither the
            // font database nor FreeType keeps a copy of the file (addApplicationFont would read it
            // into memory, and FreeType reads it again for every face it opens).
            const QResource resource(name);
            if (resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
                QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                    reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
            else
                QFontDatabase::addApplicationFont(name);
        }
        QFont base(TextStyles::text);
        base.setPixelSize(15);
        base.setHintingPreference(QFont::PreferNoHinting);
        QGuiApplication::setFont(base);
        return true;
    }();
    Q_UNUSED(loaded);
}
