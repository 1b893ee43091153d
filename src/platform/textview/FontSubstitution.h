#pragma once
// Font names that documents and settings carry from other systems (e.g. "ヒラギノ明朝 ProN")
// are kept as they are and drawn with an installed equivalent.
class FontSubstitution {
public:
    static void install();
};
