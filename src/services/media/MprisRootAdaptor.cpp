#include "services/media/MprisRootAdaptor.h"

#include "services/media/MediaSession.h"

MprisRootAdaptor::MprisRootAdaptor(MediaSession *session, QObject *parent) :
    QDBusAbstractAdaptor(parent), m_session(session)
{
}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("Kavrel");
}

// The desktop file's name without ".desktop", which is how the desktop finds the icon.
QString MprisRootAdaptor::desktopEntry() const
{
    return QStringLiteral("kavrel");
}

void MprisRootAdaptor::Raise()
{
    Q_EMIT m_session->raiseRequested();
}
