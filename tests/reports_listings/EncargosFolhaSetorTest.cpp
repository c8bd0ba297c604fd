// The contribution bases and employer charges of the listing by sector: every
// figure of every sector and organ, read for all groups at once, equals the one
// statement per group that a sector or organ would run on its own; the rules on
// the 13th advance, FAP, the sign of the INSS base, FGTS, the budget total and
// the maternity pay; cents rounded half away from zero; the listing's PDF.

#include "reports/listings/EncargosFolhaSetor.h"
#include "reports/listings/reports/TRptFolhaSetor.h"
#include "reports/listings/reports/TRptFolhaVinculo.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"

#include <gtest/gtest.h>

namespace {
namespace encargos_teste {

using listagem_fixture::M;
using listings::EncargosFolhaSetor;
using listings::OpcoesFolhaSetor;
using sys::Currency;

struct EventoExtra
{
    int codigo;
    const char* cprov;
    const char* tipo;
    const char* classificacao;
    bool inss;
    bool pm;
    const char* nome;
    const char* liquido = "S";
};
const EventoExtra kExtras[] = {
    {20, "LM", "+", "O", true, true, "SALARIO MATERNIDADE"}, {21, "SF", "+", "O", false, false, "SALARIO FAMILIA"},
    {22, "PM", "-", "O", false, false, "PREV. MUNICIPAL"},     {23, "DP", "+", "O", false, true, "13 PROPORCIONAL"},
    {24, "DT", "-", "O", false, false, "ADIANTAMENTO 13"},     {25, "DS", "+", "O", true, true, "13 SALARIO"},
    {26, "GR", "+", "N", true, true, "GRATIFICACAO"},         {27, "IR", "-", "O", false, false, "IRRF 13"},
    {28, "AJ", "+", "O", true, true, "AJUDA FORA DO LIQUIDO", "N"},
};

// Two organs and five sectors:
//   organ 1: sector 1 (general scheme at 8 % and 8.5 % FGTS, agents 02 and 07), sector 5 (a bond of the
//            optional scheme that did not opt, agent 04: no FGTS), sector 12 (own scheme, opted '3', and a
//            general bond at 8.5 %);
//   organ 2: sector 3 (maternity across the year, agents 08 and 03), sector 4 (own scheme with maternity,
//            agent 06).
// Payroll N of March 2026, and payroll D (13th kind F) of March with advance discounts.
void inserir(db::Transaction& tx)
{
    listagem_fixture::estrutura(tx);
    for (const auto& [codigo, nome, uo, num] : {std::tuple{4, "AMBULATORIO", 2, "004"}, std::tuple{5, "ALMOXARIFADO", 1, "005"}})
        tx.execute("insert into SETOR (CODIGO, NOME, REF, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO) "
                   "values (:C, :N, :N, :U, :U, :NUM, 0, 0)",
                   {{"C", codigo}, {"N", nome}, {"U", uo}, {"NUM", num}});
    tx.execute("update VINCULOS set DESC_RAT = 'S', DESC_PTR = 'S' where CODIGO = 23");
    for (const auto& [codigo, nome, regime, fgts, aliquota] :
         {std::tuple{30, "CONTRATADO", "1", "S", "8.5"}, std::tuple{40, "OPTANTE", "3", "N", "0"}})
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS, DESC_RAT, DESC_PTR) values (:C, :N, '1', 'S', '10', "
                   "'S', 1, 'N', :R, 1, :F, :A, 'S', 'S')",
                   {{"C", codigo}, {"N", nome}, {"R", regime}, {"F", fgts}, {"A", M(aliquota)}});
    int ordem = 100;
    for (const EventoExtra& e : kExtras)
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (:C, :N, :T, 'S', 'M', 'N', :IN, 'N', :L, 'S', 'S', "
                   "'S', :CP, 'S', 'N', 'N', 'S', 'N', :CL, :O, :PM)",
                   {{"C", e.codigo}, {"N", e.nome}, {"T", e.tipo}, {"IN", e.inss ? "S" : "N"}, {"CP", e.cprov},
                    {"CL", e.classificacao}, {"O", QString::number(++ordem)}, {"PM", e.pm ? "S" : "N"},
                    {"L", e.liquido}});
    // The payroll's own copy of the flags, for both payrolls of March.
    tx.execute("delete from PROVENTOS_HISTORICOS");
    tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, "
               "IR, AC_PMSS) select CODIGO, '2026', '03', 'N', CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS from PROVENTOS");
    tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, INSS, "
               "IR, AC_PMSS) select CODIGO + 1000, '2026', '03', 'D', CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS "
               "from PROVENTOS");

    struct B
    {
        int n, tipo, orgao, setor;
        const char* agente;
        const char* optPm;
    };
    for (const B& b : {B{1, 23, 1, 1, "02", "N"}, B{2, 30, 1, 1, "07", "N"}, B{3, 3, 1, 12, "00", "N"},
                       B{4, 40, 1, 12, "00", "S"}, B{5, 40, 1, 5, "04", "N"}, B{6, 23, 2, 3, "08", "N"},
                       B{7, 30, 2, 3, "03", "N"}, B{8, 3, 2, 4, "00", "N"}, B{9, 23, 2, 4, "06", "N"},
                       B{10, 30, 1, 12, "00", "N"}}) {
        const QByteArray m = QByteArray::number(b.n).rightJustified(7, '0');
        const int pessoa = b.n % 10; // the register's CPF holds one digit of it
        listagem_fixture::pessoa(tx, pessoa, QStringLiteral("PESSOA %1").arg(b.n, 2, 10, QChar(u'0')));
        listagem_fixture::vinculo(tx, {m.constData(), pessoa, b.tipo, b.orgao, b.setor, "2020-01-01", "N", "N", "001"});
        tx.execute("update VINCULOS_FUNCIONARIO set AGENT_NOCIV = :A, OPT_PM = :O where MATRICULA = :M",
                   {{"A", b.agente}, {"O", b.optPm}, {"M", QString::fromLatin1(m)}});
    }
}

