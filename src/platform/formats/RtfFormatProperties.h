#pragma once
// Custom QTextFormat properties that keep what RTF says and Qt cannot show,
// so that reading and writing back loses nothing. Values are small and plain
// (int, bool, QString, QByteArray) so formats compare equal after a round trip.

#include <QTextFormat>

namespace RtfProperty {
enum : int {
    Base = QTextFormat::UserProperty + 0x5200,
    // Character
    Shadow = Base + 1,            // bool: \shad
    Emboss = Base + 2,            // bool: \embo
    Engrave = Base + 3,           // bool: \impr
    Hidden = Base + 4,            // bool: \v
    DoubleStrike = Base + 5,      // bool: \striked1
    UnderlineKind = Base + 6,     // QString: the RTF underline word when Qt's style differs ("uldb", "ulth", "ulw"...)
    RaiseHalfPoints = Base + 7,   // int: \upN (positive) or \dnN (negative)
    Outline = Base + 8,           // bool: \outl
    FieldInstruction = Base + 9,  // QString: the instruction of a field other than HYPERLINK
    Highlight = Base + 10,        // bool: background came from \highlight (not \cb)
    // Paragraph
    KeepWithNext = Base + 20,     // bool: \keepn
    Distributed = Base + 21,      // bool: \qd
    StyleName = Base + 22,        // QString: name of the paragraph style (\sN)
    // List
    ListStart = Base + 30,        // int: \levelstartat / \pnstart when not 1
    // A list paragraph's own \li and \fi (twips). Qt indents list items by the list's
    // indent itself, so the block's margins hold what is left of \li after that.
    ListLeftIndent = Base + 31,   // int
    ListFirstIndent = Base + 32,  // int
    // Pictures Qt cannot show (WMF, EMF, PICT, DIB): kept to be written back
    PictureKind = Base + 40,      // QString: "emfblip", "wmetafile8", "macpict", "dibitmap0"...
    PictureData = Base + 41,      // QByteArray: the picture's bytes
    PictureWidth = Base + 42,     // int: \picw
    PictureHeight = Base + 43,    // int: \pich
    // Table cells
    TableLeft = Base + 50,         // int: \trleft of the first row, twips
};
}
