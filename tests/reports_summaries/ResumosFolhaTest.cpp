// The payroll summaries by sector, source and posting: every figure of every group
// equals the group's own statement run on the same payroll; the edge cases of the
// figures (zero and negative INSS base, FAP, the own scheme after a group with it,
// maternity pay in a final 13th, two FGTS rates, the 13th advance, the forced
// integer digits); the 13th title; the partial report and the competence interval;
// and each summary's layout read back from its PDF.

#include "reports/summaries/reports/TRptResumosFolha.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Format.h"
#include "platform/system/IniFile.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
namespace resumos_teste {

using listagem_fixture::M;
using summaries::ParametrosResumo;
using summaries::Variante;
using summaries::reports::ExecucaoResumo;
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
    {24, "DT", "-", "O", false, false, "ADIANTAMENTO 13"},     {25, "FA", "-", "O", true, true, "FALTAS"},
    {26, "GR", "+", "E", true, true, "GRATIFICACAO"},         {27, "DS", "+", "O", true, true, "13 SALARIO"},
    {28, "AJ", "+", "O", true, true, "AJUDA FORA DO LIQUIDO", "N"},
};

struct Vinc
{
    int n, tipo, orgao, setor, fonte, lotacao;
    const char* agente;
    const char* optPm;
    const char* contraCheque;
};
// Organ 1: sectors 1 and 12; organ 2: sector 3. Sources 1 and 2, postings 5 and 6 cut across them.
// Types: 23 and 30 general scheme with RAT (FGTS 8 % and 8.5 %), 50 general without RAT and
// without FGTS, 3 own scheme, 40 optional scheme (bond 4 opted).
const Vinc kVinculos[] = {
    {1, 23, 1, 1, 1, 5, "02", "N", "N"}, {2, 30, 1, 1, 2, 5, "07", "N", "S"}, {3, 3, 1, 12, 1, 6, "00", "N", "N"},
    {4, 40, 1, 12, 2, 6, "00", "S", "S"}, {5, 50, 2, 3, 1, 5, "04", "N", "N"}, {6, 23, 2, 3, 2, 6, "08", "N", "S"},
    {7, 3, 2, 3, 1, 5, "00", "N", "N"},
};

void inserir(db::Transaction& tx)
{
    listagem_fixture::estrutura(tx);
    tx.execute("insert into FONTE (CODIGO, NOME) values (1, 'RECURSOS PROPRIOS')");
    tx.execute("insert into FONTE (CODIGO, NOME) values (2, 'FUNDEB')");
    tx.execute("insert into LOTACAO (CODIGO, NOME, DISTRITO) values (5, 'ESCOLA A', 0)");
    tx.execute("insert into LOTACAO (CODIGO, NOME, DISTRITO) values (6, 'HOSPITAL', 0)");
    tx.execute("update VINCULOS set DESC_RAT = 'S', DESC_PTR = 'S' where CODIGO = 23");
    tx.execute("update VINCULOS set DESC_PTR = 'S' where CODIGO = 3");
    for (const auto& [codigo, nome, regime, fgts, aliquota, rat] :
         {std::tuple{30, "CONTRATADO", "1", "S", "8.5", "S"}, std::tuple{40, "OPTANTE", "3", "N", "0", "S"},
          std::tuple{50, "TEMPORARIO", "1", "N", "0", "N"}})
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS, DESC_RAT, DESC_PTR) values (:C, :N, '1', 'S', '10', "
                   "'S', 1, 'N', :R, 1, :F, :A, :RAT, 'S')",
                   {{"C", codigo}, {"N", nome}, {"R", regime}, {"F", fgts}, {"A", M(aliquota)}, {"RAT", rat}});
    int ordem = 100;
    for (const EventoExtra& e : kExtras)
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (:C, :N, :T, 'S', 'M', 'N', :IN, 'N', :L, 'S', 'S', "
                   "'S', :CP, 'S', 'N', 'N', 'S', 'N', :CL, :O, :PM)",
                   {{"C", e.codigo}, {"N", e.nome}, {"T", e.tipo}, {"IN", e.inss ? "S" : "N"}, {"CP", e.cprov},
                    {"CL", e.classificacao}, {"O", QString::number(++ordem)}, {"PM", e.pm ? "S" : "N"},
                    {"L", e.liquido}});
    tx.execute("delete from PROVENTOS_HISTORICOS");
    for (const char* tf : {"N", "D"})
        tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                   "INSS, IR, AC_PMSS) select CODIGO + :K, '2026', '03', :TF, CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS "
                   "from PROVENTOS",
                   {{"K", QString::fromLatin1(tf) == u"N" ? 0 : 1000}, {"TF", tf}});
    for (const Vinc& b : kVinculos) {
        const QByteArray m = QByteArray::number(b.n).rightJustified(7, '0');
        listagem_fixture::pessoa(tx, b.n, QStringLiteral("PESSOA %1").arg(b.n));
        listagem_fixture::vinculo(tx, {m.constData(), b.n, b.tipo, b.orgao, b.setor, "2020-01-01", "N", b.contraCheque,
                                       "001"});
        tx.execute("update VINCULOS_FUNCIONARIO set AGENT_NOCIV = :A, OPT_PM = :O, FONTE = :F, LOTACAO = :L "
                   "where MATRICULA = :M",
                   {{"A", b.agente}, {"O", b.optPm}, {"F", b.fonte}, {"L", b.lotacao}, {"M", QString::fromLatin1(m)}});
    }
}

