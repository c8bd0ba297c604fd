#include "reports/listings/FolhaLotacao.h"

#include "data/TextosFolha.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QHash>

#include <array>

namespace listings {

namespace {
namespace folhalotacao_impl {

using data::ExibirLinha;
using data::Figura;
using data::LinhaFechamento;
using data::MontanteFigura;
using data::RegimeFigura;
using data::SelecaoFigura;
using data::ValoresGrupo;
using sys::Currency;

const char* const kColunasLotacao =
    "F.CD_ORGAO, F.CD_LOTA, O.NOME AS ONOME, L.NOME AS LNOME, VF.LOTACAO, F.ANO_REF AS ANO, F.MES_REF AS MES, "
    "F.ANO_REF || F.MES_REF AS COMP, F.TIPOFOLHA, F.TIPODECIMO, F.TIPOFALTA, F.MATRICULA, F.CD_FUNCIONA, "
    "FUNC.NOME AS NFUNC, C.NOME AS CNOME, V.NOME AS VNOME, F.VINCULO, VF.DAT_ADMISS, VF.HORAS_TRAB, VF.CD_NIVSAL, "
    "F.CD_PROVENTO AS COD_PROV, P.NOME AS NPROV, F.REF, F.CPROV, F.QUANTIDADE, F.BASE_CALCULO, P.OPERACAO, "
    "COALESCE(F.VL_TOTAL_PRO, 0) AS TOTAL_PRO, COALESCE(F.VL_TOTAL_DSP, 0) AS TOTAL_DSP, "
    "COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0) AS VALOR_LIQUIDO";

void executarLotacao(db::Query& q, const FuncaoGeral::SqlParams& params, int* comandos)
{
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    if (comandos)
        ++*comandos;
}

report::DataSource tabelaLotacao(db::Transaction& tx, const QString& sql, const FuncaoGeral::SqlParams& params, int* comandos)
{
    db::Query q(tx, sql);
    executarLotacao(q, params, comandos);
    report::DataSource ds(data::colunasRelatorio(q));
    while (q.next())
        ds.appendRow(data::linhaRelatorio(q));
    return ds;
}

FuncaoGeral::SqlParams comParametrosLotacao(const data::CondicaoFiltro& f, FuncaoGeral::SqlParams extra)
{
    FuncaoGeral::SqlParams p = f.params;
    p.insert(p.end(), extra.begin(), extra.end());
    return p;
}

data::OpcoesFiltroFolha opcoesFiltro(const OpcoesFolhaLotacao& o)
{
    data::OpcoesFiltroFolha f = o.filtro;
    // The bank typed applies beside either selection; only events that enter the net pay.
    f.bancoDigitado = data::BancoDigitado::Sempre;
    f.soLiquido = true;
    f.tipoBeneficio.clear();
    return f;
}

SelecaoFigura inssOuDp(RegimeFigura regime)
{
    SelecaoFigura s;
    s.sinais = {QStringLiteral("INSS")};
    s.comDp = true;
    s.regime = regime;
    return s;
}

LinhaFechamento comQtde(LinhaFechamento l, const char* qtde)
{
    l.qtde = QString::fromLatin1(qtde);
    l.mascara = QStringLiteral("###,###,###,#00.00");
    return l;
}

bool diferenteDeZero(const ValoresGrupo& v, const char* nome) { return !v.valor(QString::fromLatin1(nome)).isZero(); }

} // namespace folhalotacao_impl
} // namespace


data::CondicaoFiltro filtroPagamentosLotacao(const OpcoesFolhaLotacao& o)
{
    using namespace folhalotacao_impl;
    return data::filtroFolha(o.escolhas, opcoesFiltro(o), data::FiltroSobre::Folha);
}

data::CondicaoFiltro filtroVinculosLotacao(const OpcoesFolhaLotacao& o)
{
    using namespace folhalotacao_impl;
    return data::filtroFolha(o.escolhas, opcoesFiltro(o), data::FiltroSobre::Vinculo);
}

QString origemFolhaLotacao()
{
    return QStringLiteral(" FROM FOLHA F"
                          " JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA"
                          " JOIN SETOR S ON S.CODIGO = F.CD_SETOR"
                          " JOIN DEPARTAMENTO D ON D.CODIGO = F.CD_DEPTO"
                          " JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO"
                          " JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE"
                          " JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = F.CD_FUNCIONA"
                          " JOIN MUNICIPIO MUN ON MUN.COD_IBGE = FUNC.COD_IBGE"
                          " JOIN CARGOS C ON C.CODIGO = F.CD_CARGO"
                          " JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"
                          " JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO"
                          " JOIN VINCULOS V ON V.CODIGO = F.VINCULO"
                          " WHERE 1 = 1");
}

Consulta consultaFolhaLotacao(const OpcoesFolhaLotacao& o)
{
    using namespace folhalotacao_impl;
    const data::CondicaoFiltro f = filtroPagamentosLotacao(o);
    Consulta c;
    c.sql = QStringLiteral("SELECT ") + QString::fromLatin1(kColunasLotacao)
          + origemFolhaLotacao() + f.sql
          + QStringLiteral(" ORDER BY F.CD_ORGAO, F.CD_LOTA, FUNC.NOME, F.CD_SETOR, F.CD_DEPTO, F.CD_FONTE, "
                           "F.MATRICULA, P.TIPO, P.ORDEM, ")
          + data::ordemPeriodosVencidos();
    c.params = f.params;
    return c;
}

const QStringList& colunasFolhaLotacao()
{
    using namespace folhalotacao_impl;
    static const QStringList colunas = {
        "CD_ORGAO", "CD_LOTA", "ONOME", "LNOME", "LOTACAO", "ANO", "MES", "COMP", "TIPOFOLHA", "TIPODECIMO",
        "TIPOFALTA", "MATRICULA", "CD_FUNCIONA", "NFUNC", "CNOME", "VNOME", "VINCULO", "DAT_ADMISS", "HORAS_TRAB",
        "CD_NIVSAL", "COD_PROV", "NPROV", "REF", "CPROV", "QUANTIDADE", "BASE_CALCULO", "OPERACAO", "TOTAL_PRO",
        "TOTAL_DSP", "VALOR_LIQUIDO"};
    return colunas;
}

report::DataSource cursorFolhaLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos)
{
    using namespace folhalotacao_impl;
    const Consulta c = consultaFolhaLotacao(o);
    db::Query q(tx, c.sql);
    executarLotacao(q, c.params, comandos);
    return data::cursorRelatorio(std::move(q), colunasFolhaLotacao());
}