// A pay row: credit or debit as the event is.
void pagar(db::Transaction& tx, int n, int evento, const char* valor, const char* tipoFolha = "N",
           const char* decimo = "N", const char* mes = "03")
{
    tx.execute("insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO) select current_date, '2026', :MS, 'maria', VF.CD_FUNCIONA, VF.MATRICULA, P.CODIGO, P.CPROV, "
               "iif(P.TIPO = '+', 'P', 'D'), 'M', 'S', 1, 0, CASE WHEN P.TIPO = '+' THEN CAST(:V AS NUMERIC(18, 2)) "
               "ELSE 0 END, CASE WHEN P.TIPO = '-' THEN CAST(:V AS NUMERIC(18, 2)) END, "
               "'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, 0, 0, 0, VF.CARGO, VF.VINCULO "
               "from VINCULOS_FUNCIONARIO VF, PROVENTOS P where VF.MATRICULA = :M and P.CODIGO = :E",
               {{"MS", mes}, {"M", QString::number(n).rightJustified(7, u'0')}, {"E", evento}, {"V", M(valor)},
                {"TF", tipoFolha}, {"TD", decimo}});
}

void pagarMarco(db::Transaction& tx)
{
    // Payroll N. Events: 1 SB, 6 IN, 7 IR, 20 LM, 21 SF, 22 PM, 23 DP, 24 DT, 26 GR (not budgetary).
    for (const auto& [n, ev, v] :
         {std::tuple{1, 1, "2000"}, {1, 6, "180"}, {1, 21, "50"}, {1, 23, "150"}, {1, 26, "100"}, {1, 7, "12.34"}, {1, 28, "200"}, {3, 28, "300"},
          {2, 1, "1500"}, {2, 6, "120"}, {3, 1, "3000"}, {3, 22, "330"}, {3, 23, "200"}, {3, 21, "40"},
          {4, 1, "2500"}, {4, 22, "275"}, {5, 1, "1000"}, {6, 1, "1800"}, {6, 20, "400"}, {6, 6, "162"},
          {7, 1, "1000"}, {7, 6, "75.50"}, {8, 1, "2800"}, {8, 22, "308"}, {8, 20, "900"}, {9, 1, "1300.01"},
          {9, 6, "117"}, {10, 1, "1234.59"}, {10, 6, "111.11"}})
        pagar(tx, n, ev, v);
    // Maternity pay of January and February too: 1,200.00 in the year.
    pagar(tx, 6, 20, "400", "N", "N", "01");
    pagar(tx, 6, 20, "400", "N", "N", "02");
    // Payroll D, final 13th: 25 DS, 24 DT, 27 IR.
    for (const auto& [n, ev, v] :
         {std::tuple{1, 25, "2000"}, {1, 24, "1000"}, {1, 6, "180"}, {1, 27, "20"}, {3, 25, "3000"}, {3, 24, "1500"},
          {3, 22, "330"}, {6, 25, "1800"}, {7, 25, "1000"}, {7, 24, "500"}, {9, 25, "1300"}})
        pagar(tx, n, ev, v, "D", "F");
}

OpcoesFolhaSetor opcoes(const char* tipoFolha, bool porVinculo = false)
{
    OpcoesFolhaSetor o;
    o.escolhas.ano = "2026";
    o.escolhas.mes = "03";
    o.escolhas.tipoFolha = tipoFolha;
    o.escolhas.vinculos = {3, 23, 30, 40};
    o.tipoFolhaTexto = QStringLiteral("%1 - FOLHA").arg(tipoFolha);
    o.emissao = "31/03/2026";
    o.porVinculo = porVinculo;
    o.resumoGeral = o.totalOrcamentario = true;
    return o;
}

class EncargosTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        inserir(dm.VADIravid);
        pagarMarco(dm.VADIravid);
        dm.commitRetaining();
        exec("update ENTIDADE set RAT = 2, INSS_EMPRESA = 20");
        exec("insert into FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA) values ('2026', '03', 1.05, 11, 2)");
    }

    data::TaxasPatronais taxas() { return data::lerTaxasPatronais(dm.VADIravid, "2026", "03"); }

    EncargosFolhaSetor encargos(const OpcoesFolhaSetor& o)
    {
        return EncargosFolhaSetor(dm.VADIravid, o, taxas(), motor, nullptr);
    }

    // First column of the first row of a statement with the selection's parameters; null is zero.
    Currency valor(const QString& sql, const data::CondicaoFiltro& f, int coluna = 0)
    {
        db::Query q(dm.VADIravid, sql);
        for (const auto& [nome, v] : f.params)
            if (q.hasParameter(nome))
                q.bind(nome, v);
        q.execute();
        return q.next() ? q.value(coluna).toCurrency() : Currency();
    }

    calculation::MotorImpostos motor{dm.VADIravid};
};

const char* const kBloco = " FROM FOLHA F, PROVENTOS P, VINCULOS_FUNCIONARIO VF, LOTACAO L, VINCULOS V "
                           "WHERE L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA "
                           "AND F.VINCULO = V.CODIGO";
const char* const kGeral = " AND V.DESC_RAT = 'S' AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'";
const char* const kLiq = " AND P.ACUM_LIQUIDO = 'S'";

