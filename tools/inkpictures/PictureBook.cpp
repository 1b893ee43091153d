#include "PictureBook.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

// Tool icons: quiet grey at rest, accent colour on a soft plate under the pointer.
const QColor RestInk(0x7a, 0x7a, 0x7a);
const QColor HoverInk(0x1f, 0x6f, 0xe5);
const QColor HoverPlate(0xdd, 0xe9, 0xfb);
const QColor MenuInk(0x50, 0x50, 0x50);

QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QPen linePen(const QColor& colour, double width = 1.6)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// --- colour swatches -------------------------------------------------------

void textColourSwatch(QPainter& p, const QColor& colour)
{
    const QRectF r(1.5, 1.5, 13, 13);
    QLinearGradient fill(0, r.top(), 0, r.bottom());
    fill.setColorAt(0, mix(colour, Qt::white, 0.22));
    fill.setColorAt(1, colour);
    p.setPen(QPen(mix(colour, Qt::black, 0.38), 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, 3, 3);
    // A thin gloss line keeps dark swatches from looking like holes.
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.drawLine(QPointF(4, 3), QPointF(12, 3));
}

void colourWheel(QPainter& p)
{
    const QPointF c(8, 8);
    QConicalGradient hues(c, 90);
    const QColor stops[] = {Qt::red, Qt::magenta, Qt::blue, Qt::cyan, Qt::green, Qt::yellow, Qt::red};
    for (int i = 0; i < 7; ++i)
        hues.setColorAt(i / 6.0, stops[i]);
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawEllipse(c, 6.5, 6.5);
    QRadialGradient centre(c, 6.5);
    centre.setColorAt(0, QColor(255, 255, 255, 235));
    centre.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(centre);
    p.drawEllipse(c, 6.5, 6.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 1));
    p.drawEllipse(c, 6.5, 6.5);
}

void highlighter(QPainter& p)
{
    // The stroke it leaves.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xde, 0x3b));
    p.drawRoundedRect(QRectF(1.5, 11, 13, 3.5), 1, 1);
    // The marker, tilted as if in use.
    p.save();
    p.translate(9.2, 6.2);
    p.rotate(45);
    p.setPen(QPen(QColor(0x5a, 0x5a, 0x5a), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawRoundedRect(QRectF(-2.2, -6, 4.4, 8), 1, 1);
    p.setBrush(QColor(0xff, 0xc8, 0x00));
    QPainterPath tip;
    tip.moveTo(-2.2, 2);
    tip.lineTo(2.2, 2);
    tip.lineTo(1, 5);
    tip.lineTo(-1, 5);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void backgroundSwatch(QPainter& p, const QColor& colour)
{
    // A page in the background colour with a few lines of text on it.
    const QRectF r(1.5, 1.5, 13, 13);
    p.setPen(QPen(QColor(0x86, 0x86, 0x86), 1));
    p.setBrush(colour);
    p.drawRoundedRect(r, 2, 2);
    const bool dark = colour.lightnessF() < 0.45;
    p.setPen(QPen(dark ? QColor(0xd8, 0xd8, 0xd8) : QColor(0x70, 0x70, 0x70, 150), 1, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(4, 5.5), QPointF(12, 5.5));
    p.drawLine(QPointF(4, 8.5), QPointF(10.5, 8.5));
    p.drawLine(QPointF(4, 11.5), QPointF(12, 11.5));
}

// --- tool icons (26 x 26) -------------------------------------------------

void plate(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(HoverPlate);
    p.drawRoundedRect(QRectF(1, 1, 24, 24), 5, 5);
}

void rulerIcon(QPainter& p, const QColor& ink)
{
    p.setPen(linePen(ink));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 8.5, 19, 9), 1.5, 1.5);
    p.setPen(linePen(ink, 1.2));
    for (int i = 0; i < 7; ++i) {
        const double x = 6 + i * 2.33;
        p.drawLine(QPointF(x, 8.5), QPointF(x, i % 3 == 0 ? 13 : 11));
    }
}

void subBarIcon(QPainter& p, const QColor& ink)
{
    p.setPen(linePen(ink));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(3.5, 4.5, 19, 17), 2, 2);
    // The bar of formatting controls across the top of the text.
    QColor band = ink;
    band.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(4.3, 5.3, 17.4, 4.7));
    p.setBrush(ink);
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(6 + i * 3.6, 6.4, 2.4, 2.4));
    QPainterPath arrow;
    arrow.moveTo(17.5, 6.9);
    arrow.lineTo(20.5, 6.9);
    arrow.lineTo(19, 8.5);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.setPen(linePen(ink, 1.3));
    p.drawLine(QPointF(6.5, 13.5), QPointF(19.5, 13.5));
    p.drawLine(QPointF(6.5, 17), QPointF(16, 17));
}

