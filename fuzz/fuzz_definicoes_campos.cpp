// libFuzzer entry for the field-definition files of the field-list reports: the
// bytes read as a file, which is read or refused naming the file, never a crash;
// each line's qualified name is then looked up.
#include "data/DefinicoesCampos.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const auto linhas = data::lerDefinicoesCampos(bytes, QStringLiteral("fuzz.tbq"));
        for (const auto& l : linhas)
            (void)data::nomeQualificado(linhas, l.identificador());
    } catch (const data::ErroDefinicaoCampos& e) {
        if (!QByteArray(e.what()).contains("fuzz.tbq"))
            std::abort();
    }
    return 0;
}
