#pragma once

// A list model that can tell each row's picture aspect without a QVariant. A grid placing tens of
// thousands of cards after a new list asks it directly instead of going through data() per row.
class CardShapeSource
{
public:
    virtual ~CardShapeSource() = default;

    // The role whose value rowAspect() gives, so a grid told another role keeps asking data().
    [[nodiscard]] virtual int aspectRoleId() const = 0;
    [[nodiscard]] virtual double rowAspect(int row) const = 0;

protected:
    CardShapeSource() = default;
    CardShapeSource(const CardShapeSource &) = default;
    CardShapeSource &operator=(const CardShapeSource &) = default;
};