void automaticIcon(QPainter& p, const QColor& ink)
{
    // A check over a wavy underline: text corrected as it is typed.
    p.setPen(linePen(ink, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath check;
    check.moveTo(6.5, 10);
    check.lineTo(10.5, 14);
    check.lineTo(19.5, 4.5);
    p.drawPath(check);
    QPainterPath wave;
    wave.moveTo(4, 19);
    for (double x = 4; x <= 22.01; x += 0.5)
        wave.lineTo(x, 19 + 1.6 * std::sin((x - 4) * M_PI / 3));
    p.setPen(linePen(ink, 1.4));
    p.drawPath(wave);
}

void quoteMark(QPainter& p, const QPointF& at, bool opening)
{
    // A filled dot with a curled tail; the closing mark is the opening one turned round.
    p.save();
    p.translate(at);
    if (!opening)
        p.rotate(180);
    QPainterPath mark;
    mark.addEllipse(QPointF(0, 1.6), 1.9, 1.9);
    QPainterPath tail;
    tail.moveTo(-1.9, 1.4);
    tail.cubicTo(-1.9, -1.6, -0.4, -3.2, 1.6, -3.8);
    tail.lineTo(1.9, -3.0);
    tail.cubicTo(0.6, -2.3, -0.2, -1.0, 0.2, 0.0);
    tail.closeSubpath();
    p.drawPath(mark.united(tail));
    p.restore();
}

void smartIcon(QPainter& p, const QColor& ink)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    quoteMark(p, QPointF(6.5, 9.5), true);
    quoteMark(p, QPointF(11, 9.5), true);
    quoteMark(p, QPointF(15, 9.5), false);
    quoteMark(p, QPointF(19.5, 9.5), false);
    p.setPen(linePen(ink, 1.4));
    p.drawLine(QPointF(5, 18.5), QPointF(21, 18.5));
}

void textBackColourIcon(QPainter& p, const QColor& ink, bool hover)
{
    // A paint bucket pouring a drop: the colour behind the text.
    p.save();
    p.translate(11.5, 13.5);
    p.rotate(-35);
    p.setPen(linePen(ink));
    p.setBrush(hover ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    QPainterPath bucket;
    bucket.moveTo(-5.5, -4);
    bucket.lineTo(5.5, -4);
    bucket.lineTo(4.5, 6);
    bucket.lineTo(-4.5, 6);
    bucket.closeSubpath();
    p.drawPath(bucket);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(-4, -9.5, 8, 9), 0, 180 * 16);
    p.restore();
    QPainterPath drop;
    drop.moveTo(20.5, 13);
    drop.cubicTo(21.8, 15.5, 23, 17, 23, 18.5);
    drop.arcTo(QRectF(18, 16, 5, 5), 0, -180);
    drop.cubicTo(18, 17, 19.2, 15.5, 20.5, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(hover ? QColor(0xf2, 0x9b, 0x1d) : ink);
    p.drawPath(drop);
}

void transparentIcon(QPainter& p, const QColor& ink)
{
    // A chequered sheet seen through a half-clear one.
    const QRectF back(3.5, 3.5, 12, 12);
    QColor cell = ink;
    cell.setAlpha(85);
    p.setPen(Qt::NoPen);
    p.setBrush(cell);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if ((row + col) % 2 == 0)
                p.drawRect(QRectF(back.left() + col * 3, back.top() + row * 3, 3, 3));
    p.setPen(linePen(ink, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(back);
    QColor veil(255, 255, 255, 150);
    p.setBrush(veil);
    p.setPen(linePen(ink));
    p.drawRoundedRect(QRectF(9.5, 9.5, 13, 13), 2, 2);
}

void magnifier(QPainter& p, const QPointF& centre, double radius, const QPointF& handleEnd,
               const QColor& ink, double width)
{
    p.setPen(linePen(ink, width));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(centre, radius, radius);
    const double d = radius / std::sqrt(2.0);
    p.setPen(linePen(ink, width * 1.6));
    p.drawLine(QPointF(centre.x() + d + width * 0.4, centre.y() + d + width * 0.4), handleEnd);
}

void zoomIcon(QPainter& p, const QColor& ink)
{
    magnifier(p, QPointF(11, 11), 6, QPointF(21, 21), ink, 1.7);
}

void tableIcon(QPainter& p, const QColor& ink)
{
    const QRectF r(3.5, 5.5, 19, 15);
    QColor head = ink;
    head.setAlpha(70);
    p.setPen(Qt::NoPen);
    p.setBrush(head);
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 5));
    p.setPen(linePen(ink, 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(r.left(), r.top() + 5), QPointF(r.right(), r.top() + 5));
    p.drawLine(QPointF(r.left(), r.top() + 10), QPointF(r.right(), r.top() + 10));
    p.drawLine(QPointF(r.left() + 6.33, r.top()), QPointF(r.left() + 6.33, r.bottom()));
    p.drawLine(QPointF(r.left() + 12.67, r.top()), QPointF(r.left() + 12.67, r.bottom()));
    p.setPen(linePen(ink));
    p.drawRoundedRect(r, 1.5, 1.5);
}

void linkIcon(QPainter& p, const QColor& ink)
{
    p.setPen(linePen(ink, 1.9));
    p.setBrush(Qt::NoBrush);
    for (const QPointF centre : {QPointF(9.3, 16.7), QPointF(16.7, 9.3)}) {
        p.save();
        p.translate(centre);
        p.rotate(-45);
        p.drawRoundedRect(QRectF(-6, -3, 12, 6), 3, 3);
        p.restore();
    }
}

void bookIcon(QPainter& p, const QColor& ink)
{
    p.setPen(linePen(ink));
    p.setBrush(QColor(255, 255, 255, 170));
    for (int side : {-1, 1}) {
        QPainterPath page;
        page.moveTo(13, 8);
        page.cubicTo(13 + side * 3, 6, 13 + side * 6.5, 6, 13 + side * 9.5, 7);
        page.lineTo(13 + side * 9.5, 19.5);
        page.cubicTo(13 + side * 6.5, 18.5, 13 + side * 3, 18.5, 13, 20.5);
        page.closeSubpath();
        p.drawPath(page);
    }
    p.setPen(linePen(ink, 1.1));
    for (int side : {-1, 1})
        for (double y : {11.0, 14.0})
            p.drawLine(QPointF(13 + side * 3, y - 0.6), QPointF(13 + side * 7.2, y - 1.0));
}

using IconDrawer = void (*)(QPainter&, const QColor&);

void toolIcon(QPainter& p, IconDrawer draw, bool hover)
{
    if (hover)
        plate(p);
    draw(p, hover ? HoverInk : RestInk);
}

// --- menu pictures (16 x 16) ----------------------------------------------

enum class ZoomSign { Equal, Plus, Minus };

void zoomMenuIcon(QPainter& p, ZoomSign sign)
{
    magnifier(p, QPointF(6.8, 6.8), 4.9, QPointF(14.3, 14.3), MenuInk, 1.3);
    p.setPen(QPen(HoverInk, 1.4, Qt::SolidLine, Qt::FlatCap));
    switch (sign) {
    case ZoomSign::Equal:
        p.drawLine(QPointF(4.6, 5.7), QPointF(9, 5.7));
        p.drawLine(QPointF(4.6, 7.9), QPointF(9, 7.9));
        break;
    case ZoomSign::Plus:
        p.drawLine(QPointF(4.4, 6.8), QPointF(9.2, 6.8));
        p.drawLine(QPointF(6.8, 4.4), QPointF(6.8, 9.2));
        break;
    case ZoomSign::Minus:
        p.drawLine(QPointF(4.4, 6.8), QPointF(9.2, 6.8));
        break;
    }
}

void clipboard(QPainter& p, const QRectF& board, double unit)
{
    p.setPen(QPen(QColor(0x8a, 0x5f, 0x2a), unit * 0.8));
    p.setBrush(QColor(0xc9, 0x96, 0x58));
    p.drawRoundedRect(board, unit * 1.2, unit * 1.2);
    const QRectF paper = board.adjusted(unit * 1.4, unit * 2.2, -unit * 1.4, -unit * 1.2);
    p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), unit * 0.5));
    p.setBrush(Qt::white);
    p.drawRect(paper);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), unit * 0.6, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 3; ++i) {
        const double y = paper.top() + unit * (2.0 + i * 1.8);
        if (y < paper.bottom() - unit * 0.8)
            p.drawLine(QPointF(paper.left() + unit, y), QPointF(paper.right() - unit * (i == 2 ? 2.0 : 1.0), y));
    }
    const QRectF clamp(board.center().x() - unit * 2.2, board.top() - unit * 1.0, unit * 4.4, unit * 2.6);
    QLinearGradient metal(0, clamp.top(), 0, clamp.bottom());
    metal.setColorAt(0, QColor(0xe4, 0xe4, 0xe4));
    metal.setColorAt(1, QColor(0x9c, 0x9c, 0x9c));
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), unit * 0.6));
    p.setBrush(metal);
    p.drawRoundedRect(clamp, unit * 0.8, unit * 0.8);
}

