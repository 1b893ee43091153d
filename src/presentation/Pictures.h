#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

// One accessor per picture of the Resources folder, named after the picture.
// A picture is read on first use and then shared by every window and menu for
// the rest of the run; an accessor answers a null pixmap while its file cannot
// be read, and tries again on the next call.
namespace Pictures {

// Text colours (colour menu).
QPixmap Black();
QPixmap Red();
QPixmap Green();
QPixmap Blue();
QPixmap Cyan();
QPixmap Magenta();
QPixmap Yellow();
QPixmap lightblue();
QPixmap Purple();
QPixmap Brown();
QPixmap Orange();
QPixmap Gray();
QPixmap LightGray();
QPixmap Other();
QPixmap Back();

// Editor background colours.
QPixmap WhiteB();
QPixmap LightGrayB();
QPixmap GrayB();
QPixmap YellowB();
QPixmap GreenB();
QPixmap BlueB();
QPixmap RedB();
QPixmap BlackB();

// Window strips.
QPixmap Futter();
QPixmap LeftSide();
QPixmap Edge();
QPixmap RoolerSize();
QPixmap RoolerSize2();

// Tool icons: "...B" at rest, the other under the pointer.
QPixmap RullerB();
QPixmap Ruller();
QPixmap SubBarB();
QPixmap SubBar();
QPixmap AutomB();
QPixmap Autom();
QPixmap SmertB();
QPixmap Smert();
QPixmap TextBackColorB();
QPixmap TextBackColor();
QPixmap TranspearentIconB();
QPixmap TranspearentIcon();
QPixmap ZoomB();
QPixmap Zoom();
QPixmap TableB();
QPixmap Table();
QPixmap LinkB();
QPixmap Link();
QPixmap BookB();
QPixmap Book();

// Zoom pop-up menu, clipboard history, translation window.
QPixmap ZoomN();
QPixmap ZoomOut();
QPixmap ZoomIn();
QPixmap Clip();
QPixmap CopyClip();

// The picture stored in the Resources folder under exactly this name, cached.
QPixmap picture(const QString& resourceName);

// Reads one picture file; a null pixmap means it could not be read.
using Reader = std::function<QPixmap(const QString& filePath)>;

// The reader used for files not yet cached (an empty one restores the
// default). Tests use it to see how often a file is read.
void setReader(Reader reader);

// The default reader: decodes the file by its content. A file stored at 144
// dpi is a double-density drawing and is shown at half its pixel size.
QPixmap readFile(const QString& filePath);

// Forgets every cached picture.
void clearCache();

} // namespace Pictures
