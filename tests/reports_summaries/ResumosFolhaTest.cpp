// The payroll summaries by sector, source and posting: every figure of every group
// equals the group's own statement run on the same payroll; the edge cases of the
// figures (zero and negative INSS base, FAP, the own scheme after a group with it,
// maternity pay in a final 13th, two FGTS rates, the 13th advance, the forced
// integer digits); the 13th title; the partial report and the competence interval;
// and each summary's layout read back from its PDF.

#include "reports/summaries/reports/TRptResumosFolha.h"
#include "reports/summaries/ResumoFolhaLinhas.h"

#include "ResumosFixture.h"
#include "calculation/ImpostosMotor.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/TituloDecimo.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"
#include "platform/report/Format.h"
#include "platform/system/IniFile.h"

#include <QRegularExpression>

#include <set>

#include <gtest/gtest.h>

namespace {
namespace resumos_teste {

using listagem_fixture::M;
using summaries::ParametrosResumo;
using summaries::Variante;
using summaries::reports::ExecucaoResumo;
using sys::Currency;

using resumos_fixture::kB;
using resumos_fixture::kC;
using resumos_fixture::kSemV;
using resumos_fixture::kT;
using resumos_fixture::pagar;
using resumos_fixture::ResumosTest;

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
    // The selection as the summary filter makes it, and a wider one (every competence, payroll
    // type and bond type): the figures under B and C keep to them, the others follow the selection.
    ParametrosResumo largo = parametros();
    {
        data::FiltroBaseEscolhas e;
        e.filtrarVinculos = false;
        largo.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, false);
    }
    for (const ParametrosResumo& p : {parametros(), largo})
    for (const Caso& caso : {Caso{Variante::Setor, "CD_SETOR", true, true, true},
                             Caso{Variante::Fonte, "CD_FONTE", false, false, false},
                             Caso{Variante::Lotacao, "CD_LOTA", false, false, true}}) {
        SCOPED_TRACE(caso.coluna);
        SCOPED_TRACE(p.filtro1.sql.toStdString());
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

// "Total Outras Entidades" of bonds whose registrations do not pack into a number (a
// character above U+00FF): the runs key those by a table of their own, and two such
// registrations that differ only in that character stay two bonds, each in the selection
// or not as the view's join says. Every group's amount and count equal the view's, in the
// sector summary (the pass and the read of the rows it leaves out) and from one read alone.
TEST_F(ResumosTest, OtherEntitiesOfRegistrationsThatDoNotPack)
{
    db::Transaction& tx = dm.VADIravid;
    const QString forte1 = QStringLiteral("\u0100000008"), forte2 = QStringLiteral("\u0200000008");
    int n = 8;
    for (const QString& m : {forte1, forte2}) {
        listagem_fixture::pessoa(tx, n, QStringLiteral("PESSOA %1").arg(n));
        const QByteArray utf8 = m.toUtf8();
        listagem_fixture::vinculo(tx, {utf8.constData(), n, 23, 1, 1, "2020-01-01", "N", "N", "001"});
        tx.execute("update VINCULOS_FUNCIONARIO set FONTE = 1, LOTACAO = 5 where MATRICULA = :M", {{"M", m}});
        ++n;
    }
    // Amounts whose shares round apart: summed as one bond they would give another total.
    pagar(tx, forte1, 1, "1000.03");
    pagar(tx, forte1, 6, "80");
    pagar(tx, forte2, 1, "1500.03");
    dm.commitRetaining();

    const ParametrosResumo p = parametros();
    const auto daVista = [&](const QString& grupo) {
        return linha(QStringLiteral("SELECT COALESCE(SUM(F.VALOR),0), COUNT(DISTINCT F.MATRICULA) FROM VIEW_DADOS_GPS F, "
                                    "VINCULOS_FUNCIONARIO VF WHERE F.MES_REF = '03' AND F.ANO_REF = '2026' AND "
                                    "F.TIPOFOLHA = 'N' AND F.TIPO = 'OUTRAS' AND F.MATRICULA = VF.MATRICULA ")
                         + p.filtro2.sql + grupo,
                     p, 2);
    };
    // The view has both bonds (so the test has something to tell apart).
    ASSERT_EQ(linha(QStringLiteral("SELECT COUNT(DISTINCT MATRICULA), 0 FROM VIEW_DADOS_GPS WHERE TIPO = 'OUTRAS' "
                                   "AND MATRICULA IN ('%1', '%2')").arg(forte1, forte2),
                    p, 2)[0],
              Currency::fromUnits(2));

    summaries::FigurasResumo figuras(tx, Variante::Setor, p, motor);
    for (const QStringList& g : grupos("CD_SETOR")) {
        SCOPED_TRACE(g.join(u'/').toStdString());
        const auto outras = daVista(QStringLiteral(" AND F.CD_ORGAO = %1 AND F.CD_SETOR = %2").arg(g[0], g[1]));
        EXPECT_EQ(figuras.grupo(g).valor("outras"), outras[0]);
        EXPECT_EQ(figuras.grupo(g).valor("qtdeOutras"), outras[1]);
    }
    const auto todas = daVista(QString());
    const auto soma = summaries::somarOutras(tx, "202603", "202603", "N", p.filtro2, {});
    ASSERT_EQ(soma.size(), 1);
    EXPECT_EQ(soma.cbegin()->valor, todas[0]);
    EXPECT_EQ(Currency::fromUnits(soma.cbegin()->vinculos), todas[1]);
}

// The event lines summed from the figures' pass equal, column by column and in their
// order, the rows of the lines' statement (its ties broken by the event's code), for each
// variant, over the summary filter's selection and a wider one; a selection that names
// another table than the pay row's keeps the statement.
TEST_F(ResumosTest, EventLinesFromThePassEqualTheStatement)
{
    // Two events of one type and order, so the order's tie shows.
    exec("update PROVENTOS set ORDEM = 1");
    ParametrosResumo largo = parametros();
    {
        data::FiltroBaseEscolhas e;
        e.filtrarVinculos = false;
        largo.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, false);
    }
    ASSERT_TRUE(summaries::LinhasResumo::somavel(largo.filtro1));
    ASSERT_TRUE(summaries::LinhasResumo::somavel(parametros().filtro1));
    EXPECT_FALSE(summaries::LinhasResumo::somavel({QStringLiteral(" AND VF.ORGAO = 1"), {}}));
    EXPECT_FALSE(summaries::LinhasResumo::somavel({QStringLiteral(" AND (P.TIPO = 'C')"), {}}));
    for (const ParametrosResumo& p : {parametros(), largo})
        for (Variante v : {Variante::Setor, Variante::Fonte, Variante::Lotacao, Variante::Orgao}) {
            SCOPED_TRACE(int(v));
            SCOPED_TRACE(p.filtro1.sql.toStdString());
            const data::CondicaoFiltro sql = summaries::sqlResumo(v, p);
            db::Query q(dm.VADIravid, sql.sql);
            for (const auto& [nome, valor] : sql.params)
                q.bind(nome, valor);
            q.execute();
            const QStringList colunas = data::colunasRelatorio(q);
            ExecucaoResumo execucao(dm.VADIravid, v, p);
            const report::DataSource& linhas = execucao.linhas();
            ASSERT_FALSE(linhas.isCursor());
            EXPECT_EQ(linhas.columns(), colunas);
            int n = 0;
            std::set<std::pair<QString, QString>> empates; // two events of one group with one type
            while (q.next()) {
                ASSERT_TRUE(linhas.hasRow(n)) << n;
                const std::vector<report::Value> esperada = data::linhaRelatorio(q);
                for (int c = 0; c < colunas.size(); ++c)
                    EXPECT_EQ(linhas.value(n, c), esperada[size_t(c)]) << colunas[c].toStdString() << " row " << n;
                const QString grupo = report::keyText(esperada[4]) + u'/' + report::keyText(esperada[5]);
                if (!empates.insert({grupo, report::keyText(linhas.value(n, QStringLiteral("TIPO")))}).second)
                    empates.insert({grupo, QStringLiteral("tie")});
                ++n;
            }
            EXPECT_FALSE(linhas.hasRow(n));
            EXPECT_GT(n, 10);
            EXPECT_TRUE(std::any_of(empates.begin(), empates.end(), [](const auto& e) { return e.second == u"tie"; }));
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
                          Caso{"INSS Empresa", "baseInss", "0", false}, Caso{"Alíquota RAT", "baseInss", "-5", true},
                          Caso{"Valor Patronal Prev. Municipal", "ptrPm", "0", false},
                          Caso{"Fundo Reserva Prev. Municipal", "ptrPm", "0", false},
                          Caso{"Fundo Reserva Prev. Municipal", "ptrPm", "1", true},
                          Caso{"Total Outras Entidades", "outras", "0", false},
                          Caso{"Total FGTS", "fgts", "0", false}, Caso{"Total FGTS", "fgts", "1", true},
                          Caso{"Pagamento em Banco:", "banco", "0", false},
                          Caso{"Total Orçamentário", "orcamentario", "0", true}}) {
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
    EXPECT_EQ(linhaDe(summaries::linhasResumo(Variante::Fonte, t), "Total Líquido menos Sal Fam, Lic. Mat e Faltas").valor(g),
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
    for (const Caso& c : {Caso{"D - DECIMO", "12.345.678/0001-95", false, "13º. de 2026"},
                          Caso{"D - DECIMO", "12345678000195", true, "13º. de 2026 (40%)"},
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
                                         "Base de Cálculo p/ Inss", "Total Sal. Família INSS", "INSS Empresa",
                                         "Alíquota RAT", "Bruto menos SF, LM e FA", "Total FGTS", "Total Orçamentário",
                                         "Total Extra-Orçamentário", "Pagamento em Banco:", "Total de Vínculos:",
                                         "FILTROS:", "VÍNCULOS:", "Obs.:"};
    for (const Caso& c :
         {Caso{Variante::Setor, "resumo-setor.pdf", "Setor:", 3, fechamentoSetor, true},
          Caso{Variante::Fonte, "resumo-fonte.pdf", "Fonte:", 4,
               {"Total de Proventos", "INSS Empresa", "Alíquota RAT", "Total Outras Entidades",
                "Total Proventos menos Sal. Fam , Lic Mat e Faltas", "Total FGTS",
                "Total Líquido menos Sal Fam, Lic. Mat e Faltas", "Valor Orçamentário", "Valor Extra Orçamentário",
                "Total de Vínculos:", "FILTROS:", "VÍNCULOS:", "Obs.:"},
               false},
          Caso{Variante::Lotacao, "resumo-lotacao.pdf", "Lotação:", 4,
               {"Total de Proventos", "Alíquota RAT", "Total Outras Entidades", "Total Orçamentário",
                "Total Extra-Orçamentário", "Total de Vínculos:", "Vínculos Selecionados:", "VÍNCULOS:", "FILTROS:",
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
        EXPECT_EQ(primeira.contains("Usuário:"), c.usuario);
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
    EXPECT_TRUE(pd[0].contains(QStringLiteral("13º. de 2026"))) << pd[0].toStdString();
    EXPECT_EQ(ExecucaoResumo(dm.VADIravid, Variante::Lotacao, d).conteudo().tipoFolha, QStringLiteral("13º. de 2026 (40%)"));
    d.cnpjTituloDecimo.clear();
    EXPECT_EQ(ExecucaoResumo(dm.VADIravid, Variante::Setor, d).conteudo().tipoFolha, QStringLiteral("D - FOLHA"));
}

} // namespace resumos_teste
} // namespace
