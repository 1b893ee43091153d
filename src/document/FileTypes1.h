#pragma once
// The file types every open and save dialog offers, created once at start-up.
#include <QList>
#include <QString>
#include <QStringList>

struct FileType {
    QString member;          // RTFD, Text, Pdf …
    QString name;            // "application/rtfd" …: the identifier dialog filters use
    QStringList extensions;  // ".rtfd" …
    QString typeCode;
    QString mimeType;
    QString typeIdentifier;
    QString conformsTo;

    // The dialog's filter text, e.g. "RTFD (*.rtfd)".
    QString nameFilter() const;
    // The first extension, used when a chosen name has none of its own.
    QString preferredExtension() const { return extensions.isEmpty() ? QString() : extensions.first(); }
};

class FileTypes1 {
public:
    static void Initialize();

    static const FileType& RTFD();
    static const FileType& Text();
    static const FileType& Pdf();
    static const FileType& Rtf();
    static const FileType& Mp3();
    static const FileType& Jpeg();
    static const FileType& Png();
    static const FileType& Any();
    static const FileType& Mpeg();
    static const FileType& Quicktime();
    static const FileType& Html();
    static const FileType& Josn();
    static const FileType& Xml();

    // Every member, in creation order.
    static const QList<FileType>& members();
    // The member names joined with ";": the filter that offers every type.
    static QString All();
    // Qt dialog filters for a list of members, in the given order.
    static QStringList nameFilters(const QList<const FileType*>& types);
    // Filters for every member, in creation order.
    static QStringList allNameFilters();
    // The member whose dialog filter text this is, or nullptr.
    static const FileType* fromNameFilter(const QString& filter);
};
