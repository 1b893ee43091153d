// inkconv: converts documents between the formats of the editor from the
// command line, for scripts and benchmarks.
//   inkconv INPUT -o OUTPUT [--width POINTS]

#include "DocumentConverter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>
#include <memory>

namespace {

constexpr qreal defaultPdfWidth = 595; // an A4 page's width in points

const char usage[] =
    "Usage: inkconv INPUT -o OUTPUT [--width POINTS]\n"
    "Converts a document by the endings of the file names.\n"
    "  input:  .rtf, .rtfd, .txt and other plain text (.text, .html, .xml, .json, ...)\n"
    "  output: .rtf, .rtfd, .txt, .html, .htm, .pdf\n"
    "  --width POINTS  page width of a PDF (default 595, A4)\n";

int fail(const QString& message, int code = 1)
{
    std::fprintf(stderr, "inkconv: %s\n", message.toLocal8Bit().constData());
    return code;
}

int usageError(const QString& message)
{
    std::fprintf(stderr, "inkconv: %s\n%s", message.toLocal8Bit().constData(), usage);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString input, output;
    qreal width = defaultPdfWidth;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help")) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == QLatin1String("-o") || arg == QLatin1String("--output")
            || arg == QLatin1String("--width")) {
            if (i + 1 >= argc)
                return usageError(QStringLiteral("%1 needs a value.").arg(arg));
            const QString value = QString::fromLocal8Bit(argv[++i]);
            if (arg == QLatin1String("--width")) {
                bool ok = false;
                width = value.toDouble(&ok);
                if (!ok || !(width >= 1 && width <= 100000))
                    return usageError(QStringLiteral("--width wants a number of points, not \"%1\".").arg(value));
            } else if (!output.isEmpty()) {
                return usageError(QStringLiteral("only one output can be given."));
            } else {
                output = value;
            }
            continue;
        }
        if (arg.startsWith(u'-') && arg.size() > 1)
            return usageError(QStringLiteral("unknown option %1.").arg(arg));
        if (!input.isEmpty())
            return usageError(QStringLiteral("only one input can be given."));
        input = arg;
    }
    if (input.isEmpty())
        return usageError(QStringLiteral("no input file given."));
    if (output.isEmpty())
        return usageError(QStringLiteral("no output file given (-o OUTPUT)."));

    const auto inFormat = DocumentConverter::inputFormat(input);
    const auto outFormat = DocumentConverter::outputFormat(output);
    if (inFormat == DocumentConverter::Format::Unknown)
        return fail(QStringLiteral("cannot read %1: unknown file type (use .rtf, .rtfd or a text "
                                   "file such as .txt).").arg(input), 2);
    if (outFormat == DocumentConverter::Format::Unknown)
        return fail(QStringLiteral("cannot write %1: unknown file type (use .rtf, .rtfd, .txt, "
                                   ".html, .htm or .pdf).").arg(output), 2);

    // Text conversions start without the GUI layer, which is slower to set
    // up; PDF needs it for fonts, on the offscreen platform: a converter
    // never shows a window and must run without a display.
    std::unique_ptr<QCoreApplication> app;
    if (DocumentConverter::needsGui(outFormat)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    QTextDocument doc;
    QString error;
    if (!DocumentConverter::load(input, &doc, &error))
        return fail(error);
    if (!DocumentConverter::save(&doc, output, width, &error))
        return fail(error);
    return 0;
}
