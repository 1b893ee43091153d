// libFuzzer target for the RTF reader (and the writer on what it reads).
// Built with clang++ -fsanitize=fuzzer,address,undefined by run-fuzz.sh.

#include "platform/formats/RtfReader.h"
#include "platform/formats/RtfWriter.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\nqt.gui.imageio*=false"));
    static int argc = 1;
    static char name[] = "rtf_fuzzer";
    static char *argv[] = { name, nullptr };
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    if (RtfReader::read(rtf, &doc)) {
        const QByteArray out = RtfWriter::write(&doc);
        QTextDocument again;
        RtfReader::read(out, &again);
    }
    return 0;
}
