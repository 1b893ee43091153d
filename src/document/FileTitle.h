#pragma once
#include <QString>

// A file's name up to its first "." (the whole name when it has none): the title of its
// window and of its recent-files entry. ".profile" has the empty title.
QString FileTitle(const QString& path);
