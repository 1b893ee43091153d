#pragma once
// Loading a file into a text view: RTF, RTFD packages, and text files.
#include <QString>

class TextView;

// Replaces the view's text with the file's content. On failure the view is left empty and
// *error says why.
bool ReadRTFDFromFile(TextView* view, const QString& path, QString* error = nullptr);
