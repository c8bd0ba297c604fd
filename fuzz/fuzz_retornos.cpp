// libFuzzer entry for the readers of the bank return files: every line of the bytes read as
// a payment segment A, a PASEP FOPAG line, a PASEP registration line and an account-opening
// line. Nothing may fail; every field keeps its width, amounts are never negative, a rejected
// FOPAG line carries no amount, and a refused line is reported once with its number.
#include "bank/returns/LeituraRetornos.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void exigir(bool condicao)
{
    if (!condicao)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace bank::returns;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    textfile::Reader r = textfile::Reader::fromBytes(bytes);
    textfile::LineErrors erros;
    int esperados = 0;
    for (textfile::Line l; r.next(l);) {
        const qint64 antes = erros.count();
        // The payment records are read from the line's bytes, which its text gives back unchanged.
        const QByteArray bytesDaLinha = sys::toCp1252(l.text);
        const textfile::LineBytes lb{l.number, bytesDaLinha};
        exigir(lb.field(1, int(bytesDaLinha.size())) == l.text);
        if (auto a = lerSegmentoA(lb, erros)) {
            exigir(a->agencia.size() <= 6 && a->conta.size() <= 12 && a->nome.size() <= 30 && a->data.size() <= 10);
            exigir(a->ocorrencia.size() <= 2 && a->valor >= sys::Currency());
            (void)desfechoPagamento(BancoPagamento::BancoDoBrasil, a->ocorrencia);
            (void)desfechoPagamento(BancoPagamento::Caixa, a->ocorrencia);
        } else if (ehSegmentoA(lb)) {
            ++esperados;
        }
        if (auto f = lerLinhaFopag(l, erros)) {
            exigir(f->identificacao.size() <= 11 && f->pis.size() <= 11 && f->valor >= sys::Currency());
            exigir(f->aceito || f->valor.isZero());
        } else if (l.field(86, 1) == QLatin1String("1")) {
            ++esperados;
        }
        if (auto p = lerInscricaoPasep(l))
            exigir(p->nome.size() <= 30 && p->cpf.size() <= 11 && p->pis.size() <= 11 && p->ocorrencia.size() <= 4);
        if (auto b = lerLinhaAbertura(l)) {
            exigir(!b->matricula.trimmed().isEmpty() && b->matricula.size() <= 7 && b->conta.size() <= 12);
            if (auto n = b->numeroPessoa())
                exigir(*n >= 0);
        }
        exigir(erros.count() - antes <= 2);
    }
    exigir(erros.count() == esperados);
    (void)erros.text();
    return 0;
}