void pagar(db::Transaction& tx, int n, int evento, const char* valor, const char* tipoFolha = "N",
           const char* decimo = "N", const char* mes = "03")
{
    tx.execute("insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO) select current_date, '2026', :MS, 'maria', VF.CD_FUNCIONA, VF.MATRICULA, P.CODIGO, P.CPROV, "
               "iif(P.TIPO = '+', 'P', 'D'), 'M', 'S', 1, 0, CASE WHEN P.TIPO = '+' THEN CAST(:V AS NUMERIC(18, 2)) "
               "ELSE 0 END, CASE WHEN P.TIPO = '-' THEN CAST(:V AS NUMERIC(18, 2)) END, "
               "'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, 0, VF.CARGO, VF.VINCULO "
               "from VINCULOS_FUNCIONARIO VF, PROVENTOS P where VF.MATRICULA = :M and P.CODIGO = :E",
               {{"MS", mes}, {"M", QString::number(n).rightJustified(7, u'0')}, {"E", evento}, {"V", M(valor)},
                {"TF", tipoFolha}, {"TD", decimo}});
}

void pagarMarco(db::Transaction& tx)
{
    // 1 SB, 6 IN, 20 LM, 21 SF, 22 PM, 23 DP, 24 DT, 25 FA, 26 GR (extra-budgetary), 28 AJ (not in the net).
    for (const auto& [n, ev, v] :
         {std::tuple{1, 1, "2000"}, {1, 6, "180"}, {1, 21, "50"}, {1, 23, "150"}, {1, 25, "66.67"}, {1, 28, "200"},
          {2, 1, "1500"}, {2, 6, "120"}, {2, 26, "300"}, {2, 21, "45.10"}, {3, 1, "3000"}, {3, 22, "330"},
          {3, 23, "200"}, {3, 21, "40"}, {3, 20, "500"}, {4, 1, "2500"}, {4, 22, "275"}, {4, 25, "80"},
          {5, 1, "1000"}, {5, 6, "80"}, {5, 24, "100"}, {6, 1, "1800"}, {6, 20, "400"}, {6, 6, "162"},
          {7, 1, "2800"}, {7, 22, "308"}, {7, 26, "150"}})
        pagar(tx, n, ev, v);
    // Maternity pay of January and February: 1.200,00 in the year for bond 6.
    pagar(tx, 6, 20, "400", "N", "N", "01");
    pagar(tx, 6, 20, "400", "N", "N", "02");
    // Payroll D, final 13th.
    for (const auto& [n, ev, v] : {std::tuple{1, 27, "2000"}, {1, 24, "1000"}, {6, 27, "1800"}, {7, 27, "2800"}})
        pagar(tx, n, ev, v, "D", "F");
}

class ResumosTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        inserir(dm.VADIravid);
        pagarMarco(dm.VADIravid);
        dm.commitRetaining();
        exec("update ENTIDADE set RAT = 2, INSS_EMPRESA = 20, FAP = 1.05");
        exec("update PARAMS_SYSTEM set ABATER_DT = 'N', ABATER_LM13 = 'N', REL_ORG_UO_FON_SET = 0");
        exec("insert into FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA, PERC_OUTRAS_INSS) "
             "values ('2026', '03', 1.05, 11, 2, 5.8)");
    }

    ParametrosResumo parametros(const char* tipoFolha = "N")
    {
        ParametrosResumo p;
        p.ano = "2026";
        p.mes = "03";
        p.tipoFolha = QStringLiteral("%1 - FOLHA").arg(QString::fromLatin1(tipoFolha));
        p.dataEmissao = "31/03/2026";
        p.vinculos = {3, 23, 30, 40, 50};
        data::FiltroBaseEscolhas e;
        e.ano = p.ano;
        e.mes = p.mes;
        e.tipoFolha = QString::fromLatin1(tipoFolha);
        e.vinculos = p.vinculos;
        p.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, true);
        p.filtro2 = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
        p.usuario = "MARIA";
        return p;
    }

    // The first row's columns of a statement with the selections' parameters; null is zero.
    std::vector<Currency> linha(const QString& sql, const ParametrosResumo& p, int colunas = 1)
    {
        db::Query q(dm.VADIravid, sql);
        for (const auto* f : {&p.filtro1, &p.filtro2})
            for (const auto& [nome, v] : f->params)
                if (q.hasParameter(nome))
                    q.bind(nome, v);
        q.execute();
        std::vector<Currency> r(static_cast<size_t>(colunas));
        if (q.next())
            for (int i = 0; i < colunas; ++i)
                r[size_t(i)] = q.value(i).isNull() ? Currency()
                               : q.value(i).toCurrency();
        return r;
    }
    Currency valor(const QString& sql, const ParametrosResumo& p) { return linha(sql, p)[0]; }

    QList<QStringList> grupos(const char* coluna, const char* tipoFolha = "N")
    {
        db::Query q(dm.VADIravid, QStringLiteral("SELECT DISTINCT F.CD_ORGAO, F.%1 FROM FOLHA F WHERE F.ANO_REF = "
                                                 "'2026' AND F.MES_REF = '03' AND F.TIPOFOLHA = :TF")
                                      .arg(QString::fromLatin1(coluna)));
        q.bind("TF", tipoFolha);
        q.execute();
        QList<QStringList> l;
        while (q.next())
            l << QStringList{q.value(0).toString(), q.value(1).toString()};
        return l;
    }

    calculation::MotorImpostos motor{dm.VADIravid};
};

