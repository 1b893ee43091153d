#pragma once
// Confines the attachment names of an RTFD package to the package folder:
// absolute paths, ".." and symbolic links that lead outside are refused.

#include <QString>

class RtfAttachmentPath
{
public:
    // The file inside packageDir that 'name' refers to, or an empty string
    // (with the reason in *why) when the name is refused or missing.
    static QString resolve(const QString &packageDir, const QString &name, QString *why = nullptr);
    // True for a plain file name we are willing to write into a package.
    static bool isSafeFileName(const QString &name);
};
