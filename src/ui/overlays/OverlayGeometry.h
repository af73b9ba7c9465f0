#pragma once

#include <QObject>
#include <QRectF>
#include <QVariantMap>
#include <QtQml/qqml.h>

// Where sheets and glass menus go in a window of a given size.
class OverlayGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct MenuPlace
    {
        double x = 0;
        double y = 0; // the top edge when below the anchor, the bottom edge when above it
        double maxHeight = 0;
        bool above = false;
    };

    static constexpr double menuWidth = 260;
    static constexpr double rowEstimate = 46;
    static constexpr double separatorEstimate = 9;

    using QObject::QObject;

    // The anchor is in window coordinates; an anchor without size at the origin and no point
    // given means "no element", and the caller passes the window's centre instead.
    [[nodiscard]] static MenuPlace menu(const QRectF &anchor, double windowWidth, double windowHeight, int rows,
                                        int separators, double topInset = 0, double bottomInset = 0);
    Q_INVOKABLE static QVariantMap menuPlace(const QRectF &anchor, double windowWidth, double windowHeight, int rows,
                                             int separators);

    // A centred dialog from this window width on, a sheet from the bottom edge below it.
    [[nodiscard]] static bool sheetIsDialog(double windowWidth) { return windowWidth >= 700; }
    Q_INVOKABLE static bool isDialog(double windowWidth) { return sheetIsDialog(windowWidth); }
    // The tallest a sheet may be.
    Q_INVOKABLE static double sheetMaxHeight(double windowWidth, double windowHeight, bool expand);
    // The wide window layout (sidebar, side pane) from this width on.
    Q_INVOKABLE static bool isWide(double windowWidth) { return windowWidth >= 900; }
    // The side pane's width for a window width: 0.4 of it within 380…560.
    Q_INVOKABLE static double paneWidth(double windowWidth);
    Q_INVOKABLE static int gridColumns(double width);
    // Where notices and the transfer bar rest from the window's top. A narrow window's screens
    // keep their big title in the top band, so there they rest below it.
    Q_INVOKABLE static double floatTop(double windowWidth) { return isWide(windowWidth) ? 18 : narrowTitleBand + 6; }
    // The height of a narrow screen's header: its title and summary.
    static constexpr double narrowTitleBand = 92;
};