void clipIcon(QPainter& p)
{
    clipboard(p, QRectF(2.5, 2.5, 11, 12.5), 1.0);
}

void copyClipIcon(QPainter& p)
{
    clipboard(p, QRectF(3.5, 4, 15, 19), 1.4);
    // A round badge with an arrow into the board: copy to the clipboard.
    const QPointF c(19, 19);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(HoverInk);
    p.drawEllipse(c, 5.5, 5.5);
    p.setPen(linePen(Qt::white, 1.6));
    p.drawLine(QPointF(c.x() + 2.4, c.y() - 2.4), QPointF(c.x() - 2, c.y() + 2));
    p.drawLine(QPointF(c.x() - 2, c.y() + 2), QPointF(c.x() - 2, c.y() - 0.6));
    p.drawLine(QPointF(c.x() - 2, c.y() + 2), QPointF(c.x() + 0.6, c.y() + 2));
}

// --- window strips ---------------------------------------------------------

void verticalStrip(QPainter& p, const QSizeF& size, const QColor& top, const QColor& bottom,
                   const QColor& topLine, const QColor& bottomLine)
{
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(QRectF(QPointF(0, 0), size), g);
    p.setPen(QPen(topLine, 0.5));
    if (topLine.alpha())
        p.drawLine(QPointF(0, 0.25), QPointF(size.width(), 0.25));
    p.setPen(QPen(bottomLine, 0.5));
    if (bottomLine.alpha())
        p.drawLine(QPointF(0, size.height() - 0.25), QPointF(size.width(), size.height() - 0.25));
}

