// The two-column summary ("Modelo 2"): the credit events in two columns (the left
// half rounded up, the right from the top), the debit block, the general totals, the
// bank and payslip lines, the guide blocks over the contribution views and the
// accounting totals, each against its own statement; whole group codes; a group
// without credits among others; the filter band; the pages read back.

#include "reports/summaries/reports/TRptResFlexivel.h"

#include "ResumosFixture.h"
#include "data/reports/EntidadeRelatorio.h"
#include "reports/summaries/ContribuicoesFolha.h"

#include <gtest/gtest.h>

namespace {
namespace resumo_flexivel_teste {

using listagem_fixture::M;
using summaries::LinhaFlexivel;
using summaries::ParametrosResumo;
using summaries::TipoResumoGeral;
using sys::Currency;

class ResumoFlexivelTest : public resumos_fixture::ResumosTest
{
protected:
    // The base selection of kind "1" with the competence.
    data::CondicaoFiltro comum(const char* tipoFolha = "N")
    {
        data::FiltroBaseEscolhas e;
        e.ano = "2026";
        e.mes = "03";
        e.tipoFolha = QString::fromLatin1(tipoFolha);
        e.vinculos = parametros().vinculos;
        return data::filtroBase(e, data::FiltroSobre::Folha, true);
    }

    std::vector<LinhaFlexivel> bloco(const summaries::reports::ExecucaoResumoFlexivel& r, const QString& grupo,
                                     const char* tipo)
    {
        std::vector<LinhaFlexivel> l;
        for (const LinhaFlexivel& x : r.resumo().linhas())
            if (x.codGrupo[0] == grupo && x.tipo == QString::fromUtf8(tipo))
                l.push_back(x);
        return l;
    }

    // The codes of a statement's first column, in its order.
    QStringList codigos(const QString& sql, const ParametrosResumo& p)
    {
        db::Query q(dm.VADIravid, sql);
        for (const auto& [nome, v] : p.filtro1.params)
            q.bind(nome, v);
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        return r;
    }
};

// By organ: five credit events make three lines, the last two on the right of the first
// two; the debit block, totals, bank and payslip, accounting totals against their statements.
TEST_F(ResumoFlexivelTest, OrganBlocksEqualTheirStatements)
{
    exec("update PARAMS_SYSTEM set ABATER_DT = 'S'");
    const ParametrosResumo p = parametros();
    summaries::reports::ExecucaoResumoFlexivel r(dm.VADIravid, TipoResumoGeral::Orgao, p, comum());
    ASSERT_FALSE(r.vazia());
    EXPECT_EQ(r.titulo(), QStringLiteral("RESUMO DA FOLHA DE PAGAMENTO POR ÓRGÃO"));
    const QString sel = QStringLiteral(" FROM FOLHA F, VINCULOS_FUNCIONARIO VF, PROVENTOS P WHERE F.MATRICULA = "
                                       "VF.MATRICULA AND F.CD_PROVENTO = P.CODIGO AND P.ACUM_LIQUIDO = 'S'")
                        + p.filtro1.sql + " AND F.CD_ORGAO = '1'";
    const QStringList creditos = codigos(QStringLiteral("SELECT F.CD_PROVENTO") + sel + " AND F.TIPOPROV = 'P' GROUP BY "
                                         "F.ANO_REF,F.MES_REF,P.TIPO,P.ORDEM,P.NOME,F.CD_PROVENTO ORDER BY P.ORDEM,P.TIPO",
                                         p);
    ASSERT_EQ(creditos.size(), 5);
    const auto pro = bloco(r, "1", "PROVENTOS");
    ASSERT_EQ(pro.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pro[size_t(i)].codCol1, creditos[i]);
    EXPECT_EQ(pro[0].codCol2, creditos[3]);
    EXPECT_EQ(pro[1].codCol2, creditos[4]);
    EXPECT_TRUE(pro[2].codCol2.isEmpty());
    EXPECT_FALSE(pro[2].vlrCol2.has_value());
    EXPECT_EQ(pro[3].descCol1, "TOTAL DE PROVENTOS");
    EXPECT_TRUE(pro[3].negrito1 && pro[3].negrito2);
    const auto soma = [&](const char* coluna, const QString& condicao) {
        return valor(QStringLiteral("SELECT %1").arg(QString::fromLatin1(coluna)) + sel + condicao, p);
    };
    EXPECT_EQ(*pro[3].vlrCol2, soma("COALESCE(SUM(F.VL_TOTAL_PRO),0)", " AND F.TIPOPROV = 'P'"));
    const auto dsp = bloco(r, "1", "DESCONTOS");
    ASSERT_FALSE(dsp.empty());
    EXPECT_EQ(*dsp.back().vlrCol2, soma("COALESCE(SUM(F.VL_TOTAL_DSP),0)", " AND F.TIPOPROV = 'D'"));

    const auto gerais = bloco(r, "1", "TOTALIZADORES GERAIS");
    ASSERT_EQ(gerais.size(), 5u);
    EXPECT_EQ(gerais[2].descCol1, "TOTAL LÍQUIDO");
    EXPECT_EQ(*gerais[2].vlrCol2, soma("COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0)", {}));
    // Bank and payslip: every event, the one outside the net pay too.
    const QString todos = QStringLiteral(" FROM FOLHA F, VINCULOS_FUNCIONARIO VF, PROVENTOS P WHERE F.MATRICULA = "
                                         "VF.MATRICULA AND F.CD_PROVENTO = P.CODIGO")
                          + p.filtro1.sql + " AND F.CD_ORGAO = '1'";
    EXPECT_EQ(gerais[3].descCol1, "PAGAMENTO EM BANCO");
    EXPECT_EQ(*gerais[3].vlrCol2, valor(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0) - "
                                                       "COALESCE(SUM(F.VL_TOTAL_DSP),0)") + todos
                                            + " AND VF.CONTRA_CHEQUE = 'N'",
                                        p));
    EXPECT_EQ(*gerais[4].qtdeCol2, 2) << "bonds 2 and 4 are paid by payslip";