// Every figure of every sector (and organ) against the per-group statement, on the
// payrolls N and D, with and without the split by bond type and both maternity rules.
TEST_F(EncargosTest, EveryGroupsFiguresEqualTheirOwnStatements)
{
    struct Caso
    {
        const char* tipoFolha;
        bool porVinculo;
        bool abaterLm13;
    };
    for (const Caso& caso : {Caso{"N", false, false}, Caso{"N", true, true}, Caso{"D", false, true},
                             Caso{"D", false, false}}) {
        SCOPED_TRACE(std::string(caso.tipoFolha) + (caso.porVinculo ? " por vínculo" : "")
                     + (caso.abaterLm13 ? " ABATER_LM13" : ""));
        exec(QStringLiteral("update PARAMS_SYSTEM set ABATER_DT = 'S', ABATER_LM13 = '%1'").arg(caso.abaterLm13 ? 'S' : 'N'));
        const OpcoesFolhaSetor o = opcoes(caso.tipoFolha, caso.porVinculo);
        const data::CondicaoFiltro f = listings::filtroPagamentos(o);
        const EncargosFolhaSetor e = encargos(o);
        dm.openConfig();

        // The sectors the listing prints.
        QList<QStringList> setores;
        {
            db::Query q(dm.VADIravid, "select distinct F.CD_ORGAO, F.CD_SETOR, F.VINCULO from FOLHA F join PROVENTOS P "
                                      "on P.CODIGO = F.CD_PROVENTO join VINCULOS_FUNCIONARIO VF on VF.MATRICULA = "
                                      "F.MATRICULA where P.ACUM_LIQUIDO = 'S'" + f.sql);
            for (const auto& [nome, v] : f.params)
                q.bind(nome, v);
            q.execute();
            while (q.next()) {
                QStringList k = {q.value(0).toString(), q.value(1).toString()};
                if (caso.porVinculo)
                    k << q.value(2).toString();
                if (!setores.contains(k))
                    setores << k;
            }
        }
        ASSERT_GE(setores.size(), caso.tipoFolha == QStringLiteral("N") ? 5 : 4);

        const QString pro = "COALESCE(SUM(F.VL_TOTAL_PRO),0)", dsp = "COALESCE(SUM(F.VL_TOTAL_DSP),0)";
        const auto cast = [](const QString& s) { return "CAST(" + s + " AS NUMERIC(10,2))"; };
        for (const QStringList& k : setores) {
            SCOPED_TRACE(k.join(u'/').toStdString());
            QString escopo = " AND F.CD_ORGAO = " + k[0] + " AND F.CD_SETOR = " + k[1];
            if (caso.porVinculo)
                escopo += " AND F.VINCULO = " + k[2];
            escopo += " AND F.ANO_REF||F.MES_REF = '202603'" + f.sql;
            const auto bloco = [&](const QString& valor_, const QString& selecao) {
                return valor(QStringLiteral("SELECT ") + valor_ + kBloco + selecao + escopo, f);
            };
            const data::ValoresGrupo& v = e.setor(k);
            const QString dtSetor = " (SELECT COALESCE(SUM(VL_TOTAL_DSP),0) FROM FOLHA F, VINCULOS_FUNCIONARIO VF "
                                    "WHERE F.CPROV = 'DT' AND VF.MATRICULA = F.MATRICULA" + f.sql
                                    + " AND F.CD_ORGAO = " + k[0] + " AND F.CD_SETOR = " + k[1] + ")";
            const std::vector<std::pair<const char*, Currency>> esperado = {
                {"inss", bloco(cast(pro + " - " + dsp), " AND (P.INSS= 'S' or P.CPROV = 'DP')" + QString(kLiq) + kGeral)},
                {"salmatPm", bloco(cast(pro), " AND P.CPROV = 'LM'" + QString(kLiq) + " AND V.REG_PREV = '2'")},
                {"empregados", bloco(cast(dsp), " AND P.CPROV IN ('IN', 'ID')" + QString(kLiq) + " AND V.DESC_RAT = 'S' AND V.DESC_PTR = 'S'")},
                {"salfam", bloco(cast(pro), " AND P.CPROV = 'SF'" + QString(kLiq) + kGeral)},
                {"empregadosPm", bloco(cast(dsp), " AND P.CPROV IN ('PM', 'PS')" + QString(kLiq))},
                {"salfamPm", bloco(cast(pro), " AND P.CPROV = 'SF'" + QString(kLiq) + " AND V.REG_PREV = '2'")},
                {"orcamento", bloco(cast(pro) + " - " + dtSetor, " AND P.CLASSIFICACAO = 'O'" + QString(kLiq))},
                {"dt", valor("SELECT COALESCE(SUM(F.VL_TOTAL_DSP),0) FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = "
                             "F.CD_PROVENTO JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA WHERE "
                             "P.ACUM_LIQUIDO = 'S' AND F.CPROV = 'DT'" + escopo, f)},
                {"fgts", valor(" SELECT sum(QTDEFGTS) QTDEFGTS ,SUM(TOT_FGTS) TOT_FGTS FROM (SELECT COUNT(DISTINCT "
                               "F.MATRICULA) QTDEFGTS, (" + pro + " - " + dsp + ") * CAST(COALESCE(V.aliq_fgts,0) AS "
                               "NUMERIC (10,2)) / 100 AS TOT_FGTS" + kBloco + " AND P.INSS = 'S' AND V.CALC_FGTS = 'S'"
                               + escopo + " GROUP BY V.aliq_fgts) ", f, 1)},
                {"agente", valor(" select sum(valor) vl_agente_nocivo from (" + FuncaoGeral::RetornaSQLVlrAgenteNocivo()
                                 + ") f inner join  vinculos_funcionario vf on VF.MATRICULA = F.MATRICULA where 1 = 1 "
                                 " AND F.CD_ORGAO = " + k[0] + " AND F.CD_SETOR = " + k[1]
                                 + " AND F.ANO_REF||F.MES_REF = '202603'" + f.sql, f)},
            };
            for (const auto& [nome, x] : esperado)
                EXPECT_EQ(v.valor(nome), x) << nome;

            // Maternity pay of the general scheme, by the configured rule.
            Currency salmat;
            if (!caso.abaterLm13) {
                salmat = valor(" SELECT COUNT(DISTINCT F.MATRICULA) QTDELM,COALESCE(SUM(VL_TOTAL_PRO),0)  AS SALMAT "
                               + QString(kBloco) + kLiq + escopo + kGeral
                               + " AND P.CPROV = 'LM' GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ano_ref,F.mes_ref", f, 1);
            } else {
                db::Query q(dm.VADIravid,
                            "SELECT CASE WHEN F.TIPOFOLHA = 'D' AND F.TIPODECIMO = 'F' THEN (select "
                            "(COALESCE(SUM(VL_TOTAL_PRO),0))/12 from FOLHA F1 where F1.ano_ref = F.ano_ref and "
                            "F1.mes_ref <= F.mes_ref and f1.matricula = F.matricula and F1.cprov = 'LM') ELSE "
                            "COALESCE(SUM(VL_TOTAL_PRO),0) END" + QString(kBloco) + kLiq + escopo + kGeral
                                + " AND (P.CPROV = 'LM' OR F.TIPOFOLHA = 'D') GROUP BY F.TIPOFOLHA,F.TIPODECIMO,"
                                  "F.ano_ref,F.mes_ref,F.MATRICULA");
                for (const auto& [nome, x] : f.params)
                    q.bind(nome, x);
                q.execute();
                while (q.next())
                    salmat += q.value(0).toCurrency();
            }
            EXPECT_EQ(v.valor("salmat"), salmat);

            // The own-scheme base: the collective base over the sector's bond rows.
            ds::Dataset linhas(dm.VADIravid);
            linhas.setSql("SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,F.TIPODECIMO" + QString(kBloco)
                          + " AND P.AC_PMSS = 'S'" + kLiq + " AND (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND "
                          "VF.OPT_PM = 'S'))" + escopo + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,"
                          "F.TIPODECIMO");
            for (const auto& [nome, x] : f.params)
                if (linhas.parameterNames().contains(nome))
                    linhas.setParam(nome, x);
            linhas.open();
            EXPECT_EQ(v.valor("pm"), FuncaoGeral::BaseCalculoPMSSColetiva(ctx(), motor, linhas));
        }

        // The organs.
        for (const QString orgao : {"1", "2"}) {
            SCOPED_TRACE(orgao.toStdString());
            const QString escopo = " AND F.CD_ORGAO = " + orgao + " AND F.ANO_REF||F.MES_REF = '202603'" + f.sql;
            const auto bloco = [&](const QString& valor_, const QString& selecao) {
                return valor(QStringLiteral("SELECT ") + valor_ + kBloco + selecao + escopo, f);
            };
            const data::ValoresGrupo& v = e.orgao(orgao);
            const std::vector<std::pair<const char*, Currency>> esperado = {
                {"inss", bloco(pro + " - " + dsp, " AND P.INSS = 'S'" + QString(kLiq) + kGeral)},
                {"vinculos", bloco("COUNT(DISTINCT(F.MATRICULA)) * 1.0000", kLiq)},
                {"salmat", bloco(pro, " AND P.CPROV = 'LM'" + QString(kLiq) + kGeral)},
                {"salmatPm", bloco(pro, " AND P.CPROV = 'LM'" + QString(kLiq) + " AND V.REG_PREV = '2'")},
                {"empregados", bloco(dsp, " AND P.CPROV IN ('IN', 'ID')" + QString(kLiq) + " AND V.DESC_RAT = 'S' AND V.DESC_PTR = 'S'")},
                {"salfam", bloco(pro, " AND P.CPROV = 'SF'" + QString(kLiq) + kGeral)},
                {"salfamPm", bloco(pro, " AND P.CPROV = 'SF'" + QString(kLiq) + " AND V.REG_PREV = '2'")},
                {"empregadosPm", bloco(dsp, " AND P.CPROV IN ('PM', 'PS')" + QString(kLiq))},
                {"ir", bloco(dsp, " AND P.CPROV = 'IR'" + QString(kLiq))},
                {"ds", bloco(pro, " AND P.CPROV = 'DS'" + QString(kLiq))},
                {"dtOrgao", bloco(dsp, " AND P.CPROV = 'DT'" + QString(kLiq))},
                {"orc", bloco(pro, " AND P.CLASSIFICACAO = 'O'" + QString(kLiq))},
                {"fgts", valor(" SELECT sum(QTDEFGTS) QTDEFGTS ,SUM(TOT_FGTS) TOT_FGTS FROM (SELECT COUNT(DISTINCT "
                               "F.MATRICULA) QTDEFGTS, (" + pro + " - " + dsp + ") * CAST(COALESCE(V.aliq_fgts,0) AS "
                               "NUMERIC (10,2)) / 100 AS TOT_FGTS" + kBloco + " AND P.INSS = 'S' AND V.CALC_FGTS = 'S'"
                               + escopo + " GROUP BY V.aliq_fgts) ", f, 1)},
                {"agente", valor(" select sum(valor) vl_agente_nocivo from (" + FuncaoGeral::RetornaSQLVlrAgenteNocivo()
                                 + ") f, vinculos_funcionario vf where vf.matricula = f.matricula " + escopo, f)},
            };
            for (const auto& [nome, x] : esperado)
                EXPECT_EQ(v.valor(nome), x) << nome;
            ds::Dataset linhas(dm.VADIravid);
            linhas.setSql("SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,CASE WHEN F.TIPODECIMO = 'R' THEN 'N' "
                          "else F.TIPODECIMO END TIPODECIMO" + QString(kBloco) + " AND P.AC_PMSS = 'S'" + kLiq
                          + " AND (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND VF.OPT_PM = 'S'))" + escopo
                          + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,CASE WHEN F.TIPODECIMO = 'R' THEN "
                            "'N' else F.TIPODECIMO END");
            for (const auto& [nome, x] : f.params)
                if (linhas.parameterNames().contains(nome))
                    linhas.setParam(nome, x);
            linhas.open();
            EXPECT_EQ(v.valor("pm"), FuncaoGeral::BaseCalculoPMSSColetiva(ctx(), motor, linhas));
        }
    }
}

