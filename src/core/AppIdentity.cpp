/*
 * Sets the organization name, domain, application name and version on QCoreApplication; appVersion
 * answers the build-time KAVREL_VERSION text.
 */
#include "core/AppIdentity.h"

#include <QCoreApplication>

void applyAppIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kavrel"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("kavrel.app"));
    QCoreApplication::setApplicationName(QStringLiteral("Kavrel"));
    QCoreApplication::setApplicationVersion(appVersion());
}

QString appVersion()
{
    return QStringLiteral(KAVREL_VERSION);
}
