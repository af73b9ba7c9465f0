#pragma once

#include <QObject>
#include <QtQml/qqml.h>

// The outline of a glass surface: a stadium, a circle, or a rounded rectangle.
namespace GlassShape {
Q_NAMESPACE
QML_ELEMENT

enum Shape { Capsule, Circle, Rect };
Q_ENUM_NS(Shape)

} // namespace GlassShape