const data::LinhaFechamento& linhaDe(const std::vector<data::LinhaFechamento>& linhas, const char* rotulo)
{
    for (const data::LinhaFechamento& l : linhas)
        if (l.rotulo == QString::fromUtf8(rotulo))
            return l;
    throw std::logic_error(rotulo);
}

TEST_F(EncargosTest, AdvanceLeavesTheBasesButNotTheOwnSchemeEmployerShare)
{
    // Sector 12: the general bond's base 1,234.59; 100.00 of 13th advance.
    pagar(dm.VADIravid, 10, 24, "100");
    dm.commitRetaining();
    for (const bool desconta : {false, true}) {
        SCOPED_TRACE(desconta);
        exec(QStringLiteral("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = '%1'").arg(desconta ? 'S' : 'N'));
        const auto figuras = encargos(opcoes("N"));
        const data::ValoresGrupo& v = figuras.setor({"1", "12"});
        const Currency pm = v.valor("pm");
        ASSERT_GT(pm, Currency());
        EXPECT_EQ(v.valor("inss"), M("1234.59"));
        EXPECT_EQ(v.valor("dt"), M("100"));
        EXPECT_EQ(v.valor("baseInss"), desconta ? M("1134.59") : M("1234.59"));
        // 20 % and 2 % x FAP 1.05 of the base, in cents.
        EXPECT_EQ(v.valor("patronal"), desconta ? M("226.92") : M("246.92"));
        EXPECT_EQ(v.valor("rat"), desconta ? M("23.83") : M("25.93"));
        EXPECT_EQ(v.valor("basePm"), desconta ? pm - M("100") : pm);
        EXPECT_EQ(v.valor("ptrPm"), data::percentualQuatroCasas(pm, M("11")));
        EXPECT_EQ(v.valor("reservaPm"), data::percentualQuatroCasas(pm, M("2")));
        EXPECT_EQ(v.valor("gps"), v.valor("patronal") + v.valor("rat") + v.valor("empregados") + v.valor("agente")
                                      - v.valor("salmat") - v.valor("salfam"));
    }
}