const char* const kT = " FROM FOLHA F , PROVENTOS P,VINCULOS_FUNCIONARIO VF,LOTACAO L,VINCULOS V "
                       "WHERE L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA "
                       "AND F.VINCULO = V.CODIGO";
const char* const kSemV = " FROM FOLHA F , PROVENTOS P,VINCULOS_FUNCIONARIO VF,LOTACAO L "
                          "WHERE L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA";
const char* const kB = " AND F.VINCULO IN (3,23,30,40,50)";
const char* const kC = " AND F.MES_REF = '03' AND F.ANO_REF ='2026'";

// Every figure of every group of the three summaries equals the group's own statement.
TEST_F(ResumosTest, EveryGroupsFiguresEqualTheGroupsOwnStatements)
{
    struct Caso
    {
        Variante variante;
        const char* coluna;
        bool maternidadeDaLinha;
        bool outrasComGrupo;
        bool agenteComCompetencia;
    };
    for (const Caso& caso : {Caso{Variante::Setor, "CD_SETOR", true, true, true},
                             Caso{Variante::Fonte, "CD_FONTE", false, false, false},
                             Caso{Variante::Lotacao, "CD_LOTA", false, false, true}}) {
        SCOPED_TRACE(caso.coluna);
        const ParametrosResumo p = parametros();
        summaries::FigurasResumo figuras(dm.VADIravid, caso.variante, p, motor);
        const auto& grupos_ = grupos(caso.coluna);
        ASSERT_EQ(grupos_.size(), caso.variante == Variante::Setor ? 3 : 4);
        Currency outrasTodas;
        for (const QStringList& g : grupos_) {
            SCOPED_TRACE(g.join(u'/').toStdString());
            const QString G = QStringLiteral(" AND F.CD_ORGAO = %1 AND F.%2 = %3").arg(g[0], QString::fromLatin1(caso.coluna), g[1]);
            const QString bcg = QString::fromLatin1(kB) + kC + p.filtro1.sql + G;
            const data::ValoresGrupo& v = figuras.grupo(g);
            const auto soma = [&](const char* colunas, const char* condicao) {
                return linha(QStringLiteral("SELECT %1").arg(QString::fromLatin1(colunas)) + kT
                                 + QString::fromLatin1(condicao) + bcg,
                             p, 2);
            };
            const auto inss = soma("COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0), "
                                   "COUNT(DISTINCT F.MATRICULA)",
                                   " AND (P.INSS= 'S' OR P.CPROV = 'DP' ) AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
            EXPECT_EQ(v.valor("baseInss"), inss[0]);
            EXPECT_EQ(v.valor("qtdeInss"), inss[1]);
            const auto rat = soma("COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0), "
                                  "COUNT(DISTINCT F.MATRICULA)",
                                  " AND (P.INSS= 'S' OR P.CPROV = 'DP' ) AND V.DESC_RAT = 'S' AND V.REG_PREV = '1'");
            EXPECT_EQ(v.valor("baseRat"), rat[0]);
            EXPECT_EQ(v.valor("qtdeRat"), rat[1]);
            EXPECT_EQ(v.valor("rat"), summaries::percentual(rat[0], M("2.1")));
            EXPECT_EQ(v.valor("patronal"), summaries::percentual(inss[0], M("20")));
            for (const auto& [nome, cprov, regime, qtde] :
                 {std::tuple{"salfam", "SF", "1", "qtdeSalfam"}, std::tuple{"salfamPm", "SF", "2", "qtdeSalfamPm"},
                  std::tuple{"salmatPm", "LM", "2", "qtdeSalmatPm"}}) {
                const auto x = soma("COALESCE(SUM(VL_TOTAL_PRO),0), COUNT(DISTINCT F.MATRICULA)",
                                    QStringLiteral(" AND P.CPROV = '%1' AND V.REG_PREV = '%2'")
                                        .arg(QString::fromLatin1(cprov), QString::fromLatin1(regime)).toLatin1().constData());
                EXPECT_EQ(v.valor(QString::fromLatin1(nome)), x[0]) << nome;
                EXPECT_EQ(v.valor(QString::fromLatin1(qtde)), x[1]) << nome;
            }
            const auto lm = linha(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0), COUNT(DISTINCT F.MATRICULA)") + kT
                                      + (caso.maternidadeDaLinha ? " AND F.CPROV = 'LM'" : " AND P.CPROV = 'LM'")
                                      + " AND V.REG_PREV = '1'" + bcg
                                      + " GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ano_ref,F.mes_ref",
                                  p, 2);
            EXPECT_EQ(v.valor("salmat"), lm[0]);
            EXPECT_EQ(v.valor("qtdeSalmat"), lm[1]);
            const auto fgts = linha(QStringLiteral("SELECT sum(QTDEFGTS) QTDEFGTS ,SUM(TOT_FGTS) TOT_FGTS FROM (SELECT "
                                                   "COUNT(DISTINCT F.MATRICULA) QTDEFGTS,(COALESCE(SUM(VL_TOTAL_PRO),0) - "
                                                   "COALESCE(SUM(VL_TOTAL_DSP),0))*COALESCE(V.ALIQ_FGTS,0)/100  TOT_FGTS")
                                        + kT + " AND P.INSS = 'S' AND V.CALC_FGTS = 'S'" + bcg + " GROUP BY V.aliq_fgts)",
                                    p, 2);
            EXPECT_EQ(v.valor("qtdeFgts"), fgts[0]);
            EXPECT_EQ(v.valor("fgts"), fgts[1]);
            EXPECT_EQ(v.valor("faltas"), soma("COALESCE(SUM(VL_TOTAL_DSP),0), 0", " AND P.CPROV = 'FA'")[0]);
            EXPECT_EQ(v.valor("vinculos"),
                      valor(QStringLiteral("SELECT COUNT(DISTINCT(F.MATRICULA))") + kSemV + bcg, p));
            for (const auto& [nome, qtde, cc] : {std::tuple{"banco", "qtdeBanco", "N"},
                                                 std::tuple{"contraCheque", "qtdeContraCheque", "S"}}) {
                const auto x = linha(QStringLiteral("SELECT COALESCE(SUM(F.VL_TOTAL_PRO),0) - COALESCE(SUM(F.VL_TOTAL_DSP),0), "
                                                    "COUNT(DISTINCT(F.MATRICULA))")
                                         + kSemV + bcg + " AND VF.CONTRA_CHEQUE = '" + cc + "' and P.ACUM_LIQUIDO = 'S'",
                                     p, 2);
                EXPECT_EQ(v.valor(QString::fromLatin1(nome)), x[0]) << nome;
                EXPECT_EQ(v.valor(QString::fromLatin1(qtde)), x[1]) << nome;
            }
            for (const auto& [nome, cl] : {std::pair{"orcamentario", "O"}, std::pair{"extraorcamentario", "E"}})
                EXPECT_EQ(v.valor(QString::fromLatin1(nome)),
                          valor(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0)") + kT
                                    + " AND P.ACUM_LIQUIDO = 'S' AND COALESCE(VL_TOTAL_PRO,0) > 0 AND P.CLASSIFICACAO = '"
                                    + cl + "'" + p.filtro1.sql + G,
                                p))
                    << nome;
            EXPECT_EQ(v.valor("agente"),
                      valor(QStringLiteral(" select sum(valor) vl_agente_nocivo from (") + FuncaoGeral::RetornaSQLVlrAgenteNocivo()
                                + ") f inner join  vinculos_funcionario vf on VF.MATRICULA = F.MATRICULA  where 1 = 1 "
                                + (caso.agenteComCompetencia ? QString::fromLatin1(kC) : QString()) + p.filtro1.sql + G,
                            p));
            const auto outras = linha(QStringLiteral(" SELECT COALESCE(SUM(F.VALOR),0) AS TOT_OUTRAS, COUNT(DISTINCT "
                                                     "F.MATRICULA) QUANT_OUTRAS FROM VIEW_DADOS_GPS F , "
                                                     "VINCULOS_FUNCIONARIO VF  WHERE F.MES_REF = '03' AND F.ANO_REF ='2026' "
                                                     " AND F.TIPOFOLHA = 'N' AND F.tipo = 'OUTRAS' AND F.matricula = "
                                                     "VF.MATRICULA ")
                                          + p.filtro2.sql
                                          + (caso.outrasComGrupo ? QStringLiteral(" AND F.CD_ORGAO = %1 AND F.CD_SETOR = %2")
                                                                       .arg(g[0], g[1])
                                                                 : QString()),
                                      p, 2);
            EXPECT_EQ(v.valor("outras"), outras[0]);
            EXPECT_EQ(v.valor("qtdeOutras"), outras[1]);
            outrasTodas += outras[0];

            // The own-scheme base: the collective base over the group's own-scheme rows.
            ds::Dataset linhas(dm.VADIravid);
            linhas.setSql(QStringLiteral(" SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,CASE WHEN F.TIPODECIMO = "
                                         "'R' THEN 'N' else F.TIPODECIMO END AS TIPODECIMO")
                          + kT + " AND P.AC_PMSS= 'S' AND V.DESC_PTR = 'S' AND ( (V.REG_PREV = '2') OR ((V.REG_PREV = '3') "
                                 "AND (VF.OPT_PM = 'S' )) )"
                          + bcg + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,F.TIPODECIMO ");
            for (const auto& [nome, x] : p.filtro1.params)
                if (linhas.parameterNames().contains(nome))
                    linhas.setParam(nome, x);
            linhas.open();
            const Currency pm = FuncaoGeral::BaseCalculoPMSSColetiva(ctx(), motor, linhas);
            EXPECT_EQ(v.valor("basePm"), pm);
            EXPECT_EQ(v.valor("ptrPm"), summaries::percentual(pm, M("11")));
            EXPECT_EQ(v.valor("reservaPm"), summaries::percentual(pm, M("2")));
        }
        EXPECT_GT(outrasTodas, Currency()) << "the fixture should have other-entities rows";
    }
}

