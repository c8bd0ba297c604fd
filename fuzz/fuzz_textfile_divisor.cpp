// libFuzzer entry for the ";" splitter of the import and return files: the bytes read as a
// Windows-1252 line and split, which may not fail; and, as a round trip, the same bytes cut
// at ";" into pieces, each quoted (its quotes doubled) and joined by ";", must split back into
// exactly those pieces.
#include "platform/system/Cp1252.h"
#include "platform/textfile/Reader.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString linha = sys::fromCp1252(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList campos = textfile::splitDelimited(linha);
    if (campos.size() > linha.size() + 1)
        std::abort();

    const QStringList pedacos = linha.split(u';');
    QStringList citados;
    for (QString p : pedacos)
        citados << u'"' + p.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    if (textfile::splitDelimited(citados.join(u';')) != pedacos)
        std::abort();
    return 0;
}
