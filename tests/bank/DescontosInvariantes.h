/*
 * One pass of the reader offers every line to six layouts in turn, so a line is also judged by
 * layouts it was not written for. The first line's text is kept on the way, because the answer
 * headers are built from it after the loop. Checks go from the parser's result to the record's
 * fields and then to the answer lines, and the first failure ends the pass, so a caller learns one
 * broken rule per input.
 */
#pragma once
// What must hold for any bytes read as a deduction file, shared by the bounded mutation test and
// the libFuzzer target: a detail line gives a record or exactly one problem, every other line
// neither; fixed-width fields keep their widths; the bank's answer lines keep their lengths.
// Returns the first broken rule, or an empty text.

#include "bank/returns/LeituraDescontos.h"

#include <QByteArray>
#include <QDate>
#include <QString>

namespace descontos_invariantes {

inline QString verificar(const QByteArray& bytes)
{
    using namespace bank::returns;
    static const LayoutDesconto layouts[] = {LayoutDesconto::ConsigBB, LayoutDesconto::ConsigCEF,
                                             LayoutDesconto::CruzSul,  LayoutDesconto::ComVoce,
                                             LayoutDesconto::DescAbs,  LayoutDesconto::EventoCsv};
    textfile::Reader r = textfile::Reader::fromBytes(bytes);
    QString primeira;
    for (textfile::Line l; r.next(l);) {
        if (l.number == 1)
            primeira = l.text;
        for (LayoutDesconto layout : layouts) {
            textfile::LineErrors erros;
            const std::optional<LinhaDesconto> d = lerDesconto(layout, l, erros);
            const bool detalhe = ehDetalhe(layout, l);
            if (!detalhe && (d || !erros.isEmpty()))
                return QStringLiteral("linha que não é detalhe lida");
            // Equal sides are the two forbidden cases: a record together with an error (true,
            // true) and neither of them (false, false).
            if (detalhe && d.has_value() == !erros.isEmpty())
                return QStringLiteral("detalhe sem registro nem erro, ou com os dois");
            if (erros.count() > 1)
                return QStringLiteral("mais de um erro por linha");
            if (!d)
                continue;
            if (d->linha != l.number)
                return QStringLiteral("número de linha");
            if (d->texto.size() > 230 || d->nome.size() > l.text.size())
                return QStringLiteral("campo maior que a linha");
            if (layout == LayoutDesconto::EventoCsv && d->matricula.size() != 7)
                return QStringLiteral("matrícula do arquivo de evento");
            if ((layout == LayoutDesconto::ConsigBB || layout == LayoutDesconto::ComVoce
                 || layout == LayoutDesconto::DescAbs)
                && d->cpf.size() > 11)
                return QStringLiteral("CPF");
            if (layout == LayoutDesconto::ConsigCEF || layout == LayoutDesconto::ConsigBB) {
                if (d->valor < sys::Currency())
                    return QStringLiteral("valor negativo");
                // Both answer formats are built from each record of either layout: the widths must
                // hold for whatever text the line brought.
                if (detalheRespostaCaixa(d->texto, true).size() != 150 || detalheRespostaBB(d->texto, false).size() != 240)
                    return QStringLiteral("largura do detalhe da resposta");
                // No value is accepted here; only a value below zero breaks the rule.
                if (const auto c = centavosRespostaCaixa(d->texto); c && *c < 0)
                    return QStringLiteral("centavos negativos");
            }
        }
        if (rodapeRespostaCaixa(l.text, 0, 99).size() != 150)
            return QStringLiteral("largura do rodapé");
    }
    // Empty input never enters the loop, so primeira is still empty here and the headers must
    // reach 150 and 240 characters without it.
    if (cabecalhoRespostaCaixa(primeira, QDate(2024, 6, 3)).size() != 150 || primeiraRespostaBB(primeira).size() != 240
        || segundaRespostaBB(primeira).size() != 240)
        return QStringLiteral("largura do cabeçalho da resposta");
    return {};
}

} // namespace descontos_invariantes