    const auto contabeis = bloco(r, "1", "TOTALIZADORES CONTABEIS");
    ASSERT_EQ(contabeis.size(), 2u);
    const QString T = QStringLiteral(" FROM FOLHA F , PROVENTOS P,VINCULOS_FUNCIONARIO VF,LOTACAO L,VINCULOS V WHERE "
                                     "L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA "
                                     "AND P.ACUM_LIQUIDO = 'S' AND COALESCE(VL_TOTAL_PRO,0) > 0 AND F.VINCULO = V.CODIGO "
                                     "AND P.CLASSIFICACAO = '");
    const QString dt = QStringLiteral(" - (SELECT COALESCE(SUM(VL_TOTAL_DSP),0) FROM FOLHA F, VINCULOS_FUNCIONARIO VF "
                                      "WHERE F.CPROV = 'DT' AND VF.MATRICULA = F.MATRICULA ")
                       + p.filtro1.sql + " AND F.CD_ORGAO = '2')";
    EXPECT_EQ(*contabeis[0].vlrCol2,
              valor("SELECT COALESCE(SUM(VL_TOTAL_PRO),0)" + T + "O'" + p.filtro1.sql + " AND F.CD_ORGAO = '1'", p));
    EXPECT_EQ(*contabeis[1].vlrCol2,
              valor("SELECT COALESCE(SUM(VL_TOTAL_PRO),0)" + T + "E'" + p.filtro1.sql + " AND F.CD_ORGAO = '1'", p));
    // Organ 2 pays an advance of the 13th (DT): its budgetary total is less it.
    const auto orgao2 = bloco(r, "2", "TOTALIZADORES CONTABEIS");
    ASSERT_FALSE(orgao2.empty());
    EXPECT_EQ(*orgao2[0].vlrCol2,
              valor("SELECT COALESCE(SUM(VL_TOTAL_PRO),0)" + dt + T + "O'" + p.filtro1.sql + " AND F.CD_ORGAO = '2'", p));
    EXPECT_GT(valor(QStringLiteral("SELECT SUM(VL_TOTAL_DSP) FROM FOLHA WHERE CPROV = 'DT' AND MES_REF = '03'"), p), Currency());
}