TEST_F(EncargosTest, RatAloneWhenTheFapIsZero)
{
    struct Caso
    {
        const char* fap;
        const char* rotulo;
        const char* rat; // of sector 1's base, 3,750.00
    };
    for (const Caso& c : {Caso{"1.05", "(2% X 1,05 = 2,1%)", "78.75"}, Caso{"0", "(2%)", "75.00"},
                          Caso{"1.0512", "(2% X 1,0512 = 2,1024%)", "78.84"}}) {
        exec("update FAP_COMPETENCIA set FAP = :F", {{"F", M(c.fap)}});
        const EncargosFolhaSetor e = encargos(opcoes("N"));
        EXPECT_EQ(data::rotuloRat(e.taxas()), QString::fromUtf8(c.rotulo));
        EXPECT_EQ(e.setor({"1", "1"}).valor("baseInss"), M("3750"));
        EXPECT_EQ(e.setor({"1", "1"}).valor("rat"), M(c.rat)) << c.fap;
    }
}

TEST_F(EncargosTest, WhichLinesASectorAndAnOrganShow)
{
    exec("update PARAMS_SYSTEM set ABATER_DT = 'S'");
    const EncargosFolhaSetor e = encargos(opcoes("N"));
    const auto linhas = e.linhasSetor(false, true);
    const char* const daBase[] = {"Base P/Cálculo do INSS", "INSS Empresa", "Alíquota RAT X FAP", "Total GPS",
                                  "Total FGTS"};
    // A base of 0,00 prints its lines; one of -0,01 hides them, FGTS included.
    for (const auto& [base, mostra] : {std::pair{"0", true}, std::pair{"-0.01", false}, std::pair{"0.01", true}}) {
        data::ValoresGrupo g;
        g.definir("inss", M(base));
        g.definir("fgts", M("10"));
        for (const char* r : daBase)
            EXPECT_EQ(linhaDe(linhas, r).mostrada(g), mostra) << r << " " << base;
    }

    // FGTS: sector 1 pays it at two rates, sector 5 not at all, sector 12 again (8.5 % of 1,234.59
    // as the database divides: cut at four places).
    EXPECT_EQ(e.setor({"1", "1"}).valor("fgts"), M("311.50"));
    EXPECT_EQ(e.setor({"1", "5"}).valor("fgts"), Currency());
    EXPECT_EQ(e.setor({"1", "12"}).valor("fgts"), M("104.9401"));
    const data::LinhaFechamento& fgts = linhaDe(linhas, "Total FGTS");
    EXPECT_TRUE(fgts.mostrada(e.setor({"1", "1"})));
    EXPECT_FALSE(fgts.mostrada(e.setor({"1", "5"})));
    EXPECT_TRUE(fgts.mostrada(e.setor({"1", "12"})));
    // The organ's FGTS sums both rates of its sectors.
    EXPECT_EQ(e.orgao("1").valor("fgts"), M("311.50") + M("104.9401"));
    EXPECT_TRUE(linhaDe(e.linhasOrgao(false, true), "Total FGTS").mostrada(e.orgao("1")));

    // The own-scheme reserve fund always prints in the organ's summary, not in a sector's.
    data::ValoresGrupo nada;
    EXPECT_TRUE(linhaDe(e.linhasOrgao(false, true), "Fundo de Reserva Prev. Municipal").mostrada(nada));
    EXPECT_FALSE(linhaDe(linhas, "Fundo de Reserva Prev. Municipal").mostrada(nada));
    // The budget total only when chosen; the 13th lines only in a final 13th.
    for (const auto& l : e.linhasSetor(false, false))
        EXPECT_NE(l.rotulo, "Total Orçamentário");
    EXPECT_EQ(e.linhasSetor(true, true).size(), linhas.size() + 2);
}

