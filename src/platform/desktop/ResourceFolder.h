#pragma once

#include <QString>

// The folder that holds the pictures, help pages and other files shipped with
// the program: <folder of the executable>/../Resources, the same in the build
// tree (build/bin beside build/Resources) and in an installed tree.
class ResourceFolder
{
public:
    // Absolute, cleaned path of the folder (it need not exist).
    static QString path();

    // The file `name` inside the folder. The name is taken exactly as given:
    // some resource names begin with a space, which belongs to the name.
    static QString filePath(const QString& name);

    // Points the lookup somewhere else (tests, relocated installs); an empty
    // folder restores the default.
    static void setPath(const QString& folder);
};
