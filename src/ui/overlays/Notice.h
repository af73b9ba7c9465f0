#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqml.h>

// The short notice banner: `Notice.show(item, text, icon)`. One at a time for the whole program:
// a new notice removes the shown one at once; each stays 2.6 seconds, then leaves.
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

    // Called by a banner once its exit has played: it goes, unless a newer notice took it away already.
    Q_INVOKABLE void remove(QQuickItem *banner);

    // The banner shown now or leaving, if any (for tests).
    [[nodiscard]] static QQuickItem *current();

    static constexpr int durationMs = 2600;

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
