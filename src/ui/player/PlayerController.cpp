/*
 * Keeps the player's last reported position and state, and turns commands into script text for the
 * page. run() emits script only while attached, so commands sent before that are lost, not queued.
 * handle() parses each page message, stores what moved and emits ended and changed.
 */
#include "player/PlayerController.h"

#include "data/JsonParse.h"

#include <cmath>

PlayerController::PlayerController(QObject *parent) : QObject(parent) { }

void PlayerController::setAttached(bool attached)
{
    if (m_attached == attached)
        return;
    m_attached = attached;
    Q_EMIT attachedChanged();
}

void PlayerController::run(const QString &text)
{
    if (m_attached)
        Q_EMIT script(text);
}

void PlayerController::play()
{
    run(QStringLiteral("cmd(\"playVideo\")"));
}

void PlayerController::pause()
{
    run(QStringLiteral("cmd(\"pauseVideo\")"));
}

void PlayerController::toggle()
{
    if (playing())
        pause();
    else
        play();
}

void PlayerController::seek(int seconds)
{
    run(QStringLiteral("seek(%1)").arg(seconds));
}

void PlayerController::seekBy(int seconds)
{
    // Steps from the last reported time, truncated. At 12.8 s, seekBy(-5) seeks to 7; at 3 s it
    // seeks to 0.
    seek(std::max(0, static_cast<int>(m_time) + seconds));
}

void PlayerController::reset()
{
    // Already unknown: no signal, so listeners see no change that is not one.
    if (m_time == 0 && m_state == -1)
        return;
    m_time = 0;
    m_state = -1;
    Q_EMIT changed();
}

void PlayerController::handle(const QString &text)
{
    // Counted in UTF-16 units first, so a huge text is never converted.
    if (text.size() > maxMessageBytes)
        return;
    // A text within the limit in UTF-16 units can still exceed it in UTF-8, at up to three bytes
    // per unit, hence the second check.
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > maxMessageBytes)
        return;
    rapidjson::Document doc;
    if (JsonParse::parse(doc, utf8.constData(), size_t(utf8.size())).IsError() || !doc.IsObject())
        return;

    bool moved = false;
    const auto time = doc.FindMember("time");
    if (time != doc.MemberEnd() && time->value.IsNumber()) {
        const double t = time->value.GetDouble();
        // With a kept time of 10.0, a report of 10.3 is ignored and 10.6 is kept; NaN and
        // infinities never replace it.
        if (std::isfinite(t) && std::abs(t - m_time) >= 0.5) {
            m_time = t;
            moved = true;
        }
    }
    const auto state = doc.FindMember("state");
    if (state != doc.MemberEnd() && state->value.IsNumber()) {
        const double s = state->value.GetDouble();
        // A state is a small integer; anything else a page could send is no state.
        if (std::isfinite(s) && std::abs(s) < 1000 && static_cast<int>(s) != m_state) {
            m_state = static_cast<int>(s);
            if (m_state == 0)
                Q_EMIT ended();
            Q_EMIT changed();
            // A message that moves both time and state still emits changed once; the time was
            // stored above.
            return;
        }
    }
    if (moved)
        Q_EMIT changed();
}
