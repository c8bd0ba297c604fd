// A figure's selection as a condition over F, P, V and VF: takes a SelecaoFigura
// (event flags, categories, bond types, how the bond is paid) and gives the condition
// the later stages put in their statements (the one pass tells its conditions apart by
// it). Every name in it is a fixed code of this program, checked here, never an outside value.

#include "data/FigurasFolha.h"

#include <QRegularExpression>

#include <stdexcept>

namespace data {

namespace {
namespace figurasfolha_impl {

QString lista(const QStringList& codigos)
{
    // Categories and flags are fixed names of this program, never outside input.
    static const QRegularExpression nome(QStringLiteral("^[A-Z0-9_]+$"));
    QStringList l;
    for (const QString& c : codigos) {
        if (!nome.match(c).hasMatch())
            throw std::invalid_argument("código de categoria inválido");
        l << u'\'' + c + u'\'';
    }
    return l.join(QStringLiteral(", "));
}

QString regime(RegimeFigura r)
{
    switch (r) {
    case RegimeFigura::Todos: return {};
    case RegimeFigura::Geral: return QStringLiteral("V.DESC_RAT = 'S' AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
    case RegimeFigura::PatronalRat: return QStringLiteral("V.DESC_RAT = 'S' AND V.DESC_PTR = 'S'");
    case RegimeFigura::RegimeGeral: return QStringLiteral("V.REG_PREV = '1'");
    case RegimeFigura::Proprio: return QStringLiteral("V.REG_PREV = '2'");
    case RegimeFigura::ProprioOuOptante:
        return QStringLiteral("(V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'))");
    case RegimeFigura::Fgts: return QStringLiteral("V.CALC_FGTS = 'S'");
    case RegimeFigura::PatronalGeral: return QStringLiteral("V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
    case RegimeFigura::RatGeral: return QStringLiteral("V.DESC_RAT = 'S' AND V.REG_PREV = '1'");
    case RegimeFigura::ProprioPatronal:
        return QStringLiteral("V.DESC_PTR = 'S' AND (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'))");
    }
    return {};
}

} // namespace figurasfolha_impl
} // namespace

using namespace figurasfolha_impl;

QStringList categoriasInssEmpregados() { return {QStringLiteral("IN"), QStringLiteral("ID")}; }

QStringList categoriasPrevidenciaPropriaEmpregados() { return {QStringLiteral("PM"), QStringLiteral("PS")}; }

QString listaCategoriasSql(const QStringList& categorias) { return lista(categorias); }

QString condicaoSelecao(const SelecaoFigura& s)
{
    QStringList partes;
    if (!s.sinais.isEmpty()) {
        QStringList ou;
        for (const QString& sinal : s.sinais) {
            if (sinal != u"INSS" && sinal != u"IR" && sinal != u"AC_PMSS")
                throw std::invalid_argument("sinal de evento desconhecido");
            ou << QStringLiteral("P.%1 = 'S'").arg(sinal);
        }
        if (s.comDp)
            ou << QStringLiteral("P.CPROV = 'DP'");
        partes << u'(' + ou.join(QStringLiteral(" OR ")) + u')';
    }
    if (!s.categorias.isEmpty())
        partes << QStringLiteral("P.CPROV IN (%1)").arg(lista(s.categorias));
    if (!s.categoriasLinha.isEmpty())
        partes << QStringLiteral("F.CPROV IN (%1)").arg(lista(s.categoriasLinha));
    if (!s.classificacao.isEmpty())
        partes << QStringLiteral("P.CLASSIFICACAO = %1").arg(lista({s.classificacao}));
    if (const QString r = regime(s.regime); !r.isEmpty())
        partes << r;
    if (!s.contraCheque.isEmpty())
        partes << QStringLiteral("VF.CONTRA_CHEQUE = %1").arg(lista({s.contraCheque}));
    if (s.soCreditoPositivo)
        partes << QStringLiteral("COALESCE(F.VL_TOTAL_PRO, 0) > 0");
    if (s.soLiquido)
        partes << QStringLiteral("P.ACUM_LIQUIDO = 'S'");
    return partes.isEmpty() ? QStringLiteral("1 = 1") : partes.join(QStringLiteral(" AND "));
}

} // namespace data