// Every family read in one pass over the pay rows equals what its own statement gives,
// group by group, with rows the joins drop among a bond's rows: an event that does not
// exist, a bond type that does not exist, and a bond whose posting does not exist (its
// noxious agent still counts, as that statement does not join the postings).
TEST_F(EncargosTest, OnePassEqualsEachFamilysOwnStatement)
{
    pagar(dm.VADIravid, 1, 26, "77.77");
    exec("update FOLHA set CD_PROVENTO = 999 where VL_TOTAL_PRO = 77.77");
    pagar(dm.VADIravid, 1, 21, "11.11");
    pagar(dm.VADIravid, 2, 1, "88.88");
    exec("update FOLHA set VINCULO = 77 where VL_TOTAL_PRO = 88.88");
    pagar(dm.VADIravid, 2, 6, "9.99");
    exec("update VINCULOS_FUNCIONARIO set LOTACAO = 9999 where MATRICULA = '0000009'");
    exec("update VINCULOS_FUNCIONARIO set CONTRA_CHEQUE = 'S' where MATRICULA in ('0000001', '0000006')");
    dm.commitRetaining();

    using data::Figura;
    using data::MontanteFigura;
    using data::RegimeFigura;
    using data::SelecaoFigura;
    const auto sel = [](QStringList sinais, bool comDp, QStringList categorias, QStringList categoriasLinha,
                        RegimeFigura regime, bool soLiquido = true) {
        SelecaoFigura s;
        s.sinais = std::move(sinais);
        s.comDp = comDp;
        s.categorias = std::move(categorias);
        s.categoriasLinha = std::move(categoriasLinha);
        s.regime = regime;
        s.soLiquido = soLiquido;
        return s;
    };
    SelecaoFigura orcamento;
    orcamento.classificacao = "O";
    SelecaoFigura porContraCheque;
    porContraCheque.contraCheque = "S";
    porContraCheque.soCreditoPositivo = true;
    const std::vector<Figura> figuras = {
        {"proventos", SelecaoFigura{}, MontanteFigura::Creditos},
        {"dt", sel({}, false, {}, {"DT"}, RegimeFigura::Todos, false), MontanteFigura::Debitos},
        {"inss", sel({"INSS"}, true, {}, {}, RegimeFigura::Geral), MontanteFigura::Liquido},
        {"empregados", sel({}, false, {"IN"}, {}, RegimeFigura::PatronalRat), MontanteFigura::Debitos},
        {"lmPm", sel({}, false, {"LM"}, {}, RegimeFigura::Proprio), MontanteFigura::Creditos},
        {"pmPtr", sel({"AC_PMSS"}, false, {}, {}, RegimeFigura::ProprioPatronal), MontanteFigura::Liquido},
        {"fgtsBase", sel({"INSS"}, false, {}, {}, RegimeFigura::Fgts, false), MontanteFigura::Liquido},
        {"orc", orcamento, MontanteFigura::Creditos},
        {"contraCheque", porContraCheque, MontanteFigura::Creditos},
        {"vinculos", SelecaoFigura{}, MontanteFigura::Vinculos},
        {"vinculosPm", sel({"AC_PMSS"}, false, {}, {}, RegimeFigura::ProprioOuOptante), MontanteFigura::Vinculos},
    };
    // Every figure of every group as "group: figure" = value.
    const auto todos = [](data::FigurasFolha& f, const QStringList& nomes) {
        std::map<std::string, std::string> r;
        f.completar([&](const QStringList& chave, data::ValoresGrupo& v) {
            for (const QString& nome : nomes)
                if (v.tem(nome))
                    r[(chave.join(u'/') + u':' + nome).toStdString()] = v.valor(nome).toString(4).toStdString();
        });
        return r;
    };
    QStringList nomes = {"fgts", "agente", "pm"};
    for (const Figura& fig : figuras)
        nomes << fig.nome;

    for (const char* tipoFolha : {"N", "D"}) {
        SCOPED_TRACE(tipoFolha);
        const data::CondicaoFiltro f = listings::filtroPagamentos(opcoes(tipoFolha));
        const QStringList setor = {"F.CD_ORGAO", "F.CD_SETOR"}, orgao = {"F.CD_ORGAO"};
        data::FigurasFolha setoresJuntos(dm.VADIravid, {f, setor}), orgaosJuntos(dm.VADIravid, {f, orgao});
        data::LeituraFiguras leitura(motor);
        leitura.somar(setoresJuntos, figuras);
        leitura.somar(orgaosJuntos, figuras);
        leitura.lerFgts(setoresJuntos, "fgts");
        leitura.lerAgenteNocivo(setoresJuntos, "agente");
        leitura.lerBasePropria(setoresJuntos, "pm", data::DecimoRescisao::ComoE);
        leitura.lerFgts(orgaosJuntos, "fgts");
        leitura.lerAgenteNocivo(orgaosJuntos, "agente");
        leitura.lerBasePropria(orgaosJuntos, "pm", data::DecimoRescisao::ComoNormal);
        leitura.ler();

        calculation::MotorImpostos outro(dm.VADIravid);
        data::FigurasFolha setores(dm.VADIravid, {f, setor}), orgaos(dm.VADIravid, {f, orgao});
        for (auto [g, decimo] : {std::pair{&setores, data::DecimoRescisao::ComoE},
                                 std::pair{&orgaos, data::DecimoRescisao::ComoNormal}}) {
            g->somar(figuras);
            g->lerFgts("fgts");
            g->lerAgenteNocivo("agente");
            g->lerBasePropria("pm", outro, decimo);
        }
        EXPECT_EQ(todos(setoresJuntos, nomes), todos(setores, nomes));
        EXPECT_EQ(todos(orgaosJuntos, nomes), todos(orgaos, nomes));
        // The dropped rows are out of the sums, the bond without a posting still in the agent.
        if (QByteArray(tipoFolha) == "N") {
            const data::ValoresGrupo& s11 = setoresJuntos.grupo({"1", "1"});
            EXPECT_EQ(s11.valor("proventos"), M("2000") + M("50") + M("150") + M("100") + M("11.11") + M("1500"));
            EXPECT_EQ(setoresJuntos.grupo({"2", "4"}).valor("proventos"), M("2800") + M("900"));
            // 6 % of bond 9's 1,300.01.
            EXPECT_EQ(setoresJuntos.grupo({"2", "4"}).valor("agente"), M("78.0006"));
        }
    }
}

TEST_F(EncargosTest, NoxiousAgentOfAPersonsSelection)
{
    // A selection by person names the pay row's person, which the surcharge's rows carry.
    OpcoesFolhaSetor o = opcoes("N");
    o.escolhas.funcionario = "1";
    const EncargosFolhaSetor e = encargos(o);
    // 6 % of 2,000.00 + 100.00 + 200.00 (INSS events, in the net pay or not) and of 150.00 of 13th.
    EXPECT_EQ(e.setor({"1", "1"}).valor("agente"), M("147"));
    EXPECT_EQ(e.orgao("1").valor("agente"), M("147"));
    EXPECT_EQ(encargos(opcoes("N")).orgao("1").valor("agente"), M("282"));
}

TEST_F(EncargosTest, FinalThirteenthAdvanceBudgetTotalAndMaternity)
{
    exec("update PARAMS_SYSTEM set ABATER_DT = 'S', ABATER_LM13 = 'S'");
    const EncargosFolhaSetor e = encargos(opcoes("D"));
    // Sector 1: 2,000.00 of 13th less 1,000.00 of advance; the organ's budget total keeps it.
    const data::ValoresGrupo& s1 = e.setor({"1", "1"});
    EXPECT_EQ(s1.valor("orc"), M("2000"));
    EXPECT_EQ(s1.valor("orcamento"), M("1000"));
    EXPECT_EQ(s1.valor("proventos13"), s1.valor("proventos") - M("1000"));
    EXPECT_EQ(e.orgao("1").valor("orc"), M("5000"));
    // The organ's 13th lines: 13th less advances, and its employees' contributions and income tax.
    EXPECT_EQ(e.orgao("1").valor("proventos13"), M("5000") - M("2500"));
    EXPECT_EQ(e.orgao("1").valor("descontos13"), M("330") + M("180") + M("20"));
    // 1,200.00 of maternity pay in the year gives 100.00 in the final 13th.
    EXPECT_EQ(e.setor({"2", "3"}).valor("salmat"), M("100"));
    exec("update PARAMS_SYSTEM set ABATER_LM13 = 'N'");
    EXPECT_EQ(encargos(opcoes("D")).setor({"2", "3"}).valor("salmat"), Currency());
    EXPECT_EQ(encargos(opcoes("N")).setor({"2", "3"}).valor("salmat"), M("400"));
}

