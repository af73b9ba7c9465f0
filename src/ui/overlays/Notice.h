#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqml.h>
#include <functional>

// The short notice banner: `Notice.show(item, text, icon)`. One at a time for the whole program:
// a new notice removes the shown one at once; each stays 2.6 seconds, then leaves. A notice may
// carry one action (a button on the banner, such as bringing back what was deleted); it stays
// longer, so there is time to reach it, and does not leave while the pointer rests on it.
class Notice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The window's topmost layer, where notices float; the window sets it.
    Q_PROPERTY(QQuickItem *layer READ layer WRITE setLayer NOTIFY layerChanged)
    // The notice this object put on screen, until it is gone; what floats beside it makes room.
    Q_PROPERTY(QQuickItem *shown READ shown NOTIFY shownChanged)

public:
    explicit Notice(QObject *parent = nullptr);

    // Does nothing when `context` is in no window with an overlay layer.
    Q_INVOKABLE void show(QQuickItem *context, const QString &text, const QString &icon = QStringLiteral("check_mark"));
    // With a button titled `actionTitle` that runs `onAction` (once) and takes the notice away.
    void show(QQuickItem *context, const QString &text, const QString &icon, const QString &actionTitle,
        std::function<void()> onAction);
    // Called by a banner's action button.
    Q_INVOKABLE void act(QQuickItem *banner);

    // Called by a banner as the pointer comes over it (held) and leaves it: a held notice does not
    // time out, and once let go it stays its full time again.
    Q_INVOKABLE void hold(QQuickItem *banner, bool held);

    // Called by a banner once its exit has played: it goes, unless a newer notice took it away already.
    Q_INVOKABLE void remove(QQuickItem *banner);

    // The banner shown now or leaving, if any (for tests).
    [[nodiscard]] static QQuickItem *current();

    static constexpr int durationMs = 2600;
    static constexpr int actionDurationMs = 6000;

    [[nodiscard]] QQuickItem *layer() const { return m_layer; }
    void setLayer(QQuickItem *layer);
    [[nodiscard]] QQuickItem *shown() const { return m_shown; }

Q_SIGNALS:
    void layerChanged();
    void shownChanged();

private:
    QPointer<QQuickItem> m_layer;
    QPointer<QQuickItem> m_shown;

    static void expire();
};
