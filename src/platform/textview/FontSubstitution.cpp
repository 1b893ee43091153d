#include "platform/textview/FontSubstitution.h"

#include <QFont>
#include <QStringList>

void FontSubstitution::install()
{
    const QStringList serif{QStringLiteral("Noto Serif CJK JP"), QStringLiteral("IPAexMincho"),
                            QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif")};
    const QStringList sans{QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAexGothic"),
                           QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans")};
    const struct { const char* name; bool serif; } known[] = {
        {"ヒラギノ明朝 ProN", true}, {"ヒラギノ明朝 Pro", true}, {"Hiragino Mincho ProN", true},
        {"HiraMinProN-W3", true}, {"HiraMinProN-W6", true}, {"ＭＳ 明朝", true}, {"MS Mincho", true},
        {"游明朝", true}, {"YuMincho", true},
        {"ヒラギノ角ゴシック", false}, {"ヒラギノ角ゴ ProN", false}, {"ヒラギノ角ゴ Pro", false},
        {"Hiragino Sans", false}, {"Hiragino Kaku Gothic ProN", false}, {"HiraKakuProN-W3", false},
        {"ＭＳ ゴシック", false}, {"MS Gothic", false}, {"ＭＳ Ｐゴシック", false}, {"MS PGothic", false},
        {"メイリオ", false}, {"Meiryo", false}, {"游ゴシック", false}, {"YuGothic", false},
        {"Osaka", false},
    };
    for (const auto& k : known)
        QFont::insertSubstitutions(QString::fromUtf8(k.name), k.serif ? serif : sans);
}
