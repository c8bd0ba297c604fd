// The bases of the sick aid and of the maternity leave, and the days of a
// month left after a leave.

#include "calculation/ItensApoio.h"
#include "calculation/Licencas.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"

#include <QStringList>

#include <unordered_set>

namespace calculation {

using namespace apoio;
using sys::Currency;

namespace licencas_apoio {

// A leave kind: its setting, the categories of its rows and those left out of its base.
struct TipoLicenca
{
    QString ConfiguracaoLicencas::*configuracao;
    QStringList categorias;
    QStringList foraDaBase;
};

const TipoLicenca kAuxilioDoenca{&ConfiguracaoLicencas::auxDoenca, {"XD"}, {"DS", "DP", "UT", "FE"}};
const TipoLicenca kLicencaMaternidade{&ConfiguracaoLicencas::licMaternidade, {"LM", "LP"}, {"DS", "DP", "UT"}};

ResultadoItem baseLicenca(const LicencaContext& c, const PayRow& linha, const TipoLicenca& tipo)
{
    ResultadoItem res;
    if (c.licencas.competencia != c.item.ano + c.item.mes)
        throw std::logic_error("leave data of another competence");
    if (!eh(c.licencas.configuracao.*tipo.configuracao, "02"))
        return res;
    const ItemContext& it = c.item;
    const TabelasItens& t = it.tabelas;
    const QString atual = c.licencas.competencia;

    // The bond's earlier rows: those of the item loads and its leave history, once each.
    std::vector<const PayRow*> linhas;
    std::unordered_set<std::int64_t> vistas;
    auto juntar = [&](const std::vector<PayRow>& de) {
        for (const PayRow& r : de) {
            if (r.anoRef + r.mesRef >= atual || mesma(r, &linha))
                continue;
            if (r.codigo && !vistas.insert(*r.codigo).second)
                continue;
            linhas.push_back(&r);
        }
    };
    juntar(it.linhas());
    auto historico = c.licencas.historico.constFind(it.vinculo.matricula);
    if (historico != c.licencas.historico.cend())
        juntar(*historico);

    std::set<QString> meses;
    for (const PayRow* r : linhas) {
        const EventoItem* e = t.evento(r->cdProvento);
        if (e && tipo.categorias.contains(e->cprov))
            meses.insert(r->anoRef + r->mesRef);
    }
    const QString base = CompetenciaBaseLicenca(meses, atual);

    const bool geral = it.vinculo.regPrev == QLatin1Char('1');
    Currency soma;
    for (const PayRow* r : linhas) {
        if (r->anoRef + r->mesRef != base)
            continue;
        const EventoItem* e = t.evento(r->cdProvento);
        if (!e || !(geral ? e->inss : e->acPmss) || tipo.foraDaBase.contains(e->cprov))
            continue;
        soma += r->vlTotalPro.value_or(Currency());
        soma -= r->vlTotalDsp.value_or(Currency());
    }
    res.base = soma;
    return res;
}

} // namespace licencas_apoio

using namespace licencas_apoio;

QString CompetenciaBaseLicenca(const std::set<QString>& mesesLicenca, const QString& competencia)
{
    QString mes = FuncaoGeral::CompAnterior(competencia);
    while (mesesLicenca.count(mes))
        mes = FuncaoGeral::CompAnterior(mes);
    return mes;
}

ResultadoItem BaseCalculoAuxDoenca(const LicencaContext& c, const PayRow& linha)
{
    return baseLicenca(c, linha, kAuxilioDoenca);
}

ResultadoItem BaseCalculoLicencaMaternidade(const LicencaContext& c, const PayRow& linha)
{
    return baseLicenca(c, linha, kLicencaMaternidade);
}

int DiasRestantesLicencaComp(int ano, int mes, const std::optional<AfastamentoFinal>& afastamento)
{
    const QDate primeiro(ano, mes, 1);
    if (!primeiro.isValid())
        throw data::ConversionError(QStringLiteral("Competência %1/%2 inválida: o mês deve estar entre 01 e 12.")
                                        .arg(mes, 2, 10, QLatin1Char('0'))
                                        .arg(ano)
                                        .toStdString());
    const bool noMes = afastamento && afastamento->dataFinal.isValid()
                       && afastamento->dataFinal.year() == ano && afastamento->dataFinal.month() == mes;
    const int diaFinal = noMes ? afastamento->dataFinal.day() : 0;
    const QString codigo = noMes ? afastamento->codAfast.trimmed() : QString();
    int dias = std::max(primeiro.daysInMonth(), 30);
    if (codigo == QLatin1String("04"))
        dias = std::min(dias, 30);
    if (codigo == QLatin1String("11"))
        return 30;
    return std::max(dias - diaFinal, 0);
}

int DiasRestantesLicencaComp(const LicencaContext& c)
{
    auto a = c.licencas.afastamentos.constFind(c.item.vinculo.matricula);
    return DiasRestantesLicencaComp(c.item.ano.toInt(), c.item.mes.toInt(),
                                    a == c.licencas.afastamentos.cend() ? std::nullopt
                                                                        : std::optional<AfastamentoFinal>(*a));
}

} // namespace calculation
