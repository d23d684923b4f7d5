// IconGen: draws the program's icon (the book under a mortarboard of Termwise.png) for the desktop's
// icon theme, from one description of its shapes on a 32 x 32 grid:
//   IconGen <folder>
// writes termwise-<size>.png for each size of kSizes and the scalable termwise.svg into <folder>.
// Sharp at every size, where an enlarged 32-pixel picture would be blurred.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <vector>

namespace {

// One table of shapes feeds two renderers: Draw paints it into a bitmap at a requested size, and
// Svg writes it out as vector elements in grid units. main runs Draw for the fixed sizes, then Svg
// once, and stops at the first file that fails. The two renderers switch on the same kinds and
// share the corner and dot radii, so a new kind or a changed stroke has to be handled in both or
// the bitmaps and the vector icon drift apart.
struct Shape {
    enum Kind { kRoundRect, kPolygon, kPolyline, kDot } kind;
    std::vector<QPointF> points;  // corners; a round rectangle's top left and bottom right; a dot's centre
    QColor fill;                  // invalid: none
    // Invalid: no outline, as for the dot.
    QColor stroke;
};

// The order is the painting order: later shapes cover earlier ones, so the background comes first
// and the dot last. Coordinates end in .5 because a stroke one unit wide is centred on them: the
// outline at 0.5 covers 0 to 1 and the one at 31.5 covers 31 to 32, filling whole pixels at size
// 32 and staying inside the picture.
const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {Shape::kRoundRect, {{0.5, 0.5}, {31.5, 31.5}}, QColor(30, 70, 170), QColor(0, 0, 0)},
        {Shape::kPolygon,
         {{5.5, 18.5}, {16.5, 15.5}, {16.5, 27.5}, {5.5, 30.5}},
         QColor(245, 240, 225),
         QColor(40, 40, 40)},
        {Shape::kPolygon,
         {{27.5, 18.5}, {16.5, 15.5}, {16.5, 27.5}, {27.5, 30.5}},
         QColor(245, 240, 225),
         QColor(40, 40, 40)},
        {Shape::kPolygon,
         {{16.5, 3.5}, {28.5, 8.5}, {16.5, 13.5}, {4.5, 8.5}},
         QColor(20, 20, 20),
         QColor(20, 20, 20)},
        {Shape::kPolygon,
         {{11.5, 10.5}, {21.5, 10.5}, {21.5, 14.5}, {11.5, 14.5}},
         QColor(20, 20, 20),
         QColor(20, 20, 20)},
        {Shape::kPolyline, {{16.5, 8.5}, {25.5, 11.5}, {25.5, 16.5}}, QColor(), QColor(230, 190, 30)},
        {Shape::kDot, {{25.5, 17.5}}, QColor(230, 190, 30), QColor()},
    };
    return shapes;
}

// In grid units, so it grows with the picture: 2.5 pixels at size 16, 40 at size 256.
constexpr double kCorner = 5.0;
constexpr double kDotRadius = 1.3;
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

QImage Draw(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this the area outside the rounded corners
    // would show garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The divisor is floating point on purpose: 48 gives 1.5 and 16 gives 0.5, where whole-number
    // division would give 1 and 0. The pen's width scales too.
    painter.scale(size / 32.0, size / 32.0);
    for (const Shape& shape : Shapes()) {
        painter.setBrush(shape.fill.isValid() ? QBrush(shape.fill) : QBrush(Qt::NoBrush));
        QPen pen = shape.stroke.isValid() ? QPen(shape.stroke, 1.0) : QPen(Qt::NoPen);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const std::vector<QPointF>& p = shape.points;
        switch (shape.kind) {
            case Shape::kRoundRect:
                painter.drawRoundedRect(QRectF(p[0], p[1]), kCorner, kCorner);
                break;
            case Shape::kPolygon:
                painter.drawPolygon(QPolygonF(QList<QPointF>(p.begin(), p.end())));
                break;
            case Shape::kPolyline:
                painter.drawPolyline(QPolygonF(QList<QPointF>(p.begin(), p.end())));
                break;
            case Shape::kDot:
                painter.drawEllipse(p[0], kDotRadius, kDotRadius);
                break;
        }
    }
    return image;
}

// The check is needed because name() of an invalid colour still yields black, and leaving fill out
// would also mean black in SVG, closing the open polyline into a filled area.
QString Color(const QColor& color) {
    return color.isValid() ? color.name() : QStringLiteral("none");
}

QString Points(const std::vector<QPointF>& points) {
    QString text;
    // arg() with a plain %1 writes a decimal point whatever the locale, which SVG needs: {5.5,
    // 18.5} becomes "5.5,18.5".
    for (const QPointF& point : points) text += QStringLiteral("%1,%2 ").arg(point.x()).arg(point.y());
    return text.trimmed();
}

QString Svg() {
    QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">\n");
    for (const Shape& shape : Shapes()) {
        // No stroke-width is written: SVG's default of 1 equals the pen width in Draw.
        const QString paint =
            QStringLiteral("fill=\"%1\" stroke=\"%2\" stroke-linejoin=\"round\" stroke-linecap=\"round\"")
                .arg(Color(shape.fill), Color(shape.stroke));
        const std::vector<QPointF>& p = shape.points;
        switch (shape.kind) {
            case Shape::kRoundRect:
                // SVG wants a width and height, not a second corner: 31.5 - 0.5 gives 31. An
                // absent ry follows rx, so the corners stay circular.
                svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" %6/>\n")
                           .arg(p[0].x())
                           .arg(p[0].y())
                           .arg(p[1].x() - p[0].x())
                           .arg(p[1].y() - p[0].y())
                           .arg(kCorner)
                           .arg(paint);
                break;
            case Shape::kPolygon:
                svg += QStringLiteral("  <polygon points=\"%1\" %2/>\n").arg(Points(p), paint);
                break;
            case Shape::kPolyline:
                svg += QStringLiteral("  <polyline points=\"%1\" %2/>\n").arg(Points(p), paint);
                break;
            case Shape::kDot:
                svg += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4/>\n")
                           .arg(p[0].x())
                           .arg(p[0].y())
                           .arg(kDotRadius)
                           .arg(paint);
                break;
        }
    }
    return svg + QStringLiteral("</svg>\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: IconGen <folder>\n");
        // 2 marks wrong usage, 1 a file that could not be written.
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int size : kSizes) {
        const QString path = QStringLiteral("%1/termwise-%2.png").arg(folder).arg(size);
        // Neither this nor the SVG step creates the folder, so it must exist. PNGs written before
        // a failure stay there.
        if (!Draw(size).save(path, "PNG")) {
            std::fprintf(stderr, "IconGen: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    QFile svg(folder + QStringLiteral("/termwise.svg"));
    // Truncate drops the rest of a longer earlier file; the write is tried only once the open has
    // succeeded.
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(Svg().toUtf8()) < 0) {
        std::fprintf(stderr, "IconGen: cannot write %s\n", svg.fileName().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