const data::LinhaFechamento& linhaDe(const std::vector<data::LinhaFechamento>& linhas, const char* rotulo)
{
    for (const data::LinhaFechamento& l : linhas)
        if (l.rotulo == QString::fromUtf8(rotulo))
            return l;
    throw std::logic_error(rotulo);
}

// The edge cases of the closing lines, on figures set by hand.
TEST(ResumosLinhas, EdgeCasesOfTheClosingLines)
{
    summaries::TaxasResumo t;
    t.rat = M("2");
    t.inssEmpresa = M("5.5");
    EXPECT_EQ(summaries::rotuloRatResumo(t), QStringLiteral("(RAT 2%  )"));
    t.fap = M("1.05");
    EXPECT_EQ(summaries::rotuloRatResumo(t), QStringLiteral("(RAT X FAP 2% X 1,05=2,1)"));
    EXPECT_EQ(report::formatNumber(M("5.5"), QStringLiteral("###,###,###,#00.00")), QStringLiteral("05,50"));

    const auto linhas = summaries::linhasResumo(Variante::Setor, t);
    struct Caso
    {
        const char* rotulo;
        const char* figura;
        const char* valor;
        bool mostrada;
    };
    for (const Caso& c : {Caso{"Base de Cálculo p/ Inss", "baseInss", "0", false},
                          Caso{"Base de Cálculo p/ Inss", "baseInss", "-0.01", true},
                          Caso{"Inss Empresa", "baseInss", "0", false}, Caso{"Alíquota RAT", "baseInss", "-5", true},
                          Caso{"Valor Patronal Prev. Municipal", "ptrPm", "0", false},
                          Caso{"Fundo Reserva Prev. Municipal", "ptrPm", "0", false},
                          Caso{"Fundo Reserva Prev. Municipal", "ptrPm", "1", true},
                          Caso{"Total Outras Entidades", "outras", "0", false},
                          Caso{"Total FGTS", "fgts", "0", false}, Caso{"Total FGTS", "fgts", "1", true},
                          Caso{"Pagamento em Banco:", "banco", "0", false},
                          Caso{"Total Orçamentario", "orcamentario", "0", true}}) {
        data::ValoresGrupo g;
        g.definir(QString::fromLatin1(c.figura), M(c.valor));
        EXPECT_EQ(linhaDe(linhas, c.rotulo).mostrada(g), c.mostrada) << c.rotulo << " " << c.valor;
    }
    // The source summary always prints the other entities.
    EXPECT_TRUE(linhaDe(summaries::linhasResumo(Variante::Fonte, t), "Total Outras Entidades").mostrada({}));
    data::ValoresGrupo g;
    for (const auto& [n, v] : {std::pair{"proventos", "1000"}, {"salfam", "10"}, {"salmat", "20"}, {"salfamPm", "30"},
                               {"salmatPm", "40"}, {"faltas", "50"}, {"liquido", "800"}})
        g.definir(QString::fromLatin1(n), M(v));
    EXPECT_EQ(linhaDe(linhas, "Bruto menos SF, LM e FA").valor(g), M("850"));
    EXPECT_EQ(linhaDe(summaries::linhasResumo(Variante::Fonte, t), "Total Líquido meno Sal Fam , Lic. Mat e Faltas").valor(g),
              M("700"));
}

