#include "presentation/Pictures.h"

#include "platform/desktop/ResourceFolder.h"

#include <QHash>
#include <QImage>
#include <QImageReader>

namespace Pictures {

namespace {

QHash<QString, QPixmap>& cache()
{
    static QHash<QString, QPixmap> pictures;
    return pictures;
}

Reader& currentReader()
{
    static Reader reader;
    return reader;
}

} // namespace

QPixmap readFile(const QString& filePath)
{
    QImageReader reader(filePath);
    // Some names have no extension: the content says what the file is.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        return QPixmap();
    const double dpi = image.dotsPerMeterX() * 0.0254;
    QPixmap pixmap = QPixmap::fromImage(image);
    if (dpi > 140.0 && dpi < 148.0)
        pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

QPixmap picture(const QString& resourceName)
{
    auto& pictures = cache();
    const auto found = pictures.constFind(resourceName);
    if (found != pictures.constEnd())
        return found.value();

    const QString path = ResourceFolder::filePath(resourceName);
    const QPixmap loaded = currentReader() ? currentReader()(path) : readFile(path);
    // A failed read is not remembered, so a file that appears later is found.
    if (!loaded.isNull())
        pictures.insert(resourceName, loaded);
    return loaded;
}

void setReader(Reader reader)
{
    currentReader() = std::move(reader);
}

void clearCache()
{
    cache().clear();
}

QPixmap Black() { return picture(QStringLiteral(" Black.png")); }
QPixmap Red() { return picture(QStringLiteral(" Red.png")); }
QPixmap Green() { return picture(QStringLiteral(" Green.png")); }
QPixmap Blue() { return picture(QStringLiteral(" Blue.png")); }
QPixmap Cyan() { return picture(QStringLiteral(" Cyan.png")); }
QPixmap Magenta() { return picture(QStringLiteral(" Magenta.png")); }
QPixmap Yellow() { return picture(QStringLiteral(" Yellow.png")); }
QPixmap lightblue() { return picture(QStringLiteral("lightblue.png")); }
QPixmap Purple() { return picture(QStringLiteral(" Purple.png")); }
QPixmap Brown() { return picture(QStringLiteral("Brown.png")); }
QPixmap Orange() { return picture(QStringLiteral("Orange.png")); }
QPixmap Gray() { return picture(QStringLiteral(" Gray.png")); }
QPixmap LightGray() { return picture(QStringLiteral(" LightGray.png")); }
QPixmap Other() { return picture(QStringLiteral("Other.png")); }
QPixmap Back() { return picture(QStringLiteral("Back.png")); }

QPixmap WhiteB() { return picture(QStringLiteral("WhiteB.png")); }
QPixmap LightGrayB() { return picture(QStringLiteral("LightGrayB.png")); }
QPixmap GrayB() { return picture(QStringLiteral("GrayB.png")); }
QPixmap YellowB() { return picture(QStringLiteral("YellowB.png")); }
QPixmap GreenB() { return picture(QStringLiteral("GreenB.png")); }
QPixmap BlueB() { return picture(QStringLiteral("BlueB.png")); }
QPixmap RedB() { return picture(QStringLiteral("RedB.png")); }
QPixmap BlackB() { return picture(QStringLiteral("BlackB.png")); }

QPixmap Futter() { return picture(QStringLiteral("Futter.png")); }
QPixmap LeftSide() { return picture(QStringLiteral("LeftSide.png")); }
QPixmap Edge() { return picture(QStringLiteral("Edge")); }
QPixmap RoolerSize() { return picture(QStringLiteral("RoolerSize")); }
QPixmap RoolerSize2() { return picture(QStringLiteral("RoolerSize2")); }

QPixmap RullerB() { return picture(QStringLiteral("RullerB")); }
QPixmap Ruller() { return picture(QStringLiteral("Ruller")); }
QPixmap SubBarB() { return picture(QStringLiteral("SubBarB")); }
QPixmap SubBar() { return picture(QStringLiteral("SubBar")); }
QPixmap AutomB() { return picture(QStringLiteral("AutomB")); }
QPixmap Autom() { return picture(QStringLiteral("Autom")); }
QPixmap SmertB() { return picture(QStringLiteral("SmertB")); }
QPixmap Smert() { return picture(QStringLiteral("Smert")); }
QPixmap TextBackColorB() { return picture(QStringLiteral("TextBackColorB")); }
QPixmap TextBackColor() { return picture(QStringLiteral("TextBackColor")); }
QPixmap TranspearentIconB() { return picture(QStringLiteral("TranspearentIconB")); }
QPixmap TranspearentIcon() { return picture(QStringLiteral("TranspearentIcon")); }
QPixmap ZoomB() { return picture(QStringLiteral("ZoomB")); }
QPixmap Zoom() { return picture(QStringLiteral("Zoom")); }
QPixmap TableB() { return picture(QStringLiteral("TableB")); }
QPixmap Table() { return picture(QStringLiteral("Table")); }
QPixmap LinkB() { return picture(QStringLiteral("LinkB")); }
QPixmap Link() { return picture(QStringLiteral("Link")); }
QPixmap BookB() { return picture(QStringLiteral("BookB")); }
QPixmap Book() { return picture(QStringLiteral("Book")); }

QPixmap ZoomN() { return picture(QStringLiteral("ZoomN")); }
QPixmap ZoomOut() { return picture(QStringLiteral("ZoomOut")); }
QPixmap ZoomIn() { return picture(QStringLiteral("ZoomIn")); }
QPixmap Clip() { return picture(QStringLiteral("Clip")); }
QPixmap CopyClip() { return picture(QStringLiteral("CopyClip")); }

} // namespace Pictures
