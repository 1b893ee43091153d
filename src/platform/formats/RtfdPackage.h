#pragma once
// RTFD packages: a folder "name.rtfd/" holding TXT.rtf and the attachments it
// names. Attachments are confined to the package (see RtfAttachmentPath); a
// write goes to a temporary sibling folder that replaces the old package only
// when complete.

#include <QString>

class QTextDocument;

class RtfdPackage
{
public:
    static bool read(const QString &packagePath, QTextDocument *doc, QString *error = nullptr);
    static bool write(const QString &packagePath, const QTextDocument *doc, QString *error = nullptr); // temp sibling + rename, atomic
    // True when the path is a folder holding TXT.rtf (or names a .rtfd).
    static bool isPackage(const QString &path);
};
