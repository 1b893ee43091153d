#pragma once
// Reading and writing the preferences file into and out of the settings globals.
#include <QString>

class PreferencesFile {
public:
    // ~/.local/share/Inkwrite/Inkwrite2.json
    static QString defaultPath();

    struct LoadResult {
        bool fileFound = false;
        bool damaged = false;      // unreadable, not JSON, or a member missing or mistyped
        QString problem;           // what was wrong, for the message
        QString keptCopy;          // where the damaged file was copied to, if it was
    };
    // Applies every member that reads well; the rest keep their current values.
    // A damaged file is copied beside itself as "<name>.bad" so quitting cannot lose it.
    static LoadResult load(const QString& path);

    // Compact JSON, members in the fixed order; written atomically.
    static bool save(const QString& path, QString* error = nullptr);
    static QByteArray serialize();
};
