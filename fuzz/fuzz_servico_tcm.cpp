// libFuzzer entry for the reader of the court web service's documents: any bytes give records
// or a message, never a crash; a reader that stopped on an error says where.
#include "sim/ServicoTCM.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer origem(&bytes);
    origem.open(QIODevice::ReadOnly);
    const sim::ListaTCM lista = sim::lerListaTCM(origem, QStringLiteral("ir.xml"));
    if (!lista.erro.isEmpty() && !lista.erro.contains(QStringLiteral("ir.xml")))
        std::abort();
    return 0;
}