// The guide blocks: every line from the contribution view's rows of the group's bonds,
// "TOTAL DA GPS" and "TOTAL GPM" by their formulas; a group without view rows has no INSS block.
TEST_F(ResumoFlexivelTest, GuideBlocksFromTheContributionViews)
{
    const ParametrosResumo p = parametros();
    summaries::reports::ExecucaoResumoFlexivel r(dm.VADIravid, TipoResumoGeral::Vinculo, p, comum());
    const auto inss = bloco(r, "23", "DADOS DO INSS");
    ASSERT_EQ(inss.size(), 9u);
    const QString vista = QStringLiteral("SELECT COALESCE(SUM(G.VALOR),0), COUNT(*) FROM VIEW_DADOS_GPS G WHERE "
                                         "G.ANO_REF = '2026' AND G.MES_REF = '03' AND G.TIPOFOLHA = 'N' AND G.MATRICULA "
                                         "IN (SELECT F.MATRICULA FROM FOLHA F WHERE F.VINCULO = 23 AND F.MES_REF = '03') "
                                         "AND G.VINCULO = 23 AND G.TIPO = '%1'");
    const char* tipos[] = {"BASE_INSS", "PATRONAL", "RAT", "OUTRAS", "EMPREGADOS", "SAL_FAM", "LIC_MAT", "AGENTE_NOCIVO"};
    std::map<std::string, Currency> v;
    for (int i = 0; i < 8; ++i) {
        const auto x = linha(vista.arg(QString::fromLatin1(tipos[i])), p, 2);
        v[tipos[i]] = x[0];
        EXPECT_EQ(*inss[size_t(i)].vlrCol2, x[0]) << tipos[i];
        EXPECT_EQ(Currency::fromUnits(*inss[size_t(i)].qtdeCol2), x[1]) << tipos[i];
        EXPECT_TRUE(inss[size_t(i)].negrito1);
    }
    EXPECT_GT(v["BASE_INSS"], Currency());
    EXPECT_EQ(inss[1].descCol1, "INSS EMPRESA ( 0% )") << "no INSS_EMPRESA in the competence's rates";
    EXPECT_EQ(inss[2].descCol1, "ALÍQUOTA RAT X FAP ( 2% X 1,05 )");
    EXPECT_EQ(inss[3].descCol1, "TOTAL OUTRAS ENTIDADES ( 5,8% )");
    EXPECT_EQ(inss[8].descCol1, "TOTAL DA GPS");
    EXPECT_EQ(*inss[8].vlrCol2, v["PATRONAL"] + v["RAT"] + v["EMPREGADOS"] + v["OUTRAS"] + v["AGENTE_NOCIVO"]
                                    - v["SAL_FAM"] - v["LIC_MAT"]);
    // The own scheme's bonds (type 3): the GPM block, no INSS block when the view has no row of them.
    const auto pm = bloco(r, "3", "DADOS DA PREVIDÊNCIA MUNICIPAL");
    ASSERT_GE(pm.size(), 2u);
    EXPECT_EQ(pm.front().descCol1, "BASE DE CÁLCULO");
    EXPECT_EQ(pm.back().descCol1, "TOTAL GPM");
    const QString gpm = QStringLiteral("SELECT COALESCE(SUM(G.VALOR),0) FROM VIEW_DADOS_GPM G WHERE G.ANO_REF = '2026' AND "
                                       "G.MES_REF = '03' AND G.TIPOFOLHA = 'N' AND G.VINCULO = 3 AND G.TIPO = '%1'");
    const auto g = [&](const char* t) { return valor(gpm.arg(QString::fromLatin1(t)), p); };
    EXPECT_EQ(*pm.front().vlrCol2, g("BASE_PM"));
    EXPECT_EQ(*pm.back().vlrCol2, g("PATRONAL_PM") + g("EMPREGADOS_PM") - g("SAL_FAM_PM") - g("LIC_MAT_PM"));
    const bool semLinhasInss = valor(vista.arg("BASE_INSS").replace("23", "3").replace("COALESCE(SUM(G.VALOR),0)", "COUNT(*)"), p).isZero();
    EXPECT_EQ(bloco(r, "3", "DADOS DO INSS").empty(), semLinhasInss);

    // A final 13th with BASE_PMSS13: the own scheme from the 13th view.
    exec("update PARAMS_SYSTEM set BASE_PMSS13 = 'S'");
    ParametrosResumo d = parametros("D");
    summaries::reports::ExecucaoResumoFlexivel decimo(dm.VADIravid, TipoResumoGeral::Vinculo, d, comum("D"));
    const auto pm13 = bloco(decimo, "3", "DADOS DA PREVIDÊNCIA MUNICIPAL");
    ASSERT_GE(pm13.size(), 2u);
    const Currency base13 = valor(QStringLiteral("SELECT COALESCE(SUM(G.VALOR),0) FROM VIEW_DADOS_GPM13 G WHERE G.ANO_REF = "
                                                 "'2026' AND G.MES_REF = '03' AND G.TIPOFOLHA = 'D' AND G.VINCULO = 3 AND "
                                                 "G.TIPO = 'BASE_PM'"),
                                  d);
    EXPECT_GT(base13, Currency());
    EXPECT_EQ(*pm13.front().vlrCol2, base13);
}

