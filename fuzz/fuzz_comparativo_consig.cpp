// libFuzzer entry for the readers of the consignment value comparison: the bytes read as the
// partner's ";" list and as the bank's details; nothing may fail, every line is either stored or
// named, and the pairing and comparison over what was read stay within the lists.
#include "loans/ComparativoValoresConsig.h"
#include "platform/textfile/Reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace loans;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    textfile::Reader rc = textfile::Reader::fromBytes(bytes);
    const LeituraConsig<LinhaCsvConsig> csv = lerCsvConsig(rc);
    textfile::Reader rt = textfile::Reader::fromBytes(bytes);
    qint64 linhas = 0;
    LeituraConsig<LinhaTxtConsig> txt = lerTxtConsig(rt, [&](qint64 n) { linhas = n; });
    if (qint64(txt.linhas.size()) + txt.recusadas.count() != linhas)
        std::abort();
    for (const LinhaCsvConsig& c : csv.linhas)
        if (c.matricula.size() > 7 || c.nome.size() > 60 || c.cpf.size() > 11 || c.ref.size() > 10 || c.ocorrencia.size() > 30)
            std::abort();
    for (const LinhaTxtConsig& t : txt.linhas)
        if (t.nome.size() > 36 || t.cpf.size() > 11)
            std::abort();
    const std::vector<ComparacaoConsig> antes = compararValores(csv.linhas, txt.linhas);
    if (antes.size() > csv.linhas.size())
        std::abort();
    zerarNaoImportados(csv.linhas, txt.linhas);
    (void)compararValores(csv.linhas, txt.linhas);
    return 0;
}