report::DataSource afastadosCompetencia(db::Transaction& tx, const data::CondicaoFiltro& f, const QString& ano,
                                        const QString& mes, int* comandos)
{
    using namespace folhalotacao_impl;
    const QString sql =
        QStringLiteral("SELECT VF.ORGAO, VF.SETOR, VF.LOTACAO, VF.CODIGO_MOD_SIOPE, VF.MATRICULA, FUNC.NOME, AF.T_AFAST, "
                       "AF.DATA_INICIAL, AF.DATA_FINAL, C.CODIGO AS CCOD, C.NOME AS CNOME, V.CODIGO AS VCOD, V.NOME AS VNOME "
                       "FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, CARGOS C, VINCULOS V, AFASTAMENTO AF "
                       "WHERE VF.MATRICULA = AF.MATRICULA AND C.CODIGO = VF.CARGO AND VF.VINCULO = V.CODIGO "
                       "AND VF.ATIVO = 'S' AND VF.CD_FUNCIONA = FUNC.MATRICULA")
        + f.sql
        + QStringLiteral(" AND AF.ANO_INI || AF.MES_INI <= CAST(:LL_COMP AS VARCHAR(6))"
                         " AND AF.ANO_FIM || AF.MES_FIM >= CAST(:LL_COMP AS VARCHAR(6))"
                         " ORDER BY FUNC.NOME, VF.MATRICULA, AF.CODIGO");
    return tabelaLotacao(tx, sql, comParametrosLotacao(f, {{QStringLiteral("LL_COMP"), ano + mes}}), comandos);
}

report::DataSource desligadosCompetencia(db::Transaction& tx, const data::CondicaoFiltro& f, const QString& ano,
                                         const QString& mes, int* comandos)
{
    using namespace folhalotacao_impl;
    const QString sql =
        QStringLiteral("SELECT VF.ORGAO, VF.SETOR, VF.LOTACAO, VF.CODIGO_MOD_SIOPE, VF.MATRICULA, FUNC.NOME, "
                       "C.CODIGO AS CCOD, C.NOME AS CNOME, V.CODIGO AS VCOD, V.NOME AS VNOME, VF.DATA_DESLIG, VF.COD_DESLIG "
                       "FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, CARGOS C, VINCULOS V "
                       "WHERE C.CODIGO = VF.CARGO AND VF.VINCULO = V.CODIGO AND VF.CD_FUNCIONA = FUNC.MATRICULA "
                       "AND VF.ATIVO = 'N'")
        + f.sql
        + QStringLiteral(" AND EXTRACT(YEAR FROM VF.DATA_DESLIG) = :LL_ANO AND EXTRACT(MONTH FROM VF.DATA_DESLIG) = "
                         ":LL_MES ORDER BY FUNC.NOME, VF.MATRICULA");
    report::DataSource ds = tabelaLotacao(
        tx, sql, comParametrosLotacao(f, {{QStringLiteral("LL_ANO"), ano.toInt()}, {QStringLiteral("LL_MES"), mes.toInt()}}),
        comandos);
    const int motivo = ds.addColumn(QStringLiteral("MOTIVO"));
    for (int r = 0; r < ds.rowCount(); ++r)
        ds.setValue(r, motivo, data::textoMotivoDesligamento(report::keyText(ds.value(r, QStringLiteral("COD_DESLIG")))));
    return ds;
}

