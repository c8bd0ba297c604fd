// libFuzzer entry for the readers of the loan partners' movement files: the bytes read as a file
// of lines, each line read in every layout and for the return file's event pass; nothing may
// fail, an instalment keeps its line number, and a line read twice gives the same result; and
// the same bytes as a file of contract identifiers.
#include "loans/IdentificadorContrato.h"
#include "loans/MovimentoConsignado.h"
#include "platform/textfile/Reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace loans;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    textfile::Reader r = textfile::Reader::fromBytes(bytes);
    for (textfile::Line l; r.next(l);) {
        for (LayoutMovimento layout : {LayoutMovimento::Zetra, LayoutMovimento::QuantumWeb, LayoutMovimento::Genp,
                                       LayoutMovimento::GenpAntigo, LayoutMovimento::BancoPara}) {
            const LinhaMovimento a = lerLinhaMovimento(layout, l.text, l.number);
            const LinhaMovimento b = lerLinhaMovimento(layout, l.text, l.number);
            if (a.tipo != b.tipo || a.erro != b.erro || a.parcela.valorDescto != b.parcela.valorDescto)
                std::abort();
            if (a.tipo == LinhaMovimento::Tipo::Parcela && a.parcela.linha != l.number)
                std::abort();
            if (a.tipo == LinhaMovimento::Tipo::Erro && a.erro.isEmpty())
                std::abort();
            (void)a.parcela.ref();
            const EventoDaLinha e = eventoDaLinha(layout, l.text);
            if (e.codigo && !e.erro.isEmpty())
                std::abort();
        }
        (void)valorBrasileiro(l.text);
        (void)valorComPonto(l.text);
    }
    // The same bytes as a file of contract identifiers: every line is read whole or named.
    textfile::Reader ids = textfile::Reader::fromBytes(bytes);
    const LeituraIdentificadores li = lerIdentificadores(ids);
    if (int(li.lidas.size()) > li.linhas || (li.erros.isEmpty() && int(li.lidas.size()) != li.linhas))
        std::abort();
    for (const LinhaIdentificador& x : li.lidas)
        if (x.identificador.size() > 20 || x.matricula.size() != 7)
            std::abort();
    return 0;
}
