#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes a document as one standalone HTML5 file in UTF-8: formatting as CSS
// classes in the head, lists as lists, tables as tables, pictures embedded as
// data: URIs, links as links. The markup is also well-formed XML, so other
// tools (and the tests) can read it without an HTML parser.
class HtmlWriter
{
public:
    static QByteArray write(const QTextDocument* doc, const QString& title = QString());

    // The link target as it may appear in an href, or an empty string when it
    // must not become a link: only http, https, mailto, file and relative
    // targets pass, so "javascript:" and the like never turn into live code.
    static QString safeHref(const QString& href);
};