report::DataSource afastadosLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos)
{
    return afastadosCompetencia(tx, filtroVinculosLotacao(o), o.ano, o.mes, comandos);
}

report::DataSource desligadosLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos)
{
    return desligadosCompetencia(tx, filtroVinculosLotacao(o), o.ano, o.mes, comandos);
}

report::DataSource resumoEventosLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o, int* comandos)
{
    using namespace folhalotacao_impl;
    const data::CondicaoFiltro f = filtroPagamentosLotacao(o);
    const QString sql =
        QStringLiteral("SELECT F.CD_ORGAO, F.CD_LOTA, F.CD_PROVENTO, ") + nomeEventoResumo()
        + QStringLiteral(" AS NPROV, P.TIPO, ") + qtdeVinculosResumo()
        + QStringLiteral(" AS QTDE_VINC, COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS TOTAL_PROVENTOS, "
                       "COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_DESPESAS, "
                       "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS TOTAL_LIQUIDO "
                       "FROM FOLHA F JOIN SETOR S ON S.CODIGO = F.CD_SETOR JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                       "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN FONTE FO ON FO.CODIGO = F.CD_FONTE "
                       "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                       "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                       "WHERE (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)")
        + f.sql
        + QStringLiteral(" GROUP BY F.CD_ORGAO, F.CD_LOTA, P.TIPO, P.ORDEM, ") + nomeEventoResumo()
        + QStringLiteral(", F.CD_PROVENTO ORDER BY F.CD_ORGAO, F.CD_LOTA, P.TIPO, P.ORDEM, F.CD_PROVENTO, ")
        + nomeEventoResumo();
    return tabelaLotacao(tx, sql, f.params, comandos);
}

TaxasEntidade lerTaxasEntidade(db::Transaction& tx, int* comandos)
{
    using namespace folhalotacao_impl;
    db::Query q(tx, QStringLiteral("SELECT FIRST 1 INSS_EMPRESA, RAT, PERC_PMSS, PM_FUND_RESERVA FROM ENTIDADE "
                                   "WHERE ENT_PADRAO = 'S'"));
    executarLotacao(q, {}, comandos);
    TaxasEntidade t;
    if (q.next()) {
        t.inssEmpresa = q.value(0).toCurrency();
        t.rat = q.value(1).toCurrency();
        t.percPmss = q.value(2).toCurrency();
        t.fundoReserva = q.value(3).toCurrency();
    }
    return t;
}

