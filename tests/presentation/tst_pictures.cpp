#include "platform/desktop/ResourceFolder.h"
#include "presentation/Pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using Accessor = QPixmap (*)();
Q_DECLARE_METATYPE(Accessor)

namespace {

// Writes a small PNG; dpi 144 marks a double-density drawing.
void writePng(const QString& path, QSize size, int dpi = 72)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    QVERIFY(image.save(path, "png"));
}

} // namespace

class PicturesTest : public QObject
{
    Q_OBJECT

    QStringList m_reads;

    void countReads()
    {
        m_reads.clear();
        Pictures::setReader([this](const QString& path) {
            m_reads << path;
            return Pictures::readFile(path);
        });
    }

private slots:
    void init()
    {
        ResourceFolder::setPath(QString());
        Pictures::clearCache();
        countReads();
    }

    void cleanup()
    {
        Pictures::setReader(nullptr);
        ResourceFolder::setPath(QString());
        Pictures::clearCache();
    }

    // Every accessor asks for its exact resource name and finds the picture
    // the build drew, at the size of the control or menu that shows it.
    void everyPictureLoads_data()
    {
        QTest::addColumn<Accessor>("accessor");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        const QSize menu(16, 16), tool(26, 26);
        const struct { const char* tag; Accessor accessor; const char* name; QSize size; } rows[] = {
            {"Black", Pictures::Black, " Black.png", menu},
            {"Red", Pictures::Red, " Red.png", menu},
            {"Green", Pictures::Green, " Green.png", menu},
            {"Blue", Pictures::Blue, " Blue.png", menu},
            {"Cyan", Pictures::Cyan, " Cyan.png", menu},
            {"Magenta", Pictures::Magenta, " Magenta.png", menu},
            {"Yellow", Pictures::Yellow, " Yellow.png", menu},
            {"lightblue", Pictures::lightblue, "lightblue.png", menu},
            {"Purple", Pictures::Purple, " Purple.png", menu},
            {"Brown", Pictures::Brown, "Brown.png", menu},
            {"Orange", Pictures::Orange, "Orange.png", menu},
            {"Gray", Pictures::Gray, " Gray.png", menu},
            {"LightGray", Pictures::LightGray, " LightGray.png", menu},
            {"Other", Pictures::Other, "Other.png", menu},
            {"Back", Pictures::Back, "Back.png", menu},
            {"WhiteB", Pictures::WhiteB, "WhiteB.png", menu},
            {"LightGrayB", Pictures::LightGrayB, "LightGrayB.png", menu},
            {"GrayB", Pictures::GrayB, "GrayB.png", menu},
            {"YellowB", Pictures::YellowB, "YellowB.png", menu},
            {"GreenB", Pictures::GreenB, "GreenB.png", menu},
            {"BlueB", Pictures::BlueB, "BlueB.png", menu},
            {"RedB", Pictures::RedB, "RedB.png", menu},
            {"BlackB", Pictures::BlackB, "BlackB.png", menu},
            {"Futter", Pictures::Futter, "Futter.png", QSize(985, 15)},
            {"LeftSide", Pictures::LeftSide, "LeftSide.png", QSize(15, 821)},
            {"Edge", Pictures::Edge, "Edge", QSize(15, 15)},
            {"RoolerSize", Pictures::RoolerSize, "RoolerSize", QSize(1000, 7)},
            {"RoolerSize2", Pictures::RoolerSize2, "RoolerSize2", QSize(1000, 7)},
            {"RullerB", Pictures::RullerB, "RullerB", tool},
            {"Ruller", Pictures::Ruller, "Ruller", tool},
            {"SubBarB", Pictures::SubBarB, "SubBarB", tool},
            {"SubBar", Pictures::SubBar, "SubBar", tool},
            {"AutomB", Pictures::AutomB, "AutomB", tool},
            {"Autom", Pictures::Autom, "Autom", tool},
            {"SmertB", Pictures::SmertB, "SmertB", tool},
            {"Smert", Pictures::Smert, "Smert", tool},
            {"TextBackColorB", Pictures::TextBackColorB, "TextBackColorB", tool},
            {"TextBackColor", Pictures::TextBackColor, "TextBackColor", tool},
            {"TranspearentIconB", Pictures::TranspearentIconB, "TranspearentIconB", tool},
            {"TranspearentIcon", Pictures::TranspearentIcon, "TranspearentIcon", tool},
            {"ZoomB", Pictures::ZoomB, "ZoomB", tool},
            {"Zoom", Pictures::Zoom, "Zoom", tool},
            {"TableB", Pictures::TableB, "TableB", tool},
            {"Table", Pictures::Table, "Table", tool},
            {"LinkB", Pictures::LinkB, "LinkB", tool},
            {"Link", Pictures::Link, "Link", tool},
            {"BookB", Pictures::BookB, "BookB", tool},
            {"Book", Pictures::Book, "Book", tool},
            {"ZoomN", Pictures::ZoomN, "ZoomN", menu},
            {"ZoomOut", Pictures::ZoomOut, "ZoomOut", menu},
            {"ZoomIn", Pictures::ZoomIn, "ZoomIn", menu},
            {"Clip", Pictures::Clip, "Clip", menu},
            {"CopyClip", Pictures::CopyClip, "CopyClip", tool},
        };
        QCOMPARE(int(std::size(rows)), 53);
        for (const auto& row : rows)
            QTest::newRow(row.tag) << row.accessor << QString::fromLatin1(row.name) << row.size;
    }

