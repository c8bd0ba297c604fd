// The vacation pay and its one third, the vacation base and the pecuniary allowance.

#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"
#include "calculation/Licencas.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"

#include <stdexcept>

namespace calculation {

using namespace apoio;
using sys::Currency;

namespace ferias_apoio {

// The data must be of the context's competence (a program's fault otherwise).
void mesmaCompetencia(const LicencaContext& c)
{
    if (c.licencas.competencia != c.item.ano + c.item.mes)
        throw std::logic_error("vacation data of another competence");
}

bool naCompetenciaTexto(const PayRow& r, const QString& competencia)
{
    return competencia.size() == 6 && naCompetencia(r, competencia.left(4), competencia.mid(4, 2));
}

// VL_TOTAL_PRO of the bond's rows of events in `eventos`, in competence
// `competencia` and payroll `folha`, that pass `filtro`; `atual` left out.
template <class F>
Currency creditosMarcados(const LicencaContext& c, const std::set<std::int64_t>& eventos, const QString& competencia,
                          QChar folha, const PayRow* atual, F filtro)
{
    Currency t;
    for (const PayRow& r : c.item.linhas())
        if (naCompetenciaTexto(r, competencia) && r.tipoFolha == folha && eventos.count(r.cdProvento)
            && !mesma(r, atual) && filtro(r))
            t += r.vlTotalPro.value_or(Currency());
    return t;
}

// The last day of the competence's month.
QDate fimDoMes(const QString& ano, const QString& mes)
{
    bool okA = false, okM = false;
    const int a = ano.toInt(&okA);
    const int m = mes.toInt(&okM);
    const QDate primeiro = okA && okM ? QDate(a, m, 1) : QDate();
    if (!primeiro.isValid())
        throw data::ConversionError(
            QStringLiteral("Competência %1/%2 inválida: o mês deve estar entre 01 e 12.").arg(mes, ano).toStdString());
    return QDate(a, m, primeiro.daysInMonth());
}

} // namespace ferias_apoio

using namespace ferias_apoio;

// ---------------------------------------------------------------- vacation pay and its one third

Currency ValorFERIAS(const LicencaContext& c, const PayRow* atual)
{
    mesmaCompetencia(c);
    const QString& modo = c.licencas.configuracao.feriasChar;
    auto todas = [](const PayRow&) { return true; };
    if (eh(modo, "01"))
        return c.licencas.competenciaAnterior
                   ? creditosMarcados(c, c.licencas.eventosFerias, *c.licencas.competenciaAnterior,
                                      QChar(kFolhaNormal), atual, todas)
                   : Currency();
    if (eh(modo, "02"))
        return creditosMarcados(c, c.licencas.eventosFerias, c.licencas.competencia, QChar(kFolhaNormal), atual, todas);
    return {};
}

std::int64_t MesesTercoFerias(const QDate& admissao, const QDate& fim)
{
    if (!admissao.isValid() || !fim.isValid())
        return 0;
    if (FuncaoGeral::AnosCompletos(admissao, fim) >= 1)
        return 12;
    const std::int64_t dias = admissao.daysTo(fim);
    if (dias <= 0)
        return 0;
    // days ÷ 30.4375 = days × 10000 ÷ 304375, to the whole month, halves to even
    return sys::divRoundHalfEven(__int128(dias) * 10000, 304375);
}

Currency ValorS3FERIAS(const LicencaContext& c, const PayRow* atual)
{
    mesmaCompetencia(c);
    const ItemContext& it = c.item;
    const QDate fim = fimDoMes(it.ano, it.mes);
    const std::int64_t m = MesesTercoFerias(it.vinculo.datAdmiss, fim);

    // Absences: the unit value times the quantity of the first flagged FA row.
    Currency faltas;
    for (const PayRow& r : it.linhas()) {
        if (!naCompetencia(r, it.ano, it.mes) || r.tipoFolha != it.tipoFolha || mesma(r, atual)
            || !c.licencas.eventosTercoFerias.count(r.cdProvento) || !eh(r.cprov, "FA"))
            continue;
        faltas = BasecalculoFaltas(it, it.configuracao().falta, r.tipoFalta) * r.quantidade;
        break;
    }
    const Currency p = creditosMarcados(c, c.licencas.eventosTercoFerias, c.licencas.competencia, it.tipoFolha, atual,
                                        [](const PayRow&) { return true; });
    const QString& modo = c.licencas.configuracao.tercoFerias;
    if (eh(modo, "01"))
        return p - faltas;
    if (eh(modo, "02"))
        return arredonda(__int128((p - faltas).raw()) * m, 12);
    return {};
}

ResultadoItem BAseCalculoS3FERIAS(const LicencaContext& c, const PayRow& linha)
{
    ResultadoItem res;
    res.quantidade = Currency::fromUnits(1);
    if (linha.acao == QLatin1Char(kAcaoCalculada))
        res.base = ValorS3FERIAS(c, &linha);
    return res;
}

// ---------------------------------------------------------------- vacation base and pecuniary allowance

ResultadoItem Basecalculoferias(const LicencaContext& c, const PayRow& linha)
{
    mesmaCompetencia(c);
    ResultadoItem res;
    bool ok = false;
    const int modo = c.licencas.configuracao.feriasChar.trimmed().toInt(&ok);
    auto credito = [](const PayRow& r) { return r.tipoProv == QLatin1Char(kProvento); };
    if (ok && modo == 1)
        res.base = c.licencas.competenciaAnterior
                       ? creditosMarcados(c, c.licencas.eventosFerias, *c.licencas.competenciaAnterior,
                                          QChar(kFolhaNormal), &linha, credito)
                       : Currency();
    else if (ok && modo == 2)
        res.base = creditosMarcados(c, c.licencas.eventosFerias, c.licencas.competencia, c.item.tipoFolha, &linha,
                                    credito);
    return res;
}

ResultadoItem Basecalculo_Abono_Pecuniario(const LicencaContext& c, const PayRow& linha)
{
    mesmaCompetencia(c);
    const QString& atual = c.licencas.competencia;
    // the bond's own latest competence before this one, of any payroll type
    QString ultima;
    for (const PayRow& r : c.item.linhas()) {
        const QString comp = r.anoRef + r.mesRef;
        if (comp < atual && comp > ultima)
            ultima = comp;
    }
    const Currency salario = ultima.isEmpty()
                                 ? Currency()
                                 : creditosMarcados(c, c.licencas.eventosFerias, ultima, c.item.tipoFolha, &linha,
                                                    [](const PayRow&) { return true; });
    // ten days of pay and their third, each to four places
    const Currency dias = arredonda(__int128(salario.raw()) * 10, 30);
    const Currency terco = arredonda(__int128(salario.raw()) * 10, 90);
    ResultadoItem res;
    res.quantidade = Currency::fromUnits(1);
    res.base = dias + terco;
    return res;
}

ResultadoItem calcula_Abono_Pecuniario(const LicencaContext& c, const PayRow& linha)
{
    ResultadoItem res = Basecalculo_Abono_Pecuniario(c, linha);
    res.valor = *res.base;
    return res;
}

} // namespace calculation