EncargosFolhaLotacao::EncargosFolhaLotacao(db::Transaction& tx, const OpcoesFolhaLotacao& o,
                                           const TaxasEntidade& taxas, FuncaoGeral::MotorBases& motor, int* comandos)
    : m_taxas(taxas)
{
    using namespace folhalotacao_impl;
    const data::CondicaoFiltro filtro = filtroPagamentosLotacao(o);
    data::EscopoFiguras escopo{filtro, {QStringLiteral("F.CD_ORGAO"), QStringLiteral("F.CD_LOTA")}};
    escopo.juntarPorIndice = true;
    m_figuras.emplace(tx, std::move(escopo), comandos);
    data::FigurasFolha& f = *m_figuras;
    SelecaoFigura proprio;
    proprio.regime = RegimeFigura::ProprioPatronal;
    f.somar({
        {QStringLiteral("binss"), inssOuDp(RegimeFigura::PatronalGeral), MontanteFigura::Liquido},
        {QStringLiteral("qtdePtr"), inssOuDp(RegimeFigura::PatronalGeral), MontanteFigura::Vinculos},
        {QStringLiteral("brat"), inssOuDp(RegimeFigura::RatGeral), MontanteFigura::Liquido},
        {QStringLiteral("qtdeRat"), inssOuDp(RegimeFigura::RatGeral), MontanteFigura::Vinculos},
        {QStringLiteral("qtdePm"), proprio, MontanteFigura::Vinculos},
        {QStringLiteral("vinculos"), SelecaoFigura{}, MontanteFigura::Vinculos},
    });
    f.lerBasePropria(QStringLiteral("pm"), motor, data::DecimoRescisao::ComoNormal, proprio);

    // Bank and payslip: the events that enter the net pay by the payroll's own copy of their flags.
    QHash<QStringList, std::array<Currency, 4>> pagamentos;
    {
        const QString sql =
            QStringLiteral("SELECT F.CD_ORGAO, F.CD_LOTA, VF.CONTRA_CHEQUE, "
                           "COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0), "
                           "COUNT(DISTINCT F.MATRICULA) "
                           "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                           "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                           "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                           "WHERE VF.CONTRA_CHEQUE IN ('S', 'N') AND EXISTS (SELECT 1 FROM PROVENTOS_HISTORICOS PH "
                           "WHERE PH.ANO_REF = F.ANO_REF AND PH.MES_REF = F.MES_REF AND PH.TIPOFOLHA = F.TIPOFOLHA "
                           "AND PH.CD_PROVENTO = F.CD_PROVENTO AND PH.ACUM_LIQUIDO = 'S')")
            + filtro.sql + QStringLiteral(" GROUP BY F.CD_ORGAO, F.CD_LOTA, VF.CONTRA_CHEQUE");
        db::Query q(tx, sql);
        executarLotacao(q, filtro.params, comandos);
        while (q.next()) {
            auto& p = pagamentos[{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()}];
            const bool banco = q.value(2).toString().trimmed() == u"N";
            p[banco ? 0 : 2] = q.value(3).toCurrency();
            p[banco ? 1 : 3] = Currency::fromUnits(q.value(4).toInt());
        }
    }

    const TaxasEntidade t = m_taxas;
    f.completar([&](const QStringList& chave, ValoresGrupo& v) {
        const Currency binss = v.valor(QStringLiteral("binss")), brat = v.valor(QStringLiteral("brat")),
                       pm = v.valor(QStringLiteral("pm"));
        v.definir(QStringLiteral("patronal"), data::percentualCentavos(binss, t.inssEmpresa));
        v.definir(QStringLiteral("rat"), data::percentualCentavos(brat, t.rat));
        v.definir(QStringLiteral("ptrPm"), data::percentualCentavos(pm, t.percPmss));
        v.definir(QStringLiteral("reservaPm"), data::percentualCentavos(pm, t.fundoReserva));
        const auto p = pagamentos.value(chave);
        v.definir(QStringLiteral("banco"), p[0]);
        v.definir(QStringLiteral("qtdeBanco"), p[1]);
        v.definir(QStringLiteral("cc"), p[2]);
        v.definir(QStringLiteral("qtdeCc"), p[3]);
    });
}

std::vector<data::LinhaFechamento> EncargosFolhaLotacao::linhas() const
{
    using namespace folhalotacao_impl;
    const auto com = [](LinhaFechamento l, const char* figura) {
        l.tambem = [figura](const ValoresGrupo& v) { return diferenteDeZero(v, figura); };
        return l;
    };
    const auto taxa = [](LinhaFechamento l, Currency t) {
        l.taxa = [texto = QStringLiteral(" (") + data::textoTaxa(t) + QStringLiteral("%)")](const ValoresGrupo&) {
            return texto;
        };
        return l;
    };
    const auto figura = [](const char* rotulo, const char* nome) {
        return LinhaFechamento::figura(QString::fromUtf8(rotulo), QString::fromLatin1(nome));
    };
    std::vector<LinhaFechamento> l;
    l.push_back(com(comQtde(figura("BASE P/CÁLCULO DO INSS", "binss"), "qtdePtr"), "binss"));
    l.push_back(taxa(com(comQtde(figura("INSS EMPRESA", "patronal"), "qtdePtr"), "binss"), m_taxas.inssEmpresa));
    l.push_back(taxa(com(comQtde(figura("ALÍQUOTA RAT", "rat"), "qtdeRat"), "brat"), m_taxas.rat));
    l.push_back(com(comQtde(figura("BASE P/CÁLCULO PREV. MUNICIPAL", "pm"), "qtdePm"), "pm"));
    l.push_back(com(comQtde(figura("VALOR PATRONAL PREV. MUNICIPAL", "ptrPm"), "qtdePm"), "pm"));
    l.push_back(com(comQtde(figura("FUNDO RESERVA PREV. MUNICIPAL", "reservaPm"), "qtdePm"), "pm"));
    l.push_back(com(comQtde(figura("PAGAMENTO EM BANCO:", "banco"), "qtdeBanco"), "banco"));
    l.push_back(com(comQtde(figura("PAGAMENTO EM CONTRA CHEQUE:", "cc"), "qtdeCc"), "cc"));
    LinhaFechamento vinculos;
    vinculos.rotulo = QStringLiteral("TOTAL DE VÍNCULOS:");
    vinculos.qtde = QStringLiteral("vinculos");
    // A count alone: the figure's column stays empty.
    vinculos.mascara = QStringLiteral("0;0;''");
    l.push_back(vinculos);
    return l;
}

QString notaAfastamentoLotacao(const QString& codigo)
{
    using namespace folhalotacao_impl;
    if (codigo.trimmed() == u"03")
        return QStringLiteral("LICENÇA INSS");
    return data::notaAfastamento(codigo);
}

} // namespace listings
