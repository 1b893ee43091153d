#pragma once
// Writing a document window's text to a file in each format. Every writer replaces the target
// only once the new file is completely written; on failure the old file is intact and *error
// says why in Japanese.
#include <QByteArray>
#include <QString>

class MainTextArea;

QByteArray RTFValue(MainTextArea* area);
bool SaveTXT(MainTextArea* area, const QString& path, QString* error = nullptr);
bool SaveRTF(MainTextArea* area, const QString& path, QString* error = nullptr);
bool SaveRTFD(MainTextArea* area, const QString& path, QString* error = nullptr);
bool SaveHTML(MainTextArea* area, const QString& path, QString* error = nullptr);
bool SavePDFG(MainTextArea* area, const QString& path, QString* error = nullptr);
bool ExportTextAreaAsPDF(MainTextArea* area, const QString& path, QString* error = nullptr);

// Writes bytes to path through a temporary file in the same folder, renamed into place.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);
