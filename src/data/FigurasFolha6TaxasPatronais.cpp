// The employer rates the closing blocks apply to the figures: takes the competence,
// reads its FAP_COMPETENCIA row and the entity's rates, and gives them with the
// roundings of each charge and the rates' captions.

#include "data/FigurasFolha.h"

namespace data {

namespace {
namespace figurasfolha_impl {

std::int64_t divMeioAcima(__int128 num, __int128 den) { return sys::divRoundHalfAway(num, den); }

} // namespace figurasfolha_impl
} // namespace

using namespace figurasfolha_impl;

TaxasPatronais lerTaxasPatronais(db::Transaction& tx, const QString& ano, const QString& mes, int* comandos)
{
    TaxasPatronais t;
    {
        db::Query q(tx, QStringLiteral("SELECT FAP, CAST(COALESCE(PERC_PMSS, 0) AS NUMERIC(10, 2)), "
                                       "CAST(COALESCE(PM_FUND_RESERVA, 0) AS NUMERIC(10, 2)) "
                                       "FROM FAP_COMPETENCIA WHERE ANO = :ANO AND MES = :MES"));
        q.bind(QStringLiteral("ANO"), ano);
        q.bind(QStringLiteral("MES"), mes);
        q.execute();
        if (comandos)
            ++*comandos;
        if (!q.next() || q.value(0).isNull())
            throw TaxasAusentes(
                QStringLiteral("Não há alíquotas patronais (FAP) cadastradas para a competência %1/%2.\n"
                               "Cadastre as alíquotas da competência em %3 antes de emitir o relatório.")
                    .arg(mes, ano, kMenuAliquotasPatronais));
        t.fap = q.value(0).toCurrency();
        t.percPmss = q.value(1).toCurrency();
        t.fundoReserva = q.value(2).toCurrency();
    }
    db::Query e(tx, QStringLiteral("SELECT FIRST 1 COALESCE(INSS_EMPRESA, 0), COALESCE(RAT, 0) FROM ENTIDADE "
                                   "WHERE ENT_PADRAO = 'S'"));
    e.execute();
    if (comandos)
        ++*comandos;
    if (e.next()) {
        t.inssEmpresa = e.value(0).toCurrency();
        t.rat = e.value(1).toCurrency();
    }
    return t;
}

sys::Currency percentualCentavos(sys::Currency base, sys::Currency percentual)
{
    // raw × raw / 10^4 / 100 in units of 10^-4, then to cents.
    const __int128 num = __int128(base.raw()) * percentual.raw();
    return sys::Currency::fromCents(divMeioAcima(num, __int128(sys::Currency::Scale) * 100 * 100));
}

sys::Currency percentualFatorCentavos(sys::Currency base, sys::Currency percentual, sys::Currency fator)
{
    const __int128 num = __int128(base.raw()) * percentual.raw() * fator.raw();
    const __int128 den = __int128(sys::Currency::Scale) * sys::Currency::Scale * 100 * 100;
    return sys::Currency::fromCents(divMeioAcima(num, den));
}

sys::Currency percentualQuatroCasas(sys::Currency base, sys::Currency percentual)
{
    const __int128 num = __int128(base.raw()) * percentual.raw();
    return sys::Currency::fromRaw(divMeioAcima(num, __int128(sys::Currency::Scale) * 100));
}

QString textoTaxa(sys::Currency taxa)
{
    QString t = taxa.toString(4);
    if (t.contains(u'.')) {
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t.replace(u'.', u',');
}

QString rotuloRat(const TaxasPatronais& t)
{
    if (t.fap > sys::Currency())
        return QStringLiteral("(") + textoTaxa(t.rat) + QStringLiteral("% X ") + textoTaxa(t.fap) + QStringLiteral(" = ")
               + textoTaxa(t.rat * t.fap) + QStringLiteral("%)");
    return QStringLiteral("(") + textoTaxa(t.rat) + QStringLiteral("%)");
}

} // namespace data
