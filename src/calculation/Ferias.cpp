// The vacation pay and its one third, the vacation base and the pecuniary allowance.

#include "calculation/ItensApoio.h"
#include "calculation/ItensFolha.h"
#include "calculation/Licencas.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"

namespace calculation {

using namespace apoio;
using sys::Currency;

namespace ferias_apoio {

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
    c.conferir();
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
    c.conferir();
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

QString SemBaseFerias(const LicencaContext& c, const PayRow& linha)
{
    const bool terco = eh(linha.cprov, "UT");
    if ((!terco && !eh(linha.cprov, "FE")) || linha.acao != QLatin1Char(kAcaoCalculada)
        || linha.baseCalculo > Currency())
        return {};
    const ItemContext& it = c.item;
    const ConfiguracaoLicencas& cfg = c.licencas.configuracao;
    const QString item = terco ? QStringLiteral("1/3 de férias") : QStringLiteral("férias");
    const QString incidencia = terco ? QStringLiteral("\"1/3 de Férias\"") : QStringLiteral("\"Férias\"");
    auto motivo = [&](const QString& m) { return mensagemSemBase(it, linha, item, m); };
    const QString& modo = terco ? cfg.tercoFerias : cfg.feriasChar;
    if (!eh(modo, "01") && !eh(modo, "02"))
        return motivo(terco ? QStringLiteral("a base do 1/3 de férias não está escolhida nas configurações")
                            : QStringLiteral("a remuneração das férias não está escolhida nas configurações"));
    // The payroll the base is read from, and its credits with the incidence.
    QString competencia = c.licencas.competencia;
    QChar folha = terco ? it.tipoFolha : QChar(kFolhaNormal);
    if (!terco && eh(modo, "01")) {
        if (!c.licencas.competenciaAnterior)
            return motivo(QStringLiteral("não há folha anterior a esta para a remuneração das férias"));
        competencia = *c.licencas.competenciaAnterior;
    }
    const std::set<std::int64_t>& eventos = terco ? c.licencas.eventosTercoFerias : c.licencas.eventosFerias;
    const Currency creditos =
        creditosMarcados(c, eventos, competencia, folha, &linha, [](const PayRow&) { return true; });
    // The one third reads this payroll; the vacation pay a normal payroll, of this month or the one before.
    const QString qual = terco ? QStringLiteral("desta folha")
                               : QStringLiteral("da folha normal de %1/%2").arg(competencia.mid(4, 2), competencia.left(4));
    if (!(creditos > Currency()))
        return motivo(QStringLiteral("nenhum provento %1 tem a incidência %2").arg(qual, incidencia));
    if (terco && eh(modo, "02") && MesesTercoFerias(it.vinculo.datAdmiss, fimDoMes(it.ano, it.mes)) == 0)
        return motivo(QStringLiteral("o vínculo não tem mês de serviço até o fim da competência"));
    if (terco)
        return motivo(QStringLiteral("as faltas superam os proventos com a incidência %1").arg(incidencia));
    return motivo(QStringLiteral("os proventos com a incidência %1 %2 não somam valor positivo").arg(incidencia, qual));
}

// ---------------------------------------------------------------- rows computed without a base

QString mensagemSemBase(const ItemContext& c, const PayRow& linha, const QString& item, const QString& motivo)
{
    const EventoItem* e = c.tabelas.evento(linha.cdProvento);
    QString valor = linha.valor().toString(2);
    valor.replace(u'.', u',');
    return QStringLiteral("Evento %1%2 (%3) calculado sem base e gravado com %4: %5.")
        .arg(QString::number(linha.cdProvento), e && !e->nome.isEmpty() ? QStringLiteral(" - ") + e->nome : QString(),
             item, valor, motivo);
}

// ---------------------------------------------------------------- vacation base and pecuniary allowance

ResultadoItem Basecalculoferias(const LicencaContext& c, const PayRow& linha)
{
    c.conferir();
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
    c.conferir();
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
