// libFuzzer entry for the checks of the SIM files made elsewhere: the bytes read as a file
// (Windows-1252, CR LF or LF) and checked as a public-agent, item and concession file against
// fixed registers, which may not fail; every report line names its line's number, one of the
// file's lines.
#include "platform/textfile/Reader.h"
#include "sim/ImportacaoSIM.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const sim::ReferenciasImportacaoSIM refs = [] {
        sim::ReferenciasImportacaoSIM r;
        r.orgaos = {QStringLiteral("01")};
        r.unidades = {QStringLiteral("01")};
        r.cbos = {QStringLiteral("411010")};
        r.itensPorCodigoTCM.insert(QStringLiteral("045"), {QStringLiteral("R"), QStringLiteral("O")});
        r.concessaoProprios = {1};
        return r;
    }();
    sim::ParametrosImportacaoSIM p;
    p.ano = QStringLiteral("2024");
    p.mes = QStringLiteral("05");
    p.codmun = QStringLiteral("123");
    p.versao = QStringLiteral("202401");
    p.orgao = p.unidade = QStringLiteral("01");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const auto a : {sim::ArquivoImportacaoSIM::AP, sim::ArquivoImportacaoSIM::IR, sim::ArquivoImportacaoSIM::CR}) {
        textfile::Reader leitor = textfile::Reader::fromBytes(bytes);
        qint64 linhas = 0;
        for (textfile::Line l; leitor.next(l);)
            linhas = l.number;
        leitor.rewind();
        const QStringList r = sim::criticarArquivoImportacaoSIM(a, leitor, linhas, p, refs, nullptr);
        for (const QString& msg : r) {
            if (!msg.startsWith(QStringLiteral("Registro: ")))
                std::abort();
            const qint64 n = msg.section(u' ', 1, 1).toLongLong();
            if (n < 1 || n > linhas)
                std::abort();
        }
    }
    return 0;
}