// Whole codes: two bond types sharing their first four digits stay two groups; a group
// with debits only gets an empty credit block with a zero total; only when no group has
// a credit event is the run empty.
TEST_F(ResumoFlexivelTest, WholeCodesAndGroupsWithoutCredits)
{
    for (const int codigo : {12345, 12346})
        exec(QStringLiteral("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, "
                            "LICITACAO, REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS, DESC_RAT, DESC_PTR) values (%1, "
                            "'TIPO %1', '1', 'S', '10', 'S', 1, 'N', '1', 1, 'N', 0, 'N', 'S')")
                 .arg(codigo));
    exec("update VINCULOS_FUNCIONARIO set VINCULO = 12345 where MATRICULA = '0000005'");
    exec("update FOLHA set VINCULO = 12345 where MATRICULA = '0000005'");
    exec("update VINCULOS_FUNCIONARIO set VINCULO = 12346 where MATRICULA = '0000004'");
    exec("update FOLHA set VINCULO = 12346 where MATRICULA = '0000004'");
    // Bond 4 keeps its debits only.
    exec("delete from FOLHA where MATRICULA = '0000004' and TIPOPROV = 'P'");
    ParametrosResumo p = parametros();
    p.vinculos << 12345 << 12346;
    data::FiltroBaseEscolhas e;
    e.ano = "2026";
    e.mes = "03";
    e.tipoFolha = "N";
    e.vinculos = p.vinculos;
    p.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, true);
    const data::CondicaoFiltro base = data::filtroBase(e, data::FiltroSobre::Folha, true);
    summaries::reports::ExecucaoResumoFlexivel r(dm.VADIravid, TipoResumoGeral::Vinculo, p, base);
    ASSERT_FALSE(r.vazia());
    const auto a = bloco(r, "12345", "PROVENTOS");
    ASSERT_EQ(a.size(), 2u) << "one credit event and its total";
    EXPECT_EQ(a[0].codCol1, "1");
    EXPECT_TRUE(a[0].codCol2.isEmpty());
    EXPECT_EQ(a[0].descGrupo[0], "TIPO 12345");
    const auto b = bloco(r, "12346", "PROVENTOS");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].descCol1, "TOTAL DE PROVENTOS");
    EXPECT_EQ(*b[0].vlrCol2, Currency());
    EXPECT_FALSE(bloco(r, "12346", "DESCONTOS").empty());

    // Only groups without credits: nothing to show.
    exec("delete from FOLHA where TIPOPROV = 'P'");
    summaries::reports::ExecucaoResumoFlexivel vazio(dm.VADIravid, TipoResumoGeral::Vinculo, p, base);
    EXPECT_TRUE(vazio.vazia());
}

