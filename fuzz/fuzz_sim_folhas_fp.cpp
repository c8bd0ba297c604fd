// libFuzzer entry for the FP file the agents' values file checks its payrolls against: any bytes
// are read without failing, and an FP line appended to them (after a line end) is always found.
#include "sim/AgentesFolhaSIM.h"
#include "sim/RegistrosSIM.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)sim::FolhasDoFP::dosBytes(bytes);

    sim::RegistroFP r;
    r.comp = {QStringLiteral("2024"), QStringLiteral("05")};
    r.municipio = QStringLiteral("123");
    r.versao = QStringLiteral("202400");
    r.orgao = QStringLiteral("1");
    r.unidade_orc = QStringLiteral("02");
    r.tipo = QStringLiteral("AC");
    r.emissao = QDate(2024, 5, 30);
    const QByteArray linha = sim::SIM_FOLHA(r).toLatin1();
    const sim::FolhasDoFP fp = sim::FolhasDoFP::dosBytes(bytes + "\r\n" + linha + "\r\n");
    if (!fp.contem(r.versao, QStringLiteral("01"), QStringLiteral("2"), QStringLiteral("2024"), QStringLiteral("05"),
                   QStringLiteral("AC"), r.emissao))
        std::abort();
    return 0;
}
