// libFuzzer entry for the readers of the deduction files (consignments of three banks, the two
// partners' files, the ";" event file) and the lines of the bank's answer: every rule of
// tests/bank/DescontosInvariantes.h must hold for any bytes.
#include "../tests/bank/DescontosInvariantes.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString falha =
        descontos_invariantes::verificar(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!falha.isEmpty()) {
        std::fprintf(stderr, "%s\n", falha.toUtf8().constData());
        std::abort();
    }
    return 0;
}
