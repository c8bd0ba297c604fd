// libFuzzer entry for the .xls reader (the time-clock sheet): the bytes are
// written to a file, opened and every cell of the first worksheet read (at
// most 64 rows and 16 columns). Every input must be read or refused with an
// XlsError; AddressSanitizer reports any bad memory access.
#include "platform/office/XlsReader.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString caminho = QDir::temp().filePath(QStringLiteral("fuzz_ponto_%1.xls").arg(::getpid()));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        office::XlsReader xls(caminho);
        for (std::uint32_t r = 0; r < std::min<std::uint32_t>(xls.rows(), 64); ++r)
            for (std::uint16_t c = 0; c < std::min<std::uint16_t>(xls.columns(), 16); ++c) {
                const office::XlsCell cel = xls.cell(r, c);
                double v = 0;
                (void)cel.toText();
                (void)cel.toNumber(v);
            }
    } catch (const office::XlsError&) {
    }
    return 0;
}