// Every kind's group list with all its groups read at once gives the same groups and
// lines as the list's statement and each group read by its own statements: a bond whose
// rows carry two modalities, a DT advance with ABATER_DT, a payroll D with the own
// scheme's 13th view; an event without an order (first) and two of one order, a bond
// whose posting is missing (no accounting total), a credit without a value.
TEST_F(ResumoFlexivelTest, GroupsReadAtOnceEqualEachGroupsStatements)
{
    exec("update PARAMS_SYSTEM set ABATER_DT = 'S', BASE_PMSS13 = 'S'");
    exec("update PROVENTOS set ORDEM = null where CODIGO = 21");
    exec("update PROVENTOS set ORDEM = (select ORDEM from PROVENTOS where CODIGO = 1) where CODIGO = 26");
    exec("update VINCULOS_FUNCIONARIO set LOTACAO = 9999 where MATRICULA = '0000002'");
    exec("update FOLHA set VL_TOTAL_PRO = null where MATRICULA = '0000003' and CD_PROVENTO = 20");
    for (int m = 1; m <= 2; ++m)
        exec(QStringLiteral("update or insert into MODALIDADE_SIOPE (CODIGO, NUMERO, DESCRICAO) values (%1, '10%1', "
                            "'MODALIDADE %1') matching (CODIGO)")
                 .arg(m));
    exec("update FOLHA set CODIGO_MOD_SIOPE = 1 + MOD(CD_PROVENTO, 2) where MOD(CD_SETOR, 2) = 1");
    // The 13th's own-scheme base recorded by the calculation, unlike the bond's base.
    exec("update FOLHA set CPROV = 'PM', BASE_PM = 777.77 where TIPOFOLHA = 'D' and MATRICULA = '0000007'");
    const auto igual = [](const LinhaFlexivel& a, const LinhaFlexivel& b) {
        for (int i = 0; i < 3; ++i)
            if (a.codGrupo[i] != b.codGrupo[i] || a.descGrupo[i] != b.descGrupo[i])
                return false;
        return a.tipo == b.tipo && a.codCol1 == b.codCol1 && a.descCol1 == b.descCol1 && a.qtdeCol1 == b.qtdeCol1
               && a.vlrFol1 == b.vlrFol1 && a.codCol2 == b.codCol2 && a.descCol2 == b.descCol2
               && a.qtdeCol2 == b.qtdeCol2 && a.vlrCol2 == b.vlrCol2 && a.negrito1 == b.negrito1
               && a.negrito2 == b.negrito2;
    };
    // The last case narrows the pay-row selection (over the bond's register) below the base
    // selection the guides read.
    for (const auto& [folha, soBanco] : {std::pair{"N", false}, std::pair{"D", false}, std::pair{"N", true}})
        for (const TipoResumoGeral tipo : {TipoResumoGeral::Geral, TipoResumoGeral::Orgao, TipoResumoGeral::Fonte,
                                           TipoResumoGeral::Setor, TipoResumoGeral::Lotacao, TipoResumoGeral::Vinculo,
                                           TipoResumoGeral::ModSiope}) {
            ParametrosResumo p = parametros(folha);
            if (soBanco)
                p.filtro1.sql += " AND VF.CONTRA_CHEQUE = 'N'";
            const auto grupos = summaries::gruposFlexivel(dm.VADIravid, tipo, p.filtro1);
            SCOPED_TRACE(std::string(folha) + (soBanco ? " banco " : " ") + summaries::sufixoFlexivel(tipo).toStdString());
            ASSERT_FALSE(grupos.empty());
            summaries::ResumoFlexivel umPorUm(dm.VADIravid, p.ano, p.mes, folha, p.filtro1, comum(folha));
            summaries::ResumoFlexivel juntos(dm.VADIravid, p.ano, p.mes, folha, p.filtro1, comum(folha));
            const auto lista = juntos.grupos(tipo);
            ASSERT_EQ(lista.size(), grupos.size());
            for (std::size_t i = 0; i < grupos.size(); ++i) {
                ASSERT_EQ(lista[i].size(), grupos[i].size());
                for (std::size_t j = 0; j < grupos[i].size(); ++j)
                    EXPECT_TRUE(lista[i][j].campo == grupos[i][j].campo && lista[i][j].codigo == grupos[i][j].codigo
                                && lista[i][j].nome == grupos[i][j].nome)
                        << "group " << i;
            }
            for (const auto& g : grupos)
                EXPECT_EQ(umPorUm.gerar(g), juntos.gerar(g));
            const auto& a = umPorUm.linhas();
            const auto& b = juntos.linhas();
            ASSERT_EQ(a.size(), b.size());
            ASSERT_GT(a.size(), 10u);
            for (std::size_t i = 0; i < a.size(); ++i)
                EXPECT_TRUE(igual(a[i], b[i])) << "line " << i << ": " << a[i].tipo.toStdString() << " "
                                               << a[i].descCol1.toStdString() << " / " << b[i].descCol1.toStdString();
        }
}