void footer(QPainter& p, const QSizeF& size)
{
    verticalStrip(p, size, QColor(0xf3, 0xf3, 0xf3), QColor(0xdc, 0xdc, 0xdc),
                  QColor(0xc4, 0xc4, 0xc4), Qt::transparent);
}

void leftSide(QPainter& p, const QSizeF& size)
{
    QLinearGradient g(0, 0, size.width(), 0);
    g.setColorAt(0, QColor(0xdc, 0xdc, 0xdc));
    g.setColorAt(1, QColor(0xf1, 0xf1, 0xf1));
    p.fillRect(QRectF(QPointF(0, 0), size), g);
    p.setPen(QPen(QColor(0xc4, 0xc4, 0xc4), 0.5));
    p.drawLine(QPointF(size.width() - 0.25, 0), QPointF(size.width() - 0.25, size.height()));
}

void edge(QPainter& p, const QSizeF& size)
{
    footer(p, size);
    // A resize grip in the corner.
    for (double d : {4.5, 8.0, 11.5}) {
        p.setPen(QPen(QColor(255, 255, 255, 200), 1));
        p.drawLine(QPointF(size.width() - d + 0.7, size.height() - 1.3), QPointF(size.width() - 1.3, size.height() - d + 0.7));
        p.setPen(QPen(QColor(0x96, 0x96, 0x96), 1));
        p.drawLine(QPointF(size.width() - d, size.height() - 1.5), QPointF(size.width() - 1.5, size.height() - d));
    }
}

PictureBook::Entry entry(const QString& name, QSizeF size, std::function<void(QPainter&)> draw)
{
    return PictureBook::Entry{name, size, std::move(draw)};
}

} // namespace

