#include "ShellController.h"

#include "app/AppServices.h"

void ShellController::setServices(AppServices *services)
{
    if (services == m_services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

void ShellController::tapTab(int tab)
{
    if (!m_services)
        return;
    Nav &nav = *m_services->nav();
    if (tab == int(AppTab::library) && nav.tab() == AppTab::library)
        nav.filter();
    nav.go(tab);
}

void ShellController::go(int tab)
{
    if (m_services)
        m_services->nav()->go(tab);
}

void ShellController::closePane()
{
    if (m_services)
        m_services->nav()->closePane();
}
