// libFuzzer entry for the reader of the cadastral qualification answer: the bytes walked line by
// line give the findings the decoded text gives, with the same stop at a bad field 20; every
// finding comes from a line of at least five fields, and the progress counts the lines once.
// AddressSanitizer reports any bad memory access.
#include "employees/QualificacaoCadastral.h"
#include "platform/system/Cp1252.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString erroBytes;
    int ultimo = 0;
    int total = -1;
    const auto b = employees::lerBytesRetornoQualificacao(bytes, &erroBytes, [&](int n, int t) {
        if (n != ultimo + 1 || (total >= 0 && t != total))
            std::abort();
        ultimo = n;
        total = t;
    });
    if (erroBytes.isEmpty() && total >= 0 && ultimo != total)
        std::abort();
    QString erroTexto;
    const auto t = employees::lerRetornoQualificacao(sys::fromCp1252(bytes), &erroTexto);
    if (b.size() != t.size() || erroBytes != erroTexto)
        std::abort();
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (b[i].cpf != t[i].cpf || b[i].pisPasep != t[i].pisPasep || b[i].nome != t[i].nome || b[i].erro != t[i].erro)
            std::abort();
        if (b[i].cpf.contains(u';') || b[i].nome.contains(u'\n'))
            std::abort();
    }
    return 0;
}
