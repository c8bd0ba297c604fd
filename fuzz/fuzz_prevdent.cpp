// libFuzzer entry for the PrevDent deduction file's reader: every input is
// read into lines or refused with the problems of its lines, never both;
// AddressSanitizer reports any bad memory access.
#include "integration/ImportaPrevDent.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<integration::LinhaPrevDent> linhas;
    const QStringList erros =
        integration::lerPrevDent(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), linhas);
    if (!erros.isEmpty() && !linhas.empty())
        std::abort();
    for (const auto& l : linhas)
        if (l.cpf.size() > 11 || l.nome.size() > 40)
            std::abort();
    return 0;
}
