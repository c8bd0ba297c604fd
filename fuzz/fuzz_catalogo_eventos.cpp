// libFuzzer entry for the event catalogue of the custom event report: the bytes
// read as the catalogue, which is read or refused naming the file, then every field
// it offers chosen and the statement built or refused with a message, never a crash.
#include "data/DefinicoesCampos.h"
#include "reports/listings/EventoPersonalizado.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const auto linhas = data::lerDefinicoesCampos(bytes, QStringLiteral("RptEve.tbq"));
        listings::EscolhasEvePer e;
        for (const auto& l : linhas)
            if (l.ehCampo())
                e.campos << l.identificador();
        e.ano = QStringLiteral("2026");
        e.mes = QStringLiteral("03");
        e.tipoFolha = QStringLiteral("N");
        try {
            (void)listings::consultaEvePer(linhas, e);
        } catch (const listings::EventoPersonalizadoErro& x) {
            if (x.mensagem().isEmpty())
                std::abort();
        }
    } catch (const data::ErroDefinicaoCampos& e) {
        if (!QByteArray(e.what()).contains("RptEve.tbq"))
            std::abort();
    }
    return 0;
}