TEST_F(EncargosTest, ListingPrintsTheSectorLinesAndTheOrgansSummaryInOrder)
{
    OpcoesFolhaSetor o = opcoes("N");
    o.assinaturaResponsavel = true;
    listings::reports::ExecucaoFolhaSetor execucao(dm.VADIravid, o);
    const report::Document doc =
        execucao.documento(data::entidadeRelatorio(ctx(), false), nullptr, report::PageStorage::Memory);
    const QString t = pdfPages(doc, QStringLiteral("folha-setor-encargos.pdf")).join(u'\f');
    const QString falta = reports_fixture::missingInOrder(
        t, {"1 PESSOAL", "RESUMO DO SETOR", "Total de Proventos", "Total de Descontos", "Total Líquido",
            "Base P/Cálculo do INSS", "3.750,00", "Total Empregados INSS", "300,00", "Total S. Família. INSS", "50,00",
            "INSS Empresa", "(20%)", "750,00", "Agente Nocivo", "Alíquota RAT X FAP", "(2% X 1,05 = 2,1%)", "78,75",
            "Total GPS", "Total FGTS", "311,50", "Total Líquido menos Sal Fam, Lic. Mat e Faltas",
            "Total Orçamentário", "Pagamento em Banco", "Total de Vínculos:",
            "5 ALMOXARIFADO", "RESUMO DO SETOR", "Total Líquido menos Sal Fam", "12 COMPRAS", "RESUMO DO SETOR",
            "Base P/Cálculo Prev. Municipal", "Total Empregados Prev. Municipal", "605,00", "Total FGTS", "104,94",
            "Total S. Família Prev. Municipal", "40,00", "Valor Patronal Prev. Municipal", "( 11% )",
            "Fundo de Reserva Prev. Municipal",
            // The organ's general summary after its last sector.
            "RESUMO GERAL", "Emissão:", "31/03/2026", "Competência:", "Março de 2026", "Tipo:", "N - FOLHA", "Cód.",
            "Descrição", "SALARIO BASE", "Total de Proventos", "Total de Descontos", "Total Líquido",
            "Base P/Cálculo do INSS", "Total S. Família. INSS", "Total Empregados INSS", "INSS Empresa",
            "Agente Nocivo", "Alíquota RAT X FAP", "Total GPS", "Base P/Cálculo Prev. Municipal",
            "Total S. Família Prev. Municipal", "Valor Patronal Prev. Municipal", "Fundo de Reserva Prev. Municipal",
            "Total FGTS", "416,44", "Total Empregados Prev. Municipal", "Total Orçamentário", "Total de Vínculos", "6",
            "Pague-se em __/__/____", "JOSE DA SILVA",
            // The second organ.
            "2 SECRETARIA DE SAUDE", "3 POSTO DE SAUDE", "Total S. Maternidade INSS", "400,00",
            "4 AMBULATORIO", "Total S. Mat. Prev. Municipal", "900,00", "RESUMO GERAL", "Total de Vínculos"});
    EXPECT_TRUE(falta.isEmpty()) << "missing or out of order: " << falta.toStdString() << "\n" << t.toStdString();
    // Sector 5 has no FGTS and no general-scheme base to speak of: no FGTS line in it.
    const qsizetype s5 = t.indexOf("5 ALMOXARIFADO");
    EXPECT_FALSE(t.mid(s5, t.indexOf("12 COMPRAS") - s5).contains("Total FGTS"));
    EXPECT_EQ(t.count("RESUMO GERAL"), 2);
}