// Rules on the whole run: FAP 0; the own scheme after a group with it; a final
// 13th with ABATER_LM13; ABATER_DT; two FGTS rates; partial report; interval.
TEST_F(ResumosTest, RunRulesOverTheFixture)
{
    const QStringList setor1 = {"1", "1"}, setor12 = {"1", "12"}, setor3 = {"2", "3"};
    {
        summaries::FigurasResumo f(dm.VADIravid, Variante::Setor, parametros(), motor);
        // Two FGTS rates in sector 1: 8 % of 2.133,33 (with the event outside the net pay)
        // and 8,5 % of 1.800,00.
        EXPECT_EQ(f.grupo(setor1).valor("fgts"), M("170.6664") + M("153"));
        EXPECT_EQ(f.grupo(setor1).valor("qtdeFgts"), Currency::fromUnits(2));
        // The own scheme of sector 12 (bond 3 and bond 4 who opted), none in sector 1.
        EXPECT_GT(f.grupo(setor12).valor("ptrPm"), Currency());
        EXPECT_TRUE(f.grupo(setor1).valor("ptrPm").isZero());
        // The posting summary too: posting 5 has none after posting 6 has some... both organs.
        summaries::FigurasResumo l(dm.VADIravid, Variante::Lotacao, parametros(), motor);
        EXPECT_GT(l.grupo({"1", "6"}).valor("ptrPm"), Currency());
        EXPECT_TRUE(l.grupo({"1", "5"}).valor("ptrPm").isZero());
    }
    {
        // FAP 0: RAT alone.
        exec("update ENTIDADE set FAP = 0");
        summaries::FigurasResumo f(dm.VADIravid, Variante::Setor, parametros(), motor);
        EXPECT_EQ(f.grupo(setor1).valor("rat"), summaries::percentual(f.grupo(setor1).valor("baseRat"), M("2")));
        exec("update ENTIDADE set FAP = 1.05");
    }
    {
        // No rates row for the competence: zero own-scheme values and other-entities rate.
        exec("delete from FAP_COMPETENCIA");
        summaries::FigurasResumo f(dm.VADIravid, Variante::Setor, parametros(), motor);
        EXPECT_TRUE(f.taxas().percOutras.isZero());
        EXPECT_TRUE(f.grupo(setor12).valor("ptrPm").isZero());
        exec("insert into FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA, PERC_OUTRAS_INSS) "
             "values ('2026', '03', 1.05, 11, 2, 5.8)");
    }
    {
        // A final 13th with ABATER_LM13: bond 6 had 1.200,00 of maternity pay up to March: 100,00.
        exec("update PARAMS_SYSTEM set ABATER_LM13 = 'S', ABATER_DT = 'S'");
        const ParametrosResumo p = parametros("D");
        summaries::FigurasResumo f(dm.VADIravid, Variante::Setor, p, motor);
        EXPECT_EQ(f.grupo(setor3).valor("salmat"), M("100"));
        // The 13th advance lowers the budgetary credits: 2.000,00 less 1.000,00.
        EXPECT_EQ(f.grupo(setor1).valor("orcamentario"), M("1000"));
        exec("update PARAMS_SYSTEM set ABATER_LM13 = 'N', ABATER_DT = 'N'");
    }
    {
        // Partial report at 50 %: the scaled sums are halved, counts and the rest are not.
        summaries::FigurasResumo cheio(dm.VADIravid, Variante::Setor, parametros(), motor);
        ParametrosResumo p = parametros();
        p.parcial = M("50");
        summaries::FigurasResumo meio(dm.VADIravid, Variante::Setor, p, motor);
        for (const char* n : {"baseInss", "baseRat", "salfam", "fgts", "banco", "contraCheque", "patronal"})
            EXPECT_EQ(meio.grupo(setor1).valor(n), summaries::percentual(cheio.grupo(setor1).valor(n), M("50"))) << n;
        for (const char* n : {"qtdeInss", "salmat", "faltas", "orcamentario", "agente", "vinculos"})
            EXPECT_EQ(meio.grupo(setor1).valor(n), cheio.grupo(setor1).valor(n)) << n;
        // 33,33 % is not cut to 33 %.
        p.parcial = M("33.33");
        summaries::FigurasResumo terco(dm.VADIravid, Variante::Setor, p, motor);
        EXPECT_EQ(terco.grupo(setor1).valor("baseInss"), summaries::percentual(cheio.grupo(setor1).valor("baseInss"), M("33.33")));
        // The source summary ignores the partial percentage.
        summaries::FigurasResumo fonteCheia(dm.VADIravid, Variante::Fonte, parametros(), motor);
        ParametrosResumo pf = parametros();
        pf.parcial = M("50");
        summaries::FigurasResumo fonte(dm.VADIravid, Variante::Fonte, pf, motor);
        EXPECT_EQ(fonte.grupo({"1", "1"}).valor("baseInss"), fonteCheia.grupo({"1", "1"}).valor("baseInss"));
    }
    {
        // An interval of competences in place of the single one for the bonds of the group, with a
        // selection that does not pin the competence, as the central filter's.
        ParametrosResumo p = parametros();
        p.filtro1 = {};
        p.intervaloInicio = "202601";
        p.intervaloFim = "202603";
        pagar(dm.VADIravid, 2, 1, "10", "N", "N", "01");
        dm.commitRetaining();
        ParametrosResumo semIntervalo = p;
        semIntervalo.intervaloInicio.clear();
        semIntervalo.intervaloFim.clear();
        // Bond 2 is paid in January and February only: counted over the interval, not in March alone.
        exec("update FOLHA set MES_REF = '02' where MATRICULA = '0000002' and MES_REF = '03'");
        EXPECT_EQ(summaries::FigurasResumo(dm.VADIravid, Variante::Setor, p, motor).grupo(setor1).valor("vinculos"),
                  Currency::fromUnits(2));
        EXPECT_EQ(summaries::FigurasResumo(dm.VADIravid, Variante::Setor, semIntervalo, motor)
                      .grupo(setor1)
                      .valor("vinculos"),
                  Currency::fromUnits(1));
        // The source summary keeps the single competence.
        EXPECT_EQ(summaries::FigurasResumo(dm.VADIravid, Variante::Fonte, p, motor).grupo({"1", "2"}).valor("vinculos"),
                  Currency::fromUnits(1));
    }
}