// The contribution amounts worked out from the pay rows equal the contribution view's
// row of every bond's payroll, on the view's edge cases: a payroll's copy of an event's
// flags unlike the register's (and one left null), rows of one bond under two sectors
// with the base-salary row not the first, a bond without a base-salary row, a net-pay
// row of an event no longer registered, a bond type that does not exist, a retired
// own-scheme bond over the INSS ceiling (a division that does not end), a fixed
// own-scheme base, the 13th advance deducted in a final 13th, rates that need rounding,
// a competence without its rates, and an optional-scheme bond with no option recorded.
TEST_F(ResumoFlexivelTest, ContributionAmountsWorkedOutEqualTheView)
{
    exec("update PROVENTOS_HISTORICOS set INSS = 'N' where CD_PROVENTO = 26 and TIPOFOLHA = 'N'");
    exec("update PROVENTOS_HISTORICOS set ACUM_LIQUIDO = 'S', INSS = null where CD_PROVENTO = 28");
    // Bond 2's base-salary row paid again, after its other rows, which move to sector 12.
    exec("delete from FOLHA where MATRICULA = '0000002' and CD_PROVENTO = 1");
    resumos_fixture::pagar(dm.VADIravid, 2, 1, "1500");
    exec("update FOLHA set CD_SETOR = 12 where MATRICULA = '0000002' and CD_PROVENTO <> 1");
    exec("update FOLHA set CPROV = 'PM', BASE_PM = 777.77 where TIPOFOLHA = 'D' and MATRICULA = '0000007'");
    exec("delete from FOLHA where MATRICULA = '0000004' and CD_PROVENTO = 1");
    resumos_fixture::pagar(dm.VADIravid, 5, 26, "70.07");
    exec("update FOLHA set CD_PROVENTO = 9999 where MATRICULA = '0000005' and CD_PROVENTO = 26");
    exec("update FOLHA set VINCULO = 999 where MATRICULA = '0000006' and TIPOFOLHA = 'N'");
    exec("update VINCULOS_FUNCIONARIO set APOSENTADO = 'S' where MATRICULA = '0000003'");
    exec("update VINCULOS_FUNCIONARIO set FIXAR_BASE_PM = 'S', BASE_PM = 1234.56 where MATRICULA = '0000007'");
    exec("delete from INSS_DESC_PREV");
    for (const auto& [codigo, ano, mes, teto] : {std::tuple{1, "2025", "01", "250.03"}, std::tuple{2, "2026", "02", "61.17"},
                                                 std::tuple{3, "2026", "04", "999.99"}})
        exec(QStringLiteral("insert into INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, PATR_PERC, TETOMAX, ANO_VIRG, "
                            "MES_VIRG) values (%1, 0, 9999, 8, 20, %2, '%3', '%4')")
                 .arg(codigo)
                 .arg(QString::fromLatin1(teto), QString::fromLatin1(ano), QString::fromLatin1(mes)));
    exec("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = 'S'");
    exec("update ENTIDADE set RAT = 2.37, INSS_EMPRESA = 20.5");
    exec("update FAP_COMPETENCIA set FAP = 1.0573, PERC_PMSS = 11.115, PM_FUND_RESERVA = 2.3333, PERC_OUTRAS_INSS = 5.8125");

    const auto& colunas = resumos_fixture::kColunasContribuicao;
    const auto valores = resumos_fixture::valoresContribuicao;
    // The rows set aside held in memory, and again a few at a time in the temporary file.
    for (const bool semTaxas : {false, true})
        for (const char* folha : {"N", "D"})
            for (const qsizetype memoria : {summaries::SomasContribuicao::kMemoria, qsizetype(300)}) {
                SCOPED_TRACE(std::string(folha) + (semTaxas ? " without rates" : "") + " memory "
                             + std::to_string(memoria));
                if (semTaxas) {
                    exec("delete from FAP_COMPETENCIA");
                    exec("update VINCULOS_FUNCIONARIO set OPT_PM = null where MATRICULA = '0000004'");
                }
                summaries::SomasContribuicao somas(dm.VADIravid, "2026", "03", folha, nullptr, memoria);
                QStringList matriculas;
                {
                    db::Query q(dm.VADIravid, QStringLiteral("SELECT VF.MATRICULA, ")
                                                  + summaries::SomasContribuicao::kColunasVinculo
                                                  + QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF"));
                    q.execute();
                    while (q.next()) {
                        matriculas << q.value(0).toString().trimmed();
                        somas.vinculo(q, 1);
                    }
                }
                {
                    db::Query q(dm.VADIravid, "SELECT F.MATRICULA, F.CODIGO, F.CD_PROVENTO, F.CPROV, F.VL_TOTAL_PRO, "
                                              "F.VL_TOTAL_DSP, F.BASE_PM, F.VINCULO, F.CD_ORGAO, F.CD_SETOR, F.CD_FONTE, "
                                              "F.CD_LOTA, F.TIPODECIMO FROM FOLHA F WHERE F.ANO_REF = '2026' AND "
                                              "F.MES_REF = '03' AND F.TIPOFOLHA = :T ORDER BY F.CD_SETOR DESC, F.CODIGO DESC");
                    q.bind("T", folha);
                    q.execute();
                    while (q.next()) {
                        const int v = int(matriculas.indexOf(q.value(0).toString().trimmed()));
                        ASSERT_GE(v, 0);
                        summaries::LinhaRepresentante l;
                        l.vinculoTipo = q.value(7).toInt();
                        l.orgao = q.value(8).toInt();
                        l.setor = q.value(9).toInt();
                        l.fonte = q.value(10).toInt();
                        l.lotacao = q.value(11).toInt();
                        l.decimoFinal = q.value(12).toString() == u"F";
                        somas.linha(v, somas.conta(q.value(2)), q.value(1).toInt(), q.value(2), q.value(3).toString(),
                                    q.value(4), q.value(5), q.value(6), l, -1, 0);
                    }
                }
                std::map<QString, std::pair<summaries::LinhaRepresentante, summaries::ContribuicaoFolha>> lidas;
                somas.concluir([&](int v, const summaries::LinhaRepresentante& l, const summaries::ContribuicaoFolha& x,
                                   const std::vector<std::pair<int, int>>&) {
                    lidas[matriculas[v]] = {l, x};
                });
                db::Query q(dm.VADIravid, QStringLiteral("SELECT MATRICULA, VINCULO, CD_ORGAO, CD_SETOR, CD_FONTE, CD_LOTA, ")
                                              + QStringList(std::begin(colunas), std::end(colunas)).join(u", ")
                                              + QStringLiteral(" FROM FOLHA_CONTRIBUICOES WHERE ANO_REF = '2026' AND "
                                                               "MES_REF = '03' AND TIPOFOLHA = :T"));
                q.bind("T", folha);
                q.execute();
                int linhas = 0;
                Currency naoZero;
                while (q.next()) {
                    ++linhas;
                    const QString m = q.value(0).toString().trimmed();
                    SCOPED_TRACE(m.toStdString());
                    const auto it = lidas.find(m);
                    ASSERT_NE(it, lidas.end());
                    const auto& [l, x] = it->second;
                    EXPECT_EQ(l.vinculoTipo, q.value(1).toInt());
                    EXPECT_EQ(l.orgao, q.value(2).toInt());
                    EXPECT_EQ(l.setor, q.value(3).toInt());
                    EXPECT_EQ(l.fonte, q.value(4).toInt());
                    EXPECT_EQ(l.lotacao, q.value(5).toInt());
                    const std::vector<Currency> v = valores(x);
                    for (size_t i = 0; i < v.size(); ++i) {
                        EXPECT_EQ(v[i], q.value(6 + int(i)).toCurrency()) << colunas[i];
                        naoZero += v[i] < Currency() ? Currency() - v[i] : v[i];
                    }
                }
                EXPECT_EQ(size_t(linhas), lidas.size());
                EXPECT_GE(linhas, 3);
                EXPECT_GT(naoZero, Currency());
            }
    // The cases reached: bond 2's standing row is its base-salary row (sector 1, not 12);
    // bond 3's own-scheme base is cut at the ceiling; bond 7 takes its fixed base.
    const auto vista = [&](const char* coluna, const char* matricula) {
        return valor(QStringLiteral("SELECT %1 FROM FOLHA_CONTRIBUICOES WHERE MATRICULA = '%2' AND TIPOFOLHA = 'N'")
                         .arg(QString::fromLatin1(coluna), QString::fromLatin1(matricula)),
                     parametros());
    };
    EXPECT_EQ(vista("CD_SETOR", "0000002"), Currency::fromUnits(1));
    EXPECT_GT(vista("BASE_PM", "0000003"), Currency());
    EXPECT_EQ(vista("BASE_PM", "0000007"), M("1234.56"));
}

// The pages: a new page per organ and sector, the title, the reference, the blocks in
// order; the filter band only with "Exibir Filtros" and lines; "Geral" hides the group headers.
TEST_F(ResumoFlexivelTest, PagesReadBack)
{
    const report::EntityInfo entidade = data::entidadeRelatorio(ctx(), false);
    ParametrosResumo p = parametros();
    p.mostraFiltros = true;
    p.filtros = {"Evento: 21 - SALARIO FAMILIA"};
    summaries::reports::ExecucaoResumoFlexivel setor(dm.VADIravid, TipoResumoGeral::Setor, p, comum());
    const QStringList paginas = pdfPages(setor.documento(entidade, nullptr, report::PageStorage::Memory), "flexivel.pdf");
    ASSERT_EQ(paginas.size(), 3) << "organ 1 sectors 1 and 12, organ 2 sector 3";
    EXPECT_EQ(reports_fixture::missingInOrder(
                  paginas[0], {"RESUMO DA FOLHA DE PAGAMENTO POR SETOR", "PÁGINA 1 DE 3", "CÂMARA MUNICIPAL DE TESTE",
                               "Referência:", "Março de 2026", "Tipo:", "N - FOLHA", "SECRETARIA DE ADMINISTRACAO",
                               "PROVENTOS", "TOTAL DE PROVENTOS", "DESCONTOS", "TOTAL DE DESCONTOS",
                               "TOTALIZADORES GERAIS", "TOTAL LÍQUIDO", "PAGAMENTO EM BANCO", "DADOS DO INSS",
                               "BASE DE CÁLCULO", "TOTAL DA GPS", "TOTALIZADORES CONTABEIS", "TOTAL ORÇAMENTÁRIO"}),
              QString())
        << paginas[0].toStdString();
    EXPECT_FALSE(paginas[0].contains("FILTROS"));
    EXPECT_TRUE(paginas[2].contains("FILTROS"));
    EXPECT_TRUE(paginas[2].contains("Evento: 21 - SALARIO FAMILIA"));

    for (const bool mostrar : {false, true}) {
        ParametrosResumo g = parametros();
        g.mostraFiltros = mostrar;
        summaries::reports::ExecucaoResumoFlexivel geral(dm.VADIravid, TipoResumoGeral::Geral, g, comum());
        const QStringList pg = pdfPages(geral.documento(entidade, nullptr, report::PageStorage::Memory), "flexivel-geral.pdf");
        ASSERT_EQ(pg.size(), 1);
        EXPECT_TRUE(pg[0].contains("RESUMO DA FOLHA DE PAGAMENTO GERAL"));
        EXPECT_FALSE(pg[0].contains("FILTROS")) << "no filter lines";
        EXPECT_FALSE(pg[0].contains("SECRETARIA")) << "no group header";
    }
}

} // namespace resumo_flexivel_teste
} // namespace