    void everyPictureLoads()
    {
        QFETCH(Accessor, accessor);
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QPixmap pixmap = accessor();
        QCOMPARE(m_reads, QStringList{QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../Resources")
                                      + QLatin1Char('/') + name});
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);
        // Drawn at double density: twice as many pixels as points.
        QCOMPARE(pixmap.size(), size * 2);
    }

    // The space at the start of a name belongs to it: a file without it is
    // a different file.
    void leadingSpaceBelongsToTheName()
    {
        QTemporaryDir dir;
        writePng(dir.filePath("Black.png"), QSize(16, 16));
        writePng(dir.filePath("Red.png"), QSize(16, 16));
        writePng(dir.filePath(" Red.png"), QSize(16, 16));
        ResourceFolder::setPath(dir.path());
        QVERIFY(Pictures::Black().isNull());
        QCOMPARE(m_reads.last(), dir.path() + "/ Black.png");
        QVERIFY(!Pictures::Red().isNull());
        QCOMPARE(m_reads.last(), dir.path() + "/ Red.png");
    }

    // Two windows showing one icon share one picture; its file is read once.
    void sharedAndReadOnce()
    {
        const QPixmap first = Pictures::Zoom();
        const QPixmap second = Pictures::Zoom();
        QVERIFY(!first.isNull());
        QCOMPARE(second.cacheKey(), first.cacheKey());
        QCOMPARE(m_reads.size(), 1);
        // Other pictures have their own entries.
        QVERIFY(Pictures::ZoomB().cacheKey() != first.cacheKey());
        QCOMPARE(m_reads.size(), 2);
    }

    // A failed load is not remembered: once the file is there, it is found,
    // and from then on it comes from the cache.
    void failedLoadRetries()
    {
        QTemporaryDir dir;
        ResourceFolder::setPath(dir.path());
        QVERIFY(Pictures::Clip().isNull());
        QVERIFY(Pictures::Clip().isNull());
        QCOMPARE(m_reads.size(), 2);

        writePng(dir.filePath("Clip"), QSize(32, 32), 144);
        const QPixmap clip = Pictures::Clip();
        QVERIFY(!clip.isNull());
        QCOMPARE(m_reads.size(), 3);

        QVERIFY(QFile::remove(dir.filePath("Clip")));
        QCOMPARE(Pictures::Clip().cacheKey(), clip.cacheKey());
        QCOMPARE(m_reads.size(), 3);
    }

    // Whatever lies in the folder under a picture's name, the accessor
    // answers a picture or nothing, never a crash.
    void readFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("ratio");
        auto png = [](QSize size, int dpi) {
            QImage image(size, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            image.setDotsPerMeterX(qRound(dpi / 0.0254));
            image.setDotsPerMeterY(qRound(dpi / 0.0254));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "png");
            return bytes;
        };
        const QByteArray good = png(QSize(20, 10), 144);
        QTest::newRow("double density") << good << QSize(20, 10) << 2.0;
        QTest::newRow("plain 72 dpi") << png(QSize(20, 10), 72) << QSize(20, 10) << 1.0;
        QTest::newRow("screen 96 dpi") << png(QSize(20, 10), 96) << QSize(20, 10) << 1.0;
        QTest::newRow("print 300 dpi") << png(QSize(20, 10), 300) << QSize(20, 10) << 1.0;
        QTest::newRow("empty file") << QByteArray() << QSize(0, 0) << 0.0;
        QTest::newRow("not a picture") << QByteArray("GIF89a but not really") << QSize(0, 0) << 0.0;
        QTest::newRow("cut short") << good.left(good.size() / 2) << QSize(0, 0) << 0.0;
    }

    void readFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QSize, pixels);
        QFETCH(double, ratio);
        QTemporaryDir dir;
        QFile file(dir.filePath("Edge"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ResourceFolder::setPath(dir.path());
        const QPixmap pixmap = Pictures::Edge();
        QCOMPARE(pixmap.size(), pixels);
        if (!pixmap.isNull())
            QCOMPARE(pixmap.devicePixelRatio(), ratio);
    }
};

QTEST_MAIN(PicturesTest)
#include "tst_pictures.moc"