QList<PictureBook::Entry> PictureBook::entries()
{
    const QSizeF menu(16, 16);
    const QSizeF tool(26, 26);
    QList<Entry> list;

    // Text colours, in the colour menu's order and exactly its colours.
    const struct { const char* name; QRgb rgb; } textColours[] = {
        {" Black.png", 0x000000}, {" Red.png", 0xFF0000}, {" Green.png", 0x00FF00},
        {" Blue.png", 0x0000FF}, {" Cyan.png", 0x00FFFF}, {" Magenta.png", 0xFF00FF},
        {" Yellow.png", 0xFFFF00}, {"lightblue.png", 0x0080FF}, {" Purple.png", 0x8000FF},
        {"Brown.png", 0x996633}, {"Orange.png", 0xFF7F00}, {" Gray.png", 0x333333},
        {" LightGray.png", 0x666666},
    };
    for (const auto& c : textColours) {
        const QColor colour(c.rgb);
        list << entry(QString::fromLatin1(c.name), menu, [colour](QPainter& p) { textColourSwatch(p, colour); });
    }
    list << entry(QStringLiteral("Other.png"), menu, colourWheel);
    list << entry(QStringLiteral("Back.png"), menu, highlighter);

    // Editor background colours.
    const struct { const char* name; QRgb rgb; } backColours[] = {
        {"WhiteB.png", 0xFFFFFF}, {"LightGrayB.png", 0xF0F0F0}, {"GrayB.png", 0xE0E0E0},
        {"YellowB.png", 0xFFDDAA}, {"GreenB.png", 0xCCFFCC}, {"BlueB.png", 0xCCFFFF},
        {"RedB.png", 0xFFCCCC}, {"BlackB.png", 0x333333},
    };
    for (const auto& c : backColours) {
        const QColor colour(c.rgb);
        list << entry(QString::fromLatin1(c.name), menu, [colour](QPainter& p) { backgroundSwatch(p, colour); });
    }

    // Window strips, at the sizes of the canvases that show them.
    list << entry(QStringLiteral("Futter.png"), QSizeF(985, 15), [](QPainter& p) { footer(p, QSizeF(985, 15)); });
    list << entry(QStringLiteral("LeftSide.png"), QSizeF(15, 821), [](QPainter& p) { leftSide(p, QSizeF(15, 821)); });
    list << entry(QStringLiteral("Edge"), QSizeF(15, 15), [](QPainter& p) { edge(p, QSizeF(15, 15)); });
    // Ruler shown: a firmer strip; ruler hidden: a barely visible one.
    list << entry(QStringLiteral("RoolerSize"), QSizeF(1000, 7), [](QPainter& p) {
        verticalStrip(p, QSizeF(1000, 7), QColor(0xea, 0xea, 0xea), QColor(0xd5, 0xd5, 0xd5),
                      Qt::transparent, QColor(0xb8, 0xb8, 0xb8));
    });
    list << entry(QStringLiteral("RoolerSize2"), QSizeF(1000, 7), [](QPainter& p) {
        verticalStrip(p, QSizeF(1000, 7), QColor(0xf7, 0xf7, 0xf7), QColor(0xed, 0xed, 0xed),
                      Qt::transparent, QColor(0xd6, 0xd6, 0xd6));
    });

    // Tool icons: "...B" at rest, the plain name under the pointer.
    const struct { const char* name; IconDrawer draw; } tools[] = {
        {"Ruller", rulerIcon}, {"SubBar", subBarIcon}, {"Autom", automaticIcon},
        {"Smert", smartIcon}, {"TextBackColor", nullptr}, {"TranspearentIcon", transparentIcon},
        {"Zoom", zoomIcon}, {"Table", tableIcon}, {"Link", linkIcon}, {"Book", bookIcon},
    };
    for (const auto& t : tools) {
        const QString name = QString::fromLatin1(t.name);
        for (bool hover : {false, true}) {
            const QString file = hover ? name : name + QLatin1Char('B');
            if (t.draw) {
                const IconDrawer draw = t.draw;
                list << entry(file, tool, [draw, hover](QPainter& p) { toolIcon(p, draw, hover); });
            } else {
                list << entry(file, tool, [hover](QPainter& p) {
                    if (hover)
                        plate(p);
                    textBackColourIcon(p, hover ? HoverInk : RestInk, hover);
                });
            }
        }
    }

    // Zoom pop-up menu: "実際のサイズ", "文字を拡大", "文字を縮小".
    list << entry(QStringLiteral("ZoomN"), menu, [](QPainter& p) { zoomMenuIcon(p, ZoomSign::Equal); });
    list << entry(QStringLiteral("ZoomOut"), menu, [](QPainter& p) { zoomMenuIcon(p, ZoomSign::Plus); });
    list << entry(QStringLiteral("ZoomIn"), menu, [](QPainter& p) { zoomMenuIcon(p, ZoomSign::Minus); });

    list << entry(QStringLiteral("Clip"), menu, clipIcon);
    list << entry(QStringLiteral("CopyClip"), tool, copyClipIcon);
    return list;
}

QImage PictureBook::render(const Entry& entry)
{
    QImage image((entry.size * Scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // 144 dpi marks a double-density drawing for the program's picture loader.
    const int dotsPerMeter = qRound(144 / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Scale, Scale);
    entry.draw(p);
    p.end();
    return image;
}
