#include "document/FileTypes1.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QList<FileType> build()
{
    auto t = [](const char* member, const char* name, const char* ext, const char* code, const char* mime,
                const char* uti, const char* conforms) {
        return FileType{QString::fromUtf8(member), QString::fromUtf8(name),
                        QString::fromUtf8(ext).split(u';', Qt::SkipEmptyParts), QString::fromUtf8(code),
                        QString::fromUtf8(mime), QString::fromUtf8(uti), QString::fromUtf8(conforms)};
    };
    return {
        t("RTFD", "application/rtfd", ".rtfd", "TEXT", "text/rtfd", "com.apple.rtfd", "public.text"),
        t("Text", "text/plain",
          ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt", "TEXT",
          "text/plain", "public.text", "public.content"),
        t("Pdf", "application/pdf", ".pdf", "PDF ", "application/pdf", "com.adobe.pdf", "public.composite-content"),
        t("Rtf", "application/rtf", ".rtf", "TEXT", "text/rtf", "com.apple.rtf", "public.text"),
        t("Mp3", "audio/mp3", ".mp3;.swa", "Mp3 ", "audio/mp3", "public.mp3", "public.audio"),
        t("Jpeg", "image/jpeg", ".jfif;.jpe;.jpeg;.jpg", "JPEG", "image/jpeg", "public.jpeg", "public.image"),
        t("Png", "image/png", ".png", "PNGf", "image/png", "public.png", "public.image"),
        t("Any", "special/any", ".*", "????", "", "public.data", ""),
        t("Mpeg", "video/mpeg", ".mpe;.mpeg;.mpg;.m1s;.m1v;.m1a;.m75;.m15;.mp2;.mpm;.mpv;.mpa", "MPEG",
          "video/mpeg", "public.mpeg", "public.movie"),
        t("Quicktime", "video/quicktime", ".moov;.mov;.qt;.mqv", "MooV", "video/quicktime",
          "com.apple.quicktime-movie", "public.movie"),
        t("Html", "text/html", ".html;.htm", "TEXT", "text/html", "public.text", "public.content"),
        t("Josn", "application/Josn", ".json", "TEXT", "application/json", "public.text", "public.content"),
        t("Xml", "application/xml", ".xml", "TEXT", "application/xml", "public.text", "public.content"),
    };
}

// What the dialogs call each type.
QString label(const FileType& t)
{
    static const QHash<QString, QString> labels{
        {u"RTFD"_s, u"RTFD 書類"_s}, {u"Text"_s, u"テキスト"_s}, {u"Pdf"_s, u"PDF"_s},
        {u"Rtf"_s, u"RTF 書類"_s}, {u"Mp3"_s, u"MP3 オーディオ"_s}, {u"Jpeg"_s, u"JPEG 画像"_s},
        {u"Png"_s, u"PNG 画像"_s}, {u"Any"_s, u"すべてのファイル"_s}, {u"Mpeg"_s, u"MPEG ビデオ"_s},
        {u"Quicktime"_s, u"QuickTime ムービー"_s}, {u"Html"_s, u"HTML"_s}, {u"Josn"_s, u"JSON"_s},
        {u"Xml"_s, u"XML"_s}};
    return labels.value(t.member, t.member);
}

}  // namespace

QString FileType::nameFilter() const
{
    QStringList globs;
    for (const QString& e : extensions)
        globs << (e == u".*"_s ? u"*"_s : u"*"_s + e);
    return label(*this) + u" ("_s + globs.join(u' ') + u")"_s;
}

const QList<FileType>& FileTypes1::members()
{
    static const QList<FileType> all = build();
    return all;
}

void FileTypes1::Initialize() { (void)members(); }

const FileType& FileTypes1::RTFD() { return members().at(0); }
const FileType& FileTypes1::Text() { return members().at(1); }
const FileType& FileTypes1::Pdf() { return members().at(2); }
const FileType& FileTypes1::Rtf() { return members().at(3); }
const FileType& FileTypes1::Mp3() { return members().at(4); }
const FileType& FileTypes1::Jpeg() { return members().at(5); }
const FileType& FileTypes1::Png() { return members().at(6); }
const FileType& FileTypes1::Any() { return members().at(7); }
const FileType& FileTypes1::Mpeg() { return members().at(8); }
const FileType& FileTypes1::Quicktime() { return members().at(9); }
const FileType& FileTypes1::Html() { return members().at(10); }
const FileType& FileTypes1::Josn() { return members().at(11); }
const FileType& FileTypes1::Xml() { return members().at(12); }

QString FileTypes1::All()
{
    QStringList names;
    for (const FileType& t : members())
        names << t.name;
    return names.join(u';');
}

QStringList FileTypes1::nameFilters(const QList<const FileType*>& types)
{
    QStringList out;
    for (const FileType* t : types)
        out << t->nameFilter();
    return out;
}

QStringList FileTypes1::allNameFilters()
{
    // "Any" matches every file, so the combined filter comes first and shows everything.
    QStringList out{u"すべての書類 (*)"_s};
    for (const FileType& t : members())
        out << t.nameFilter();
    return out;
}

const FileType* FileTypes1::fromNameFilter(const QString& filter)
{
    for (const FileType& t : members())
        if (t.nameFilter() == filter)
            return &t;
    return nullptr;
}
