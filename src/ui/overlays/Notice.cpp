#include "overlays/Notice.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

// The process-wide slot: the banner on screen and its timer.
struct Slot
{
    QPointer<QQuickItem> banner;
    QTimer timer;
    // What the shown banner's action button runs.
    std::function<void()> action;
};

Slot &slot()
{
    static Slot *s = [] {
        auto *created = new Slot;
        created->timer.setSingleShot(true);
        created->timer.setInterval(Notice::durationMs);
        return created;
    }();
    return *s;
}

} // namespace

Notice::Notice(QObject *parent)
    : QObject(parent)
{
}

void Notice::setLayer(QQuickItem *layer)
{
    if (layer == m_layer)
        return;
    m_layer = layer;
    Q_EMIT layerChanged();
}

QQuickItem *Notice::current() { return slot().banner; }

void Notice::expire()
{
    // It stays the current notice while it leaves, so a new one still takes it away at once.
    if (QQuickItem *leaving = slot().banner)
        QMetaObject::invokeMethod(leaving, "leave");
}

void Notice::remove(QQuickItem *banner)
{
    Slot &s = slot();
    if (!banner || banner != s.banner)
        return;
    s.banner = nullptr;
    s.action = {};
    // Later: the call comes from the banner's own animation.
    banner->deleteLater();
}

void Notice::hold(QQuickItem *banner, bool held)
{
    Slot &s = slot();
    if (!banner || banner != s.banner)
        return;
    if (held) {
        s.timer.stop();
        return;
    }
    // Only a banner still in its place waits again; one already leaving goes on leaving.
    if (!banner->property("leaving").toBool())
        s.timer.start(s.action ? actionDurationMs : durationMs);
}

void Notice::show(QQuickItem *context, const QString &text, const QString &icon)
{
    show(context, text, icon, {}, {});
}

void Notice::act(QQuickItem *banner)
{
    Slot &s = slot();
    if (!banner || banner != s.banner || !s.action)
        return;
    // Taken first: the action may show a notice of its own, which replaces this one.
    const std::function<void()> action = std::exchange(s.action, {});
    s.timer.stop();
    expire();
    action();
}

void Notice::show(QQuickItem *context, const QString &text, const QString &icon, const QString &actionTitle,
    std::function<void()> onAction)
{
    QQuickWindow *window = context ? context->window() : nullptr;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    QQuickItem *overlay = window && m_layer && m_layer->window() == window ? m_layer.data() : nullptr;
    if (!overlay || !engine)
        return;

    Slot &s = slot();
    s.timer.stop();
    s.action = {};
    delete s.banner.data();
    const bool withAction = !actionTitle.isEmpty() && onAction;

    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt-project.org/imports/Kavrel/overlays/NoticeBanner.qml")));
    QObject *object = component.createWithInitialProperties(
        {{QStringLiteral("text"), text}, {QStringLiteral("icon"), icon.isEmpty() ? QStringLiteral("check_mark") : icon},
            {QStringLiteral("actionText"), withAction ? actionTitle : QString()},
            // Given before it is complete: where it rests depends on the layer's width.
            {QStringLiteral("parent"), QVariant::fromValue(overlay)}},
        qmlContext(context));
    auto *banner = qobject_cast<QQuickItem *>(object);
    if (!banner) {
        qWarning() << component.errorString();
        delete object;
        return;
    }
    banner->setParentItem(overlay);
    banner->setParent(overlay);
    // The banner removes itself after its exit animation (destroy() in QML), which QML refuses for
    // objects made from C++ unless they are handed over; its parent keeps it from the collector.
    QQmlEngine::setObjectOwnership(banner, QQmlEngine::JavaScriptOwnership);
    s.banner = banner;
    if (withAction)
        s.action = std::move(onAction);
    m_shown = banner;
    connect(banner, &QObject::destroyed, this, [this] {
        if (!m_shown)
            Q_EMIT shownChanged();
    });
    Q_EMIT shownChanged();
    QObject::disconnect(&s.timer, nullptr, nullptr, nullptr);
    QObject::connect(&s.timer, &QTimer::timeout, &Notice::expire);
    s.timer.start(withAction ? actionDurationMs : durationMs);
}