// The 13th title of the configured entity, and the setting read from the installation.
TEST(ResumosTitulo, ThirteenthTitleOfTheConfiguredEntity)
{
    struct Caso
    {
        const char* tipo;
        const char* cnpjConfigurado;
        bool quarenta;
        const char* esperado;
    };
    for (const Caso& c : {Caso{"D - DECIMO", "12.345.678/0001-95", false, "13°. de 2026"},
                          Caso{"D - DECIMO", "12345678000195", true, "13°. de 2026 (40%)"},
                          Caso{"D - DECIMO", "", false, "D - DECIMO"},
                          Caso{"D - DECIMO", "99999999000199", false, "D - DECIMO"},
                          Caso{"N - NORMAL", "12345678000195", false, "N - NORMAL"}})
        EXPECT_EQ(data::tituloTipoFolha(QString::fromLatin1(c.tipo), "2026", "12.345.678/0001-95",
                                        QString::fromLatin1(c.cnpjConfigurado), c.quarenta),
                  QString::fromUtf8(c.esperado))
            << c.tipo << " " << c.cnpjConfigurado;
    QTemporaryDir raiz;
    EXPECT_EQ(data::cnpjTituloDecimo(raiz.path()), QString());
    QDir(raiz.path()).mkpath("config");
    sys::IniFile ini(raiz.filePath("config/relatorios.ini"));
    ini.setValue("relatorios", "cnpj_titulo_decimo", "12.345.678/0001-95");
    ini.save();
    EXPECT_EQ(data::cnpjTituloDecimo(raiz.path()), QStringLiteral("12345678000195"));
}