// The listing by bond: every organ's bond type at once equals its own statements (the INSS base
// without the proportional 13th, FGTS at the entity's one rate, employer INSS and RAT held to four
// places), so does each employee's FGTS, and a typed bank changes none of them.
TEST_F(EncargosTest, ByBondEveryGroupsFiguresEqualTheirOwnStatements)
{
    exec("update ENTIDADE set FGTS = 8.5");
    exec("update VINCULOS_FUNCIONARIO set BANCO = '104' where MATRICULA in ('0000002', '0000009')");
    for (const char* tipoFolha : {"N", "D"})
        for (const bool desconta : {false, true})
            for (const char* banco : {"", "1"}) {
                SCOPED_TRACE(std::string(tipoFolha) + (desconta ? " DESCONTOS_13_PARC1" : "") + " banco " + banco);
                exec(QStringLiteral("update PARAMS_SYSTEM set DESCONTOS_13_PARC1 = '%1'").arg(desconta ? 'S' : 'N'));
                OpcoesFolhaSetor o = listings::reports::TRptFolhaVinculo::opcoes(opcoes(tipoFolha));
                o.fgts = true;
                o.filtro.banco = QString::fromLatin1(banco);
                o.filtro.bancoDigitado = data::BancoDigitado::Sempre;
                OpcoesFolhaSetor semBanco = o;
                semBanco.filtro.banco.clear();
                const data::CondicaoFiltro f = listings::filtroPagamentos(semBanco);
                const EncargosFolhaSetor e = encargos(o);

                QList<QStringList> grupos;
                QStringList matriculas;
                {
                    db::Query q(dm.VADIravid, "select distinct F.CD_ORGAO, F.VINCULO, F.MATRICULA from FOLHA F join "
                                              "PROVENTOS P on P.CODIGO = F.CD_PROVENTO join VINCULOS_FUNCIONARIO VF "
                                              "on VF.MATRICULA = F.MATRICULA where P.ACUM_LIQUIDO = 'S'" + f.sql);
                    for (const auto& [nome, v] : f.params)
                        q.bind(nome, v);
                    q.execute();
                    while (q.next()) {
                        const QStringList k = {q.value(0).toString(), q.value(1).toString()};
                        if (!grupos.contains(k))
                            grupos << k;
                        matriculas << q.value(2).toString();
                    }
                }
                ASSERT_GE(grupos.size(), 4);

                const QString pro = "COALESCE(SUM(F.VL_TOTAL_PRO),0)", dsp = "COALESCE(SUM(F.VL_TOTAL_DSP),0)";
                const QString fgtsEntidade = "(" + pro + " - " + dsp
                                             + ") * COALESCE((SELECT FGTS FROM ENTIDADE WHERE ENT_PADRAO = 'S' ),0)/100";
                for (const QStringList& k : grupos) {
                    SCOPED_TRACE(k.join(u'/').toStdString());
                    const QString escopo = " AND F.CD_ORGAO = " + k[0] + " AND F.VINCULO = " + k[1]
                                           + " AND F.ANO_REF||F.MES_REF = '202603'" + f.sql + kLiq;
                    const auto bloco = [&](const QString& valor_, const QString& selecao) {
                        return valor(QStringLiteral("SELECT ") + valor_ + kBloco + selecao + escopo, f);
                    };
                    const data::ValoresGrupo& v = e.setor(k);
                    const Currency inss = bloco(pro + " - " + dsp, " AND P.INSS = 'S'" + QString(kGeral));
                    const Currency dt = bloco(dsp, " AND F.CPROV = 'DT'");
                    const std::vector<std::pair<const char*, Currency>> esperado = {
                        {"inss", inss},
                        {"proventos", bloco(pro, " AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)")},
                        {"descontos", bloco(dsp, " AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0)")},
                        {"dt", dt},
                        {"salmatPm", bloco(pro, " AND P.CPROV = 'LM' AND V.REG_PREV = '2'")},
                        {"empregados", bloco(dsp, " AND P.CPROV IN ('IN', 'ID') AND V.DESC_RAT = 'S' AND V.DESC_PTR = 'S'")},
                        {"salmat", bloco(pro, " AND P.CPROV = 'LM'" + QString(kGeral))},
                        {"salfam", bloco(pro, " AND P.CPROV = 'SF'" + QString(kGeral))},
                        {"empregadosPm", bloco(dsp, " AND P.CPROV IN ('PM', 'PS')")},
                        {"salfamPm", bloco(pro, " AND P.CPROV = 'SF' AND V.REG_PREV = '2'")},
                        {"orc", bloco(pro, " AND P.CLASSIFICACAO = 'O'")},
                        {"fgts", valor(" SELECT COUNT(DISTINCT F.MATRICULA) QTDEFGTS, " + fgtsEntidade + " TOT_FGTS"
                                           + kBloco + " AND P.INSS = 'S' AND V.CALC_FGTS = 'S'" + escopo,
                                       f, 1)},
                    };
                    for (const auto& [nome, x] : esperado)
                        EXPECT_EQ(v.valor(nome), x) << nome;
                    // The charges on the base (less the advance when configured), held to four places.
                    const Currency b = desconta ? inss - dt : inss;
                    EXPECT_EQ(v.valor("baseInss"), b);
                    // 20 % and 2 % x FAP 1.05 of the base, to four places half away from zero.
                    const auto quatroCasas = [](Currency base, std::int64_t num, std::int64_t den) {
                        const __int128 n = __int128(base.raw()) * num;
                        return Currency::fromRaw(std::int64_t((n >= 0 ? n + den / 2 : n - den / 2) / den));
                    };
                    EXPECT_EQ(v.valor("patronal"), quatroCasas(b, 20, 100));
                    EXPECT_EQ(v.valor("rat"), quatroCasas(b, 21, 1000));
                    EXPECT_EQ(v.valor("gps"), v.valor("patronal") + v.valor("rat") + v.valor("empregados")
                                                  - v.valor("salmat") - v.valor("salfam"));

                    ds::Dataset linhas(dm.VADIravid);
                    linhas.setSql("SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,F.TIPODECIMO" + QString(kBloco)
                                  + " AND P.AC_PMSS = 'S' AND (V.REG_PREV = '2' OR (V.REG_PREV = '3' AND "
                                    "VF.OPT_PM = 'S'))" + escopo + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,"
                                    "F.TIPOFOLHA,F.TIPODECIMO");
                    for (const auto& [nome, x] : f.params)
                        if (linhas.parameterNames().contains(nome))
                            linhas.setParam(nome, x);
                    linhas.open();
                    EXPECT_EQ(v.valor("pm"), FuncaoGeral::BaseCalculoPMSSColetiva(ctx(), motor, linhas));
                }

                // Each employee's FGTS: zero when the statement finds no row.
                for (const QString& m : matriculas) {
                    SCOPED_TRACE(m.toStdString());
                    const Currency x = valor(" select func.Pis_Pasep, " + fgtsEntidade + " TOT_FGTS from FOLHA F, "
                                             "PROVENTOS P, VINCULOS_FUNCIONARIO VF, LOTACAO L, VINCULOS V, funcionario "
                                             "func where P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA AND "
                                             "L.CODIGO = VF.LOTACAO AND V.CODIGO = F.VINCULO AND FUNC.MATRICULA = "
                                             "F.CD_FUNCIONA AND P.INSS = 'S' and f.matricula = '" + m
                                                 + "' AND F.ANO_REF||F.MES_REF = '202603' AND V.CALC_FGTS = 'S'" + f.sql
                                                 + kLiq + " group by func.pis_pasep ",
                                             f, 1);
                    EXPECT_EQ(e.fgtsFuncionario(m), x);
                }
            }
}

TEST(EncargosArredondamento, CentsHalfAwayFromZero)
{
    struct Caso
    {
        const char* base;
        const char* percentual;
        const char* fator; // null: the rate alone
        const char* esperado;
    };
    // 2 % x 1.05 of 1,025.00 is 21.525: half a cent, up; of -25.00 it is -0.525, down.
    for (const Caso& c : {Caso{"1025", "2", "1.05", "21.53"}, Caso{"25", "2", "1.05", "0.53"},
                          Caso{"-25", "2", "1.05", "-0.53"}, Caso{"1025.01", "2", "1.05", "21.53"},
                          Caso{"0.25", "2", nullptr, "0.01"}, Caso{"0.24", "2", nullptr, "0.00"},
                          Caso{"1134.59", "20", nullptr, "226.92"}, Caso{"-0.25", "2", nullptr, "-0.01"}}) {
        const Currency r = c.fator ? data::percentualFatorCentavos(M(c.base), M(c.percentual), M(c.fator))
                                   : data::percentualCentavos(M(c.base), M(c.percentual));
        EXPECT_EQ(r, M(c.esperado)) << c.base << " " << c.percentual;
    }
    // The own-scheme share keeps four places: 11 % of 1,000.05 is 110.0055; 2 % of 0.0025 half away.
    EXPECT_EQ(data::percentualQuatroCasas(M("1000.05"), M("11")), M("110.0055"));
    EXPECT_EQ(data::percentualQuatroCasas(M("0.0025"), M("2")), M("0.0001"));
    EXPECT_EQ(data::textoTaxa(M("2.1000")), "2,1");
    EXPECT_EQ(data::textoTaxa(M("20")), "20");
}

} // namespace encargos_teste
} // namespace
