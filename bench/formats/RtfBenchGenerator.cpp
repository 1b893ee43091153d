#include "RtfBenchGenerator.h"

#include <QString>

namespace {

struct Rng {
    quint32 s;
    quint32 next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    int below(int n) { return int(next() % quint32(n)); }
};

const char16_t kKanji[] = u"日本語文章猫名前生見当薄暗所泣事記憶人間始最悪種族書生時々我々捕煮食話当時何考別恐思彼掌載持上感心持顔見物初毛装飾一方突起吹煙咽弱実草木静春夏秋冬雨雪風空山川海花鳥月星光音声読書学校先生友達家族電車道駅町村国世界時間今日明日昨年";
const char16_t kHira[] = u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐげござじずぜぞだでどばびぶべぼぱぴぷぺぽっゃゅょ";
const char16_t kKata[] = u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダデドバビブベボパピプペポッャュョー";

void appendInt(QByteArray &out, int v) { out.append(QByteArray::number(v)); }

} // namespace

QByteArray RtfBenchGenerator::generate(int characters, quint32 seed)
{
    Rng rng{ seed ? seed : 1 };
    QByteArray out;
    out.reserve(qsizetype(characters) * 12 + 65536);
    out.append("{\\rtf1\\ansi\\deff3\\adeflang1025\n"
               "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}"
               "{\\f2\\fswiss\\fprq2\\fcharset0 Arial;}{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times New Roman};}"
               "{\\f4\\fswiss\\fprq2\\fcharset0 Liberation Sans{\\*\\falt Arial};}{\\f5\\fnil\\fprq0\\fcharset2 OpenSymbol{\\*\\falt Arial Unicode MS};}"
               "{\\f6\\fnil\\fprq2\\fcharset0 Noto Serif CJK JP;}{\\f7\\fnil\\fprq2\\fcharset0 Noto Sans CJK JP;}"
               "{\\f8\\fnil\\fprq2\\fcharset0 Lohit Devanagari;}}\n"
               "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;\\red192\\green0\\blue0;\\red0\\green128\\blue0;"
               "\\red128\\green128\\blue128;\\red255\\green255\\blue0;}\n"
               "{\\stylesheet{\\s0\\snext0\\rtlch\\af8\\afs24\\alang1081 \\ltrch\\lang1033\\langfe1041\\hich\\af3\\loch\\widctlpar"
               "\\hyphpar0\\ltrpar\\cf0\\f3\\fs24\\lang1033\\kerning1\\dbch\\af6\\langfe1041 Normal;}\n"
               "{\\s1\\sbasedon16\\snext17\\rtlch\\af8\\afs36\\ab \\ltrch\\hich\\af4\\loch\\outlinelevel0\\sb240\\sa120\\keepn\\f4\\fs36\\b\\dbch\\af7 Heading 1;}\n"
               "{\\s2\\sbasedon16\\snext17\\rtlch\\af8\\afs32\\ab \\ltrch\\hich\\af4\\loch\\outlinelevel1\\sb200\\sa120\\keepn\\f4\\fs32\\b\\dbch\\af7 Heading 2;}\n"
               "{\\*\\cs15\\snext15\\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 Bullets;}\n"
               "{\\s16\\sbasedon0\\snext17\\rtlch\\af8\\afs28 \\ltrch\\hich\\af4\\loch\\sb240\\sa120\\keepn\\f4\\fs28\\dbch\\af7 Heading;}\n"
               "{\\s17\\sbasedon0\\snext17\\loch\\sl276\\slmult1\\sb0\\sa140 Text Body;}\n"
               "{\\s18\\sbasedon17\\snext18\\rtlch\\af8 \\ltrch\\loch\\sl276\\slmult1\\sb0\\sa140 List;}\n"
               "}{\\*\\listtable{\\list\\listtemplateid1\n");
    for (int l = 0; l < 9; ++l) {
        out.append("{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}"
                   "\\f5\\rtlch\\af5 \\ltrch\\loch\\fi-283\\li");
        appendInt(out, 709 * (l + 1));
        out.append("}\n");
    }
    out.append("\\listid1}\n{\\list\\listtemplateid2\n");
    for (int l = 0; l < 9; ++l) {
        out.append("{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1\\levelfollow0{\\leveltext \\'02\\'");
        out.append(QByteArray::number(l, 16).rightJustified(2, '0'));
        out.append(".;}{\\levelnumbers\\'01;}\\fi-283\\li");
        appendInt(out, 709 * (l + 1));
        out.append("}\n");
    }
    out.append("\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
               "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n"
               "{\\*\\generator LibreOffice/7.4.7.2$Linux_X86_64 LibreOffice_project/40$Build-2}"
               "{\\info{\\creatim\\yr2024\\mo6\\dy1\\hr10\\min0}{\\revtim\\yr2024\\mo6\\dy1\\hr10\\min0}{\\printim\\yr0\\mo0\\dy0\\hr0\\min0}}"
               "{\\*\\userprops}\\deftab709\n\\hyphauto1\\viewscale100\n"
               "{\\*\\pgdsctbl\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134\\margtsxn1134"
               "\\margbsxn1134\\pgdscnxt0 Default Page Style;}}\n"
               "\\formshade\\paperh16838\\paperw11906\\margl1134\\margr1134\\margt1134\\margb1134\\sectd\\sbknone\\sftnnar"
               "\\saftnnrlc\\sectunlocked1\\pgwsxn11906\\pghsxn16838\\marglsxn1134\\margrsxn1134\\margtsxn1134\\margbsxn1134"
               "\\ftnbj\\ftnstart1\\ftnrstcont\\ftnnar\\aenddoc\\aftnrstcont\\aftnstart1\\aftnnrlc\n"
               "{\\*\\ftnsep\\chftnsep}\\pgndec");

    const int nKanji = int(sizeof(kKanji) / sizeof(kKanji[0])) - 1;
    const int nHira = int(sizeof(kHira) / sizeof(kHira[0])) - 1;
    const int nKata = int(sizeof(kKata) / sizeof(kKata[0])) - 1;
    auto japaneseChar = [&]() -> char16_t {
        const int r = rng.below(100);
        if (r < 45) return kHira[rng.below(nHira)];
        if (r < 80) return kKanji[rng.below(nKanji)];
        if (r < 92) return kKata[rng.below(nKata)];
        if (r < 97) return u'、';
        return u'。';
    };
    auto writeChar = [&](char16_t c) {
        if (c < 0x80) {
            out.append(char(c));
            return;
        }
        out.append("\\u");
        appendInt(out, c > 32767 ? int(c) - 65536 : int(c));
        out.append("\\'3f");
    };

    int written = 0;
    int para = 0;
    int number = 0;
    while (written < characters) {
        ++para;
        const int kind = para % 40 == 1 ? 1 : para % 13 == 0 ? 2 : para % 7 == 0 ? 3 : para % 11 == 0 ? 4 : 0;
        out.append("\\pard\\plain ");
        switch (kind) {
        case 1:
            out.append("\\s1\\rtlch\\af8\\afs36\\ab \\ltrch\\hich\\af4\\loch\\outlinelevel0\\sb240\\sa120\\keepn\\f4\\fs36\\b\\dbch\\af7\\ql\\sb240\\sa120\\keepn\\ltrpar");
            number = 0;
            break;
        case 2:
            out.append("\\s18\\loch\\sl276\\slmult1\\sb0\\sa140{\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 \\u8226\\'95\\tab}"
                       "\\ilvl0\\ls1 \\li709\\ri0\\lin709\\rin0\\fi-283\\ql\\tx709\\sb0\\sa0\\ltrpar");
            break;
        case 3:
            ++number;
            out.append("\\s18\\loch\\sl276\\slmult1\\sb0\\sa140{\\listtext\\pard\\plain  ");
            appendInt(out, number);
            out.append(".\\tab}\\ilvl0\\ls2 \\li709\\ri0\\lin709\\rin0\\fi-283\\ql\\tx709\\sb0\\sa0\\ltrpar");
            break;
        case 4:
            out.append(para % 2 ? "\\s17\\loch\\sl276\\slmult1\\sb0\\sa140\\qc\\ltrpar" : "\\s17\\loch\\sl360\\slmult1\\sb0\\sa140\\qr\\li567\\ri567\\lin567\\rin567\\ltrpar");
            break;
        default:
            out.append("\\s17\\loch\\sl276\\slmult1\\sb0\\sa140\\qj\\fi397\\ltrpar");
            break;
        }
        const int len = kind == 1 ? 12 + rng.below(12) : 60 + rng.below(300);
        int done = 0;
        while (done < len && written < characters) {
            // One run with its own formatting, as LibreOffice writes them.
            const int runLen = std::min(len - done, 4 + rng.below(40));
            const int style = rng.below(10);
            out.append("{");
            switch (style) {
            case 0: out.append("\\dbch\\afs24\\ab\\af6\\dbch\n"); break;
            case 1: out.append("\\i\\dbch\\ai\\af6\\dbch\n"); break;
            case 2: out.append("\\cf3\\dbch\\af6\\dbch\n"); break;
            case 3: out.append("\\dbch\\afs28\\af7\\dbch\n"); break;
            case 4: out.append("\\ul\\ulc0\\dbch\\af6\\dbch\n"); break;
            case 5: out.append("\\loch\n"); break;
            default: out.append("\\dbch\\af6\\dbch\n"); break;
            }
            for (int i = 0; i < runLen; ++i) {
                if (style == 5) {
                    static const char latin[] = "Inkwrite RTF 2024 LibreOffice Qt6 benchmark ";
                    writeChar(char16_t(latin[(done + i) % (sizeof(latin) - 1)]));
                } else {
                    writeChar(japaneseChar());
                }
            }
            out.append("}");
            done += runLen;
            written += runLen;
        }
        out.append("\n\\par ");
    }
    out.append("}");
    return out;
}