// Each summary laid out: captions, the groups' pages, the closing lines in order,
// the last blocks in the variant's order.
TEST_F(ResumosTest, LayoutOfEachSummary)
{
    exec("update PARAMS_SYSTEM set REL_ORG_UO_FON_SET = 1");
    const report::EntityInfo entidade = data::entidadeRelatorio(ctx(), false);
    struct Caso
    {
        Variante variante;
        const char* arquivo;
        const char* grupo;
        int paginas;
        QStringList ordem;
        bool usuario;
    };
    const QStringList fechamentoSetor = {"Total de Proventos", "Total de Descontos", "Total Líquido",
                                         "Base de Cálculo p/ Inss", "Total Sal. Família INSS", "Inss Empresa",
                                         "Alíquota RAT", "Bruto menos SF, LM e FA", "Total FGTS", "Total Orçamentario",
                                         "Total Extra-Orçamentario", "Pagamento em Banco:", "Total de Vínculos:",
                                         "FILTROS:", "VÍNCULOS:", "Obs.:"};
    for (const Caso& c :
         {Caso{Variante::Setor, "resumo-setor.pdf", "Setor:", 3, fechamentoSetor, true},
          Caso{Variante::Fonte, "resumo-fonte.pdf", "Fonte:", 4,
               {"Total de Proventos", "Inss Empresa", "Alíquota RAT", "Total Outras Entidades",
                "Total Proventos menos Sal. Fam , Lic Mat e Faltas", "Total FGTS",
                "Total Líquido meno Sal Fam , Lic. Mat e Faltas", "Valor Orçamentario", "Valor Extra Orçamentario",
                "Total de Vínculos:", "FILTROS:", "VÍNCULOS:", "Obs.:"},
               false},
          Caso{Variante::Lotacao, "resumo-lotacao.pdf", "Lotação:", 4,
               {"Total de Proventos", "Alíquota RAT", "Total Outras Entidades", "Total Orçamentario",
                "Total ExtraOrçamentario", "Total de Vínculos:", "Vínculos Selecionados:", "VÍNCULOS:", "FILTROS:",
                "Obs.:"},
               true}}) {
        SCOPED_TRACE(c.arquivo);
        ParametrosResumo p = parametros();
        p.mostraFiltros = true;
        p.filtros = {"Órgão: 1 - SECRETARIA DE ADMINISTRACAO"};
        p.observacao = "CONFERIDO PELO RH";
        p.informacao = "FOLHA DE MARCO";
        p.dataHora = false;
        p.qtdeEventos = c.variante == Variante::Fonte;
        p.vinculos = {3, 23, 30, 40, 50, 1, 2};
        exec("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
             "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS) select X.C, 'TIPO ' || X.C, '1', 'S', '10', 'S', 1, 'N', '1', "
             "1, 'N', 0 from (select 1 C from RDB$DATABASE union all select 2 from RDB$DATABASE) X "
             "where not exists (select 1 from VINCULOS W where W.CODIGO = X.C)");
        ExecucaoResumo run(dm.VADIravid, c.variante, p);
        ASSERT_FALSE(run.vazia());
        const report::Document doc = run.documento(entidade, nullptr, report::PageStorage::Memory);
        const QStringList paginas = pdfPages(doc, QString::fromLatin1(c.arquivo));
        ASSERT_EQ(paginas.size(), c.paginas);
        const QString primeira = paginas[0];
        EXPECT_TRUE(primeira.contains("RESUMO DA GERAL DA FOLHA DE PAGAMENTO"));
        EXPECT_TRUE(primeira.contains("INFORMAÇÕES:"));
        EXPECT_TRUE(primeira.contains(QString::fromLatin1(c.grupo).isEmpty() ? "" : QString::fromUtf8(c.grupo)));
        EXPECT_EQ(primeira.contains("Usuario:"), c.usuario);
        EXPECT_EQ(primeira.contains("Data/Hora"), c.variante == Variante::Setor) << "the caption stays only by sector";
        EXPECT_FALSE(primeira.contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d"))) << "no hour printed";
        EXPECT_EQ(reports_fixture::missingInOrder(primeira, c.ordem), QString());
        EXPECT_TRUE(primeira.contains("CNPJ: 12.345.678/0001-95"));
        EXPECT_TRUE(primeira.contains("Março de 2026"));
        // Seven bond types in three lines.
        EXPECT_TRUE(primeira.contains(QStringLiteral("50-TEMPORARIO")));
        const QString vinc = primeira.mid(primeira.indexOf("VÍNCULOS:"));
        EXPECT_TRUE(reports_fixture::lineWith(vinc, "1-TIPO 1").contains("2-TIPO 2"));
        EXPECT_TRUE(reports_fixture::lineWith(vinc, "50-TEMPORARIO").contains("3-ESTATUTARIO") == false);
        if (c.variante == Variante::Setor) {
            // Numbers instead of codes, the allocation.
            EXPECT_TRUE(primeira.contains("01 SECRETARIA DE ADMINISTRACAO"));
            EXPECT_TRUE(primeira.contains("001 PESSOAL"));
            EXPECT_TRUE(primeira.contains("Dotação:"));
            EXPECT_TRUE(primeira.contains("(RAT X FAP 2% X 1,05=2,1)"));
        }
    }
    // Without a note the line is not printed.
    ParametrosResumo p = parametros();
    ExecucaoResumo run(dm.VADIravid, Variante::Setor, p);
    const QStringList paginas = pdfPages(run.documento(entidade, nullptr, report::PageStorage::Memory), "sem-obs.pdf");
    ASSERT_FALSE(paginas.isEmpty());
    EXPECT_FALSE(paginas[0].contains("Obs.:"));
    EXPECT_FALSE(paginas[0].contains("FILTROS:"));
    EXPECT_TRUE(paginas[0].contains("Data/Hora:"));

    // The 13th title of the configured entity on a payroll D, with " (40%)" by posting.
    ParametrosResumo d = parametros("D");
    d.cnpjTituloDecimo = "12345678000195";
    ExecucaoResumo decimo(dm.VADIravid, Variante::Setor, d);
    const QStringList pd = pdfPages(decimo.documento(entidade, nullptr, report::PageStorage::Memory), "decimo.pdf");
    ASSERT_FALSE(pd.isEmpty());
    EXPECT_TRUE(pd[0].contains(QStringLiteral("13°. de 2026"))) << pd[0].toStdString();
    EXPECT_EQ(ExecucaoResumo(dm.VADIravid, Variante::Lotacao, d).conteudo().tipoFolha, QStringLiteral("13°. de 2026 (40%)"));
    d.cnpjTituloDecimo.clear();
    EXPECT_EQ(ExecucaoResumo(dm.VADIravid, Variante::Setor, d).conteudo().tipoFolha, QStringLiteral("D - FOLHA"));
}

} // namespace resumos_teste
} // namespace
