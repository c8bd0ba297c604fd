#include "federal/forms/GuiasFolhaCentral.h"

#include "federal/Guias.h"
#include "federal/GuiasDetalhe.h"
#include "federal/reports/TRptGuias.h"

#include <array>

namespace federal::forms {

namespace {
namespace guiasfc_impl {

// The filter-data lines: one per filled basic selection, " ORG.: code-name" ...
QStringList linhasFiltro(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e)
{
    QStringList l;
    if (e.avancado)
        return l;
    using namespace FuncaoGeral;
    const std::pair<QString, std::pair<QString, std::function<QString(const QString&)>>> itens[] = {
        {QStringLiteral(" ORG.: "), {e.orgao, [&c](const QString& t) { return MostrarOrgao(c, t); }}},
        {QStringLiteral(" LOT.: "), {e.lotacao, [&c](const QString& t) { return MostrarLotacao(c, t); }}},
        {QStringLiteral(" CAR.: "), {e.cargo, [&c](const QString& t) { return MostrarCargo(c, t); }}},
        {QStringLiteral(" DEPTO.: "), {e.depto, [&c](const QString& t) { return Mostrardepto(c, t); }}},
        {QStringLiteral(" SET.: "), {e.setor, [&c](const QString& t) { return MostrarSetor(c, t); }}},
        {QStringLiteral(" FON.: "), {e.fonte, [&c](const QString& t) { return MostrarFonte(c, t); }}},
    };
    for (const auto& [rotulo, par] : itens)
        if (!par.first.isEmpty())
            l << rotulo + par.first + u'-' + par.second(par.first).trimmed().left(30);
    return l;
}

// The line under the corporate name: the last of organ, posting and sector filled.
QString subentidade(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e)
{
    if (e.avancado)
        return {};
    if (!e.setor.isEmpty())
        return e.setor + u'-' + FuncaoGeral::MostrarSetor(c, e.setor).trimmed().left(30);
    if (!e.lotacao.isEmpty())
        return e.lotacao + u'-' + FuncaoGeral::MostrarLotacao(c, e.lotacao).trimmed().left(30);
    if (!e.orgao.isEmpty())
        return e.orgao + u'-' + FuncaoGeral::MostrarOrgao(c, e.orgao).trimmed().left(30);
    return {};
}

QStringList vinculos(db::Transaction& tx, const QList<std::int64_t>& codigos)
{
    QStringList l{QStringLiteral("Vínculos:")};
    FuncaoGeral::QryTemp q(tx);
    for (const std::int64_t v : codigos) {
        q.open(QStringLiteral("SELECT NOME FROM VINCULOS WHERE CODIGO = :C"), {{QStringLiteral("C"), db::Value(v)}});
        l << data::textoVinculo(v, q.next() ? q.value(0).toString().trimmed() : QString());
    }
    return l;
}

} // namespace guiasfc_impl
} // namespace

void imprimirGuiaFolhaCentral(const FuncaoGeral::DbCtx& c, const listings::EscolhasFolhaCentral& e,
                              const MostrarGuia& mostrar)
{
    using namespace guiasfc_impl;
    using listings::ModoFolhaCentral;
    const QString erro = listings::validarFolhaCentral(e);
    if (!erro.isEmpty())
        throw data::FiltroBaseErro(erro);
    EntradaDetalhe entrada;
    entrada.escolhas = e.escolhas;
    entrada.nivel = e.nivel;
    const data::FiltroBaseEscolhas& x = e.escolhas;
    const EntidadeGuia entidade = entidadeGuia(c.tx);

    reports::OpcoesGuia o;
    if (e.dadosFiltro) {
        o.vinculos = linhasFiltro(c, x);
        if (e.modo == ModoFolhaCentral::Gps)
            o.vinculos << vinculos(c.tx, x.vinculos);
    }
    const QString sub = subentidade(c, x);

    if (e.modo == ModoFolhaCentral::Gpm) {
        const ValoresGpmDetalhe v = valoresGpmDetalhe(c.tx, entrada);
        const bool decimo = x.mes == QLatin1String("12") && x.tipoFolha == QLatin1String("D");
        const QString comp = (decimo ? QStringLiteral("13") : x.mes) + u'/' + x.ano;
        mostrar(reports::TFrmRptGPM::definicao(o, v), reports::TFrmRptGPM::linhas(entidade, v, comp, sub));
        return;
    }
    const bool decimo = x.tipoFolha == QLatin1String("D")
                     && tipoDecimoPrimeiraLinha(c.tx, x.ano, x.mes, x.tipoFolha) == QLatin1String("F");
    const QString comp = (decimo ? QStringLiteral("13") : x.mes) + u'/' + x.ano;
    std::vector<reports::GuiaGpsDetalhe> guias;
    if (e.modo == ModoFolhaCentral::Gps) {
        guias.push_back({QString(), QString(), valoresGpsDetalhe(c.tx, entrada)});
        mostrar(reports::TFrmGPS::definicao(o), reports::TFrmGPS::linhas(entidade, guias, comp, sub));
        return;
    }
    if (e.modo != ModoFolhaCentral::GpsSetor)
        return;
    // One guide per organ and sector of the filter's rows.
    const listings::Consulta setores = listings::consultaFolhaCentral(e);
    FuncaoGeral::QryTemp q(c.tx);
    q.open(setores.sql, setores.params);
    std::vector<std::array<QString, 4>> linhas;
    while (q.next())
        linhas.push_back({q.value(QStringLiteral("CD_ORGAO")).toString(), q.value(QStringLiteral("NOME_ORG")).toString().trimmed(),
                          q.value(QStringLiteral("CD_SETOR")).toString(), q.value(QStringLiteral("NOME_SET")).toString().trimmed()});
    q.close();
    // Every sector's amounts in one grouped statement.
    const auto valores = valoresGpsPorSetor(c.tx, entrada);
    for (const auto& [orgao, nomeOrgao, setor, nomeSetor] : linhas) {
        const auto v = valores.find({orgao, setor});
        guias.push_back({QStringLiteral("Órgão: ") + orgao + u'-' + nomeOrgao,
                         QStringLiteral("Setor: ") + setor + u'-' + nomeSetor,
                         v == valores.end() ? ValoresGpsDetalhe{} : v->second});
    }
    mostrar(reports::TRptGPSSetor::definicao(o), reports::TFrmGPS::linhas(entidade, guias, comp, sub));
}

} // namespace federal::forms
