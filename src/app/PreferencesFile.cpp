#include "app/PreferencesFile.h"

#include "app/GlobalModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Lists are stored joined with "," for older readers; texts holding a comma would come back
// split, so the same lists are also stored whole as arrays under these keys.
const QString kRecentFileArray = u"RecentOpenFileArray"_s;
const QString kRecentTitleArray = u"RecentOpenTitleArray"_s;
const QString kClipArray = u"ClipBordTextsArray"_s;

QByteArray jsonString(const QString& s)
{
    QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

QByteArray jsonArray(const QStringList& list)
{
    return QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact);
}

QByteArray jsonDouble(double v)
{
    if (!std::isfinite(v))
        v = 1.0;
    QByteArray s = QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains('.') && !s.contains('e') && !s.contains("inf") && !s.contains("nan"))
        s += ".0";
    return s;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b64.size(); i += 76) {
        if (i)
            out += '\n';
        out += b64.mid(i, 76);
    }
    return out;
}

QStringList splitList(const QString& joined)
{
    return joined.isEmpty() ? QStringList() : joined.split(u',');
}

bool stringArray(const QJsonValue& v, QStringList* out)
{
    if (!v.isArray())
        return false;
    QStringList list;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString())
            return false;
        list << e.toString();
    }
    *out = list;
    return true;
}

bool integral(const QJsonValue& v, qint64* out)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return false;
    *out = static_cast<qint64>(d);
    return true;
}

}  // namespace

QString PreferencesFile::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + u"/Inkwrite/Inkwrite2.json"_s;
}

PreferencesFile::LoadResult PreferencesFile::load(const QString& path)
{
    using namespace GlobalModule;
    LoadResult r;
    QFileInfo info(path);
    if (!info.dir().exists() || !info.exists())
        return r;
    r.fileFound = true;

    QStringList problems;
    auto keepCopy = [&] {
        r.damaged = true;
        r.problem = problems.join(u"、"_s);
        const QString bad = path + u".bad"_s;
        QFile::remove(bad);
        if (QFile::copy(path, bad))
            r.keptCopy = bad;
        return r;
    };

    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems << u"ファイルを読み込めません"_s;
        return keepCopy();
    }
    const QByteArray bytes = f.readAll();
    f.close();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        problems << u"JSON として読めません"_s;
        return keepCopy();
    }
    const QJsonObject o = doc.object();
    auto bad = [&](const char* key) { problems << QString::fromLatin1(key); };

    auto readBool = [&](const char* key, bool* dst) {
        const QJsonValue v = o.value(QLatin1StringView(key));
        if (v.isBool()) *dst = v.toBool(); else bad(key);
    };
    auto readString = [&](const char* key, QString* dst) {
        const QJsonValue v = o.value(QLatin1StringView(key));
        if (v.isString()) *dst = v.toString(); else bad(key);
    };
    auto readList = [&](const char* key, const QString& arrayKey, QStringList* dst) {
        if (stringArray(o.value(arrayKey), dst))
            return;
        const QJsonValue v = o.value(QLatin1StringView(key));
        if (v.isString()) *dst = splitList(v.toString()); else bad(key);
    };

    readBool("OpenNewWindowFlag", &OpenNewWindowFlag);
    readBool("FindFlag", &FindFlag);
    readString("sysFontName", &sysFontName);
    // The stored size is deliberately not read back: every run starts at 14 points.
    sysFontSize = 14;
    readString("selectVoice", &selectVoice);
    {
        const QJsonValue v = o.value("zoomValue"_L1);
        if (v.isDouble() && std::isfinite(v.toDouble()) && v.toDouble() > 0) zoomValue = v.toDouble();
        else bad("zoomValue");
    }
    readString("sysPaperType", &sysPaperType);
    {
        qint64 w = 0;
        if (integral(o.value("sysWindowWidth"_L1), &w)) sysWindowWidth = w; else bad("sysWindowWidth");
    }
    {
        const QJsonValue v = o.value("sysFontColor"_L1);
        const QColor c = v.isString() ? QColor::fromString(v.toString()) : QColor();
        if (c.isValid()) sysFontColor = QColor(c.rgb()); else bad("sysFontColor");
    }
    {
        const QJsonValue v = o.value("printerSetupStr"_L1);
        QByteArray b64 = v.toString().toLatin1();
        b64.replace('\n', QByteArray()).replace('\r', QByteArray());
        const auto decoded = QByteArray::fromBase64Encoding(b64, QByteArray::AbortOnBase64DecodingErrors);
        if (v.isString() && decoded) printerSetupStr = *decoded; else bad("printerSetupStr");
    }
    readList("RecentOpenFile", kRecentFileArray, &RecentOpenFile);
    readList("RecentOpenTitle", kRecentTitleArray, &RecentOpenTitle);
    readList("ClipBordTexts", kClipArray, &ClipBordTexts);

    if (!problems.isEmpty())
        return keepCopy();
    return r;
}

QByteArray PreferencesFile::serialize()
{
    using namespace GlobalModule;
    QByteArray j;
    j += "{\"OpenNewWindowFlag\":"; j += OpenNewWindowFlag ? "true" : "false";
    j += ",\"FindFlag\":"; j += FindFlag ? "true" : "false";
    j += ",\"sysFontName\":" + jsonString(sysFontName);
    j += ",\"sysFontSize\":" + QByteArray::number(sysFontSize);
    j += ",\"selectVoice\":" + jsonString(selectVoice);
    j += ",\"sysPaperType\":" + jsonString(sysPaperType);
    j += ",\"sysWindowWidth\":" + QByteArray::number(sysWindowWidth);
    j += ",\"zoomValue\":" + jsonDouble(zoomValue);
    j += ",\"sysFontColor\":" + jsonString(QColor(sysFontColor.rgb()).name(QColor::HexRgb).toUpper());
    j += ",\"printerSetupStr\":" + jsonString(QString::fromLatin1(base64Lines(printerSetupStr)));
    j += ",\"RecentOpenFile\":" + jsonString(RecentOpenFile.join(u','));
    j += ",\"RecentOpenTitle\":" + jsonString(RecentOpenTitle.join(u','));
    j += ",\"ClipBordTexts\":" + jsonString(ClipBordTexts.join(u','));
    j += ",\"" + kRecentFileArray.toLatin1() + "\":" + jsonArray(RecentOpenFile);
    j += ",\"" + kRecentTitleArray.toLatin1() + "\":" + jsonArray(RecentOpenTitle);
    j += ",\"" + kClipArray.toLatin1() + "\":" + jsonArray(ClipBordTexts);
    j += '}';
    return j;
}

bool PreferencesFile::save(const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error) *error = u"フォルダを作成できません: "_s + info.absolutePath();
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = f.errorString();
        return false;
    }
    f.write(serialize());
    if (!f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}
