// libFuzzer entry for the SIM line splitter: the bytes read as a Windows-1252 line and split,
// which may not fail; no field is longer than the line, and, as a round trip, the same bytes cut
// at "," into pieces, each quoted (its quotes doubled) and joined by ",", split back into
// exactly those pieces (a NUL ends a line, so the pieces are taken before the first one).
#include "platform/system/Cp1252.h"
#include "sim/LinhaSIM.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString linha = sys::fromCp1252(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList campos = sim::dividirLinhaSIM(linha);
    if (campos.size() > linha.size() + 1)
        std::abort();
    for (const QString& c : campos)
        if (c.size() > linha.size())
            std::abort();

    const QString antesDoNul = linha.left(linha.indexOf(QChar(0)) >= 0 ? linha.indexOf(QChar(0)) : linha.size());
    const QStringList pedacos = antesDoNul.split(u',');
    QStringList citados;
    for (QString p : pedacos)
        citados << u'"' + p.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    if (sim::dividirLinhaSIM(citados.join(u',')) != pedacos)
        std::abort();
    return 0;
}
