// The general summary filter's two selections against the literal conditions they
// stand for (account, level, admission period, event, zero lines, codes and
// lists, bank), a bank that is no code refused; the summary by organ: its event
// lines, every figure of each organ against its own statement, its closing lines
// and its pages read back from the PDF.

#include "reports/summaries/FiltroResumoGeral.h"
#include "reports/summaries/reports/TRptResumosFolha.h"

#include "ResumosFixture.h"
#include "data/FuncaoGeralCompetencia.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/dataset/Dataset.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {
namespace resumo_orgao_teste {

using listagem_fixture::M;
using resumos_fixture::kB;
using resumos_fixture::kC;
using resumos_fixture::kSemV;
using resumos_fixture::kT;
using resumos_fixture::pagar;
using summaries::EscolhasResumoGeral;
using summaries::ParametrosResumo;
using summaries::Variante;
using sys::Currency;

// Each test starts from the shared payroll of ResumosTest plus the changes in SetUp, then compares
// what the summaries produce with SQL written out by hand. The helpers below build the choices,
// turn them into parameters and flatten result rows into text so that two statements can be
// compared as lists.
class ResumoOrgaoTest : public resumos_fixture::ResumosTest
{
protected:
    void SetUp() override
    {
        // The base payroll must exist first: the updates below address its bonds by MATRICULA and
        // would otherwise change no row.
        ResumosTest::SetUp();
        // A zero line, a level, an admission, a bank and a budget unit that tell bonds apart.
        pagar(dm.VADIravid, 2, 24, "0");
        // Makes the zero pay row permanent while the transaction stays open for the updates that
        // follow.
        dm.commitRetaining();
        // Without these two bonds the "level Superior" case would select nothing and stop at its
        // not-empty check.
        exec("update VINCULOS_FUNCIONARIO set NIVEL = 'S' where MATRICULA in ('0000003', '0000006')");
        // Falls inside 01.01.2023 to 31.12.2023, the period the admission case asks for.
        exec("update VINCULOS_FUNCIONARIO set DAT_ADMISS = '2023-05-10' where MATRICULA = '0000004'");
        // Bond 6 has to carry this bank because the "basic codes and bank" case combines organ 2,
        // person 6 and bank 104 and still expects rows.
        exec("update VINCULOS_FUNCIONARIO set BANCO = '104' where MATRICULA in ('0000005', '0000006')");
        // The budget unit is set on the pay rows and not on the bond, since the filter reads it as
        // F.CD_UNID_ORC in both kinds.
        exec("update FOLHA set CD_UNID_ORC = 1 where MATRICULA = '0000007'");
    }

    // Starting point of the tests: competence 03/2026, five bond types and default options. A test
    // changes only what it is about, so a difference in the result can be traced to that choice.
    EscolhasResumoGeral escolhasBase(const char* tipoFolha = "N")
    {
        EscolhasResumoGeral e;
        e.escolhas.ano = "2026";
        e.escolhas.mes = "03";
        e.escolhas.tipoFolha = QString::fromLatin1(tipoFolha);
        // The same five codes are written out in the literal IN lists of the selection test;
        // change both together. At least one is needed, as an empty list is refused by the filter.
        e.escolhas.vinculos = {3, 23, 30, 40, 50};
        return e;
    }

    // The fixture's parameters with the filter's own selections.
    ParametrosResumo parametrosFiltro(const EscolhasResumoGeral& e, const char* tipoFolha = "N")
    {
        // The payroll type arrives twice, inside `e` for the filters and as `tipoFolha` for the
        // fixture's parameters. A caller using anything but "N" must give the same value to both,
        // as in parametrosFiltro(escolhasBase("D"), "D").
        ParametrosResumo p = parametros(tipoFolha);
        p.vinculos = e.escolhas.vinculos;
        // Kind '1' restricts pay rows, competence included; kind '2' restricts bonds and leaves
        // the competence to the statement that uses it. Either call throws FiltroBaseErro when a
        // choice is not acceptable.
        p.filtro1 = summaries::filtroResumoGeral(e, '1');
        p.filtro2 = summaries::filtroResumoGeral(e, '2');
        return p;
    }

    // Every row of a statement, its columns joined, with the parameters of `c` bound.
    QStringList linhas(const QString& sql, const data::CondicaoFiltro& c = {})
    {
        // Serves both sides of a comparison. Literal statements carry no parameters and use the
        // empty default of `c`; for the others only the names present in the statement are bound,
        // so a condition may hold more parameters than one statement uses.
        db::Query q(dm.VADIravid, sql);
        for (const auto& [nome, v] : c.params)
            if (q.hasParameter(nome))
                q.bind(nome, v);
        q.execute();
        QStringList r;
        while (q.next()) {
            QStringList l;
            // A null is spelled "null" so that it differs from an empty text and from zero, and
            // trimming removes the padding of fixed-width columns. A row then reads like
            // "1|1|4|5.00|9100.00|null|9100.00|S|202603".
            for (int i = 0; i < int(q.columns().size()); ++i)
                l << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString().trimmed());
            r << l.join(u'|');
        }
        return r;
    }
};

// Both selections select the rows of the literal conditions they stand for.
TEST_F(ResumoOrgaoTest, SelectionsSelectWhatTheLiteralConditionsSelect)
{
    // The WHERE is already open, so the filter's text and the literal conditions can both be
    // appended as " AND ...". The aliases F and VF must stay, because the conditions refer to
    // them.
    const QString folha = QStringLiteral("SELECT F.MATRICULA, F.CD_PROVENTO, F.VL_TOTAL_PRO, F.VL_TOTAL_DSP FROM FOLHA F, "
                                         "VINCULOS_FUNCIONARIO VF WHERE F.MATRICULA = VF.MATRICULA");
    // Sorting by all four selected columns makes the comparison independent of how the database
    // walks the tables: rows that still tie are identical, so their order cannot matter.
    const QString ordemFolha = QStringLiteral(" ORDER BY 1, 2, 3, 4");
    // FOLHA is joined although only bonds are listed, because a kind "2" condition can name
    // F.CD_UNID_ORC. DISTINCT then brings the several pay rows of a bond back to one line.
    const QString vinculos = QStringLiteral("SELECT DISTINCT VF.MATRICULA FROM VINCULOS_FUNCIONARIO VF, FOLHA F WHERE "
                                            "F.MATRICULA = VF.MATRICULA");
    const QString comp = QStringLiteral(" AND F.MES_REF = '03' AND F.ANO_REF ='2026' AND F.TIPOFOLHA = 'N'");
    // Pay rows are restricted by the bond type stored on the row itself, while the kind "2" text
    // below uses the type stored on the bond.
    const QString tipos = QStringLiteral(" AND F.VINCULO IN (3,23,30,40,50) ");
    const QString tiposVf = QStringLiteral(" AND VF.VINCULO IN (3,23,30,40,50) ");
    // A row stays when either amount differs from zero. With 0 in one column and null in the other
    // the condition is unknown, not true, so that row is dropped as well.
    const QString zeros = QStringLiteral(" AND (F.VL_TOTAL_PRO <> 0 OR F.VL_TOTAL_DSP <> 0 )");
    struct Caso
    {
        const char* nome;
        // Applied to a fresh escolhasBase(), so no case inherits a choice from the one before it.
        std::function<void(EscolhasResumoGeral&)> escolher;
        QString folha;   // the literal conditions of kind "1" after competence, types and zero rule
        QString vinculo; // those of kind "2" after the bond types
        // True leaves the zero rule out of the literal statement, matching the option that keeps
        // zero lines.
        bool comZeros = false;
    };
    // Some pairs are easy to misread. Account "Sim" means CONTRA_CHEQUE = 'N', the opposite
    // letter. An admission date without its partner adds no condition. An event keeps all the pay
    // rows of the bonds that received it, not just the rows of that event. Where a literal is
    // empty, the choice must leave that kind of selection unchanged.
    const std::vector<Caso> casos = {
        {"nothing more", [](EscolhasResumoGeral&) {}, {}, {}},
        {"account Sim", [](EscolhasResumoGeral& e) { e.opcoes.conta = data::ComConta::Sim; },
         " AND VF.CONTRA_CHEQUE = 'N'", " AND VF.CONTRA_CHEQUE = 'N'"},
        {"account Não", [](EscolhasResumoGeral& e) { e.opcoes.conta = data::ComConta::Nao; },
         " AND VF.CONTRA_CHEQUE = 'S'", " AND VF.CONTRA_CHEQUE = 'S'"},
        {"account Ambos", [](EscolhasResumoGeral& e) { e.opcoes.conta = data::ComConta::Ambos; }, {}, {}},
        {"level Superior", [](EscolhasResumoGeral& e) { e.opcoes.nivel = data::NivelEnsino::Superior; },
         " AND VF.NIVEL = 'S'", " AND VF.NIVEL = 'S'"},
        {"one admission date",
         [](EscolhasResumoGeral& e) { e.opcoes.admissaoInicio = QDate(2023, 1, 1); }, {}, {}},
        {"admission period",
         [](EscolhasResumoGeral& e) {
             // Both ends are needed for the period to count; the case above sets only the first
             // and expects every row to remain.
             e.opcoes.admissaoInicio = QDate(2023, 1, 1);
             e.opcoes.admissaoFim = QDate(2023, 12, 31);
         },
         " AND (VF.DAT_ADMISS BETWEEN '01.01.2023' AND '31.12.2023')", {}},
        {"event: whole bonds", [](EscolhasResumoGeral& e) { e.opcoes.evento = "21"; },
         " AND F.MATRICULA IN (SELECT MATRICULA FROM FOLHA WHERE CD_PROVENTO = 21 AND ANO_REF = '2026' AND MES_REF = "
         "'03' AND TIPOFOLHA = 'N')",
         {}},
        {"zero lines kept", [](EscolhasResumoGeral& e) { e.opcoes.eventosZerados = true; }, {}, {}, true},
        {"basic codes and bank",
         [](EscolhasResumoGeral& e) {
             // The person code restricts kind "1" only, whereas organ and bank appear in both
             // kinds. The organ is compared as a number, person and bank as quoted text.
             e.escolhas.orgao = "2";
             e.escolhas.funcionario = "6";
             e.opcoes.banco = "104";
         },
         " AND F.CD_FUNCIONA  = '6' AND F.CD_ORGAO  = 2 AND VF.BANCO = '104'",
         " AND VF.ORGAO  = 2 AND VF.BANCO = '104'"},
        {"budget unit on the pay row", [](EscolhasResumoGeral& e) { e.escolhas.unidOrc = "1"; },
         " AND F.CD_UNID_ORC = 1", " AND F.CD_UNID_ORC = 1"},
        {"advanced lists",
         [](EscolhasResumoGeral& e) {
             // In each list the flag after the values says whether they are excluded: {"0000006"}
             // with true becomes "not in", {"2"} with false becomes "in". Unlike the basic person
             // code, the list of persons also reaches kind "2".
             e.escolhas.avancado = true;
             e.escolhas.listaFunc = {{"0000006"}, true};
             e.escolhas.listaOrgao = {{"2"}, false};
             e.escolhas.listaBanco = {{"104"}, false};
             e.escolhas.listaUO = {{"1"}, true};
             e.escolhas.orgao = "1"; // the basic code gives way to the lists
             e.opcoes.banco = "001";
         },
         " AND F.MATRICULA   not in('0000006') AND F.CD_ORGAO   in(2) AND F.CD_UNID_ORC not in(1) AND VF.BANCO  "
         "in('104')",
         " AND VF.MATRICULA   not in('0000006') AND VF.ORGAO   in(2) AND F.CD_UNID_ORC not in(1) AND VF.BANCO  "
         "in('104')"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EscolhasResumoGeral e = escolhasBase();
        c.escolher(e);
        const data::CondicaoFiltro um = summaries::filtroResumoGeral(e, '1');
        const data::CondicaoFiltro dois = summaries::filtroResumoGeral(e, '2');
        // The expected rows come from the hand-written conditions alone; the zero rule is added
        // unless the case keeps zero lines.
        const QStringList esperadas = linhas(folha + comp + tipos + (c.comZeros ? QString() : zeros) + c.folha + ordemFolha);
        // Two empty lists would compare equal and prove nothing, so each case has to select at
        // least one row of the fixture.
        ASSERT_FALSE(esperadas.isEmpty());
        EXPECT_EQ(linhas(folha + um.sql + ordemFolha, um), esperadas);
        // Over the bonds: no person, competence, zero rule, admission or event.
        const QStringList vinc = linhas(vinculos + tiposVf + c.vinculo + " ORDER BY 1");
        ASSERT_FALSE(vinc.isEmpty());
        EXPECT_EQ(linhas(vinculos + dois.sql + " ORDER BY 1", dois), vinc);
        // Checked on the text as well, because a competence condition could go unnoticed in the
        // rows: a bond with pay in March 2026 would be listed with or without it.
        EXPECT_FALSE(dois.sql.contains("ANO_REF")) << dois.sql.toStdString();
    }
    // The lists did what they say: organ 1 without sector 12 is bonds 1 and 2.
    EscolhasResumoGeral e = escolhasBase();
    // The two lists must both apply: first organ 1 alone, then minus the postings of sector 12.
    // The bonds are named outright here, so this check does not depend on a second SQL text being
    // right.
    e.escolhas.avancado = true;
    e.escolhas.listaOrgao = {{"1"}, false};
    e.escolhas.listaSetor = {{"12"}, true};
    const data::CondicaoFiltro um = summaries::filtroResumoGeral(e, '1');
    EXPECT_EQ(linhas(QStringLiteral("SELECT DISTINCT VF.MATRICULA FROM FOLHA F, VINCULOS_FUNCIONARIO VF WHERE "
                                    "F.MATRICULA = VF.MATRICULA") + um.sql, um),
              (QStringList{"0000001", "0000002"}));
}

// A bank, event or code that is no number never reaches a statement; the pay rows stay as they were.
TEST_F(ResumoOrgaoTest, ValuesThatAreNoCodesAreRefused)
{
    // Row count and total before the refused values; the same query at the end must give the same
    // line.
    const QStringList antes = linhas("SELECT COUNT(*), SUM(VL_TOTAL_PRO) FROM FOLHA");
    struct Caso
    {
        std::function<void(EscolhasResumoGeral&)> escolher;
        // A part of the expected message, enough to tell which choice was refused. For the budget
        // unit it is the typed value itself.
        const char* mensagem;
    };
    for (const Caso& c :
         {Caso{[](EscolhasResumoGeral& e) { e.opcoes.banco = "1 or 1=1"; }, "banco"},
          Caso{[](EscolhasResumoGeral& e) { e.opcoes.evento = "1); delete from FOLHA; --"; }, "evento"},
          Caso{[](EscolhasResumoGeral& e) { e.escolhas.unidOrc = "1 or 1=1"; }, "1 or 1=1"},
          Caso{[](EscolhasResumoGeral& e) { e.escolhas.vinculos.clear(); }, "Selecione pelo menos um tipo de vínculo."}}) {
        SCOPED_TRACE(c.mensagem);
        EscolhasResumoGeral e = escolhasBase();
        c.escolher(e);
        // Both kinds must refuse every value, even one they would not use: a valid event adds
        // nothing to kind "2", yet a malformed one has to be rejected there too.
        for (char tipo : {'1', '2'}) {
            try {
                summaries::filtroResumoGeral(e, tipo);
                // Reached only when nothing was thrown. It records the failure without leaving the
                // loop, so the remaining kind and cases are still tried.
                ADD_FAILURE() << "accepted in kind " << tipo;
            } catch (const data::FiltroBaseErro& x) {
                EXPECT_TRUE(x.message().contains(QString::fromUtf8(c.mensagem))) << x.message().toStdString();
            }
        }
    }
    EXPECT_EQ(linhas("SELECT COUNT(*), SUM(VL_TOTAL_PRO) FROM FOLHA"), antes);
}

// The event lines by organ equal the literal statement's rows: bonds (QTDE_VINC) and
// pay rows (QTDE) per event; an empty competence finds none.
TEST_F(ResumoOrgaoTest, EventLinesByOrganEqualTheLiteralStatement)
{
    // Separates the two counts. Without this row, bonds and pay rows of the event would both be 4
    // in organ 1 and swapping QTDE_VINC with QTDE would go unseen.
    pagar(dm.VADIravid, 1, 1, "100"); // a second pay row of one event for bond 1
    dm.commitRetaining();
    EscolhasResumoGeral e = escolhasBase();
    const ParametrosResumo p = parametrosFiltro(e);
    const data::CondicaoFiltro nosso = summaries::sqlResumo(Variante::Orgao, p);
    // The totals keep a null when no row has an amount (COALESCE to null changes nothing), while
    // the net treats it as 0. An event with earnings only therefore shows 9100.00, null and
    // 9100.00.
    const QString literal =
        QStringLiteral(" SELECT COUNT(DISTINCT(F.MATRICULA)) QTDE_VINC, COALESCE(SUM(F.VL_TOTAL_PRO),null) "
                       "TOTAL_PROVENTOS,COALESCE(SUM(F.VL_TOTAL_DSP),null) TOTAL_DESPESAS, COALESCE(SUM(F.VL_TOTAL_PRO),0) "
                       "- COALESCE(SUM(F.VL_TOTAL_DSP),0) TOTAL_LIQUIDO,O.CODIGO OCODIGO,O.NOME ONOME,O.NUM_ORGAO, "
                       "COALESCE(CAST(COUNT(F.CD_PROVENTO) AS NUMERIC(10,2)),0) QTDE, P.NOME NPROV,F.ANO_REF,F.MES_REF,"
                       "F.CD_PROVENTO,P.TIPO,P.INSS,F.ANO_REF||F.MES_REF COMP FROM FOLHA F, VINCULOS_FUNCIONARIO VF, "
                       "PROVENTOS P, LOTACAO L, ORGAO O, FONTE FO, CARGOS C WHERE F.CD_LOTA = L.CODIGO AND F.CD_ORGAO = "
                       "O.CODIGO AND F.CD_FONTE = FO.CODIGO AND F.CD_CARGO = C.CODIGO AND F.MATRICULA = VF.MATRICULA AND "
                       "F.CD_PROVENTO = P.CODIGO AND P.ACUM_LIQUIDO = 'S'")
        + p.filtro1.sql
        + " GROUP BY  F.ANO_REF,F.MES_REF,O.NUM_ORGAO,O.CODIGO, O.NOME,P.TIPO,P.ORDEM,P.NOME,F.CD_PROVENTO,P.INSS "
          "ORDER BY O.CODIGO,P.TIPO,P.ORDEM";
    // Wraps either statement and picks columns by name, so the two may list their columns in
    // different orders or carry extra ones and still be compared.
    const auto colunas = [&](const QString& sql, const data::CondicaoFiltro& c) {
        return linhas(QStringLiteral("SELECT X.OCODIGO, X.CD_PROVENTO, X.QTDE_VINC, X.QTDE, X.TOTAL_PROVENTOS, "
                                     "X.TOTAL_DESPESAS, X.TOTAL_LIQUIDO, X.INSS, X.COMP FROM (")
                          + sql + ") X",
                      c);
    };
    // The literal text includes p.filtro1.sql, so it needs that filter's parameters bound, whereas
    // `nosso` brings its own.
    const QStringList esperadas = colunas(literal, p.filtro1);
    EXPECT_EQ(colunas(nosso.sql, nosso), esperadas);
    // Both organs, and the base salary of organ 1 paid to four bonds in five rows.
    EXPECT_TRUE(esperadas.filter(QRegularExpression("^1\\|")).size() > 0);
    // The key column comes first in each joined line, so a line starting with "2|" belongs to
    // organ 2.
    EXPECT_TRUE(esperadas.filter(QRegularExpression("^2\\|")).size() > 0);
    // Reads as organ 1, event 1, 4 bonds, 5 pay rows, earnings 9100.00, no deductions, net 9100.00
    // - 0, INSS-incident, competence "2026" joined with "03".
    EXPECT_TRUE(esperadas.contains("1|1|4|5.00|9100.00|null|9100.00|S|202603")) << esperadas.join('\n').toStdString();

    // No year typed: no line ("Essa consulta não retornou nenhum registro.").
    e.escolhas.ano.clear();
    // parametrosFiltro takes its year from the fixture and not from `e`, so the year has to be
    // cleared in both places.
    ParametrosResumo vazio = parametrosFiltro(e);
    vazio.ano.clear();
    EXPECT_TRUE(summaries::reports::ExecucaoResumo(dm.VADIravid, Variante::Orgao, vazio).vazia());
}

// Every figure of each organ equals its own statement: a normal payroll with ABATER_DT,
// and a final 13th with ABATER_LM13 (a twelfth of the year's maternity pay); a bond
// without a posting counts in no figure over the pay rows.
TEST_F(ResumoOrgaoTest, EveryOrgansFiguresEqualTheirOwnStatements)
{
    // Bond 2's posting is no posting of the register.
    exec("update VINCULOS_FUNCIONARIO set LOTACAO = 99 where MATRICULA = '0000002'");
    // One payroll type with the two PARAMS_SYSTEM flags that change how maternity pay and the
    // budget value are calculated.
    struct Caso
    {
        const char* tipo;
        bool abaterLm13, abaterDt;
    };
    for (const Caso& caso : {Caso{"N", false, true}, Caso{"D", true, false}}) {
        SCOPED_TRACE(caso.tipo);
        // Stored before the parameters and the figures are built, so that what they read from
        // PARAMS_SYSTEM belongs to this case.
        exec(QStringLiteral("update PARAMS_SYSTEM set ABATER_LM13 = '%1', ABATER_DT = '%2'")
                 .arg(caso.abaterLm13 ? "S" : "N", caso.abaterDt ? "S" : "N"));
        const ParametrosResumo p = parametrosFiltro(escolhasBase(caso.tipo), caso.tipo);
        summaries::FigurasResumo figuras(dm.VADIravid, Variante::Orgao, p, motor);
        // A negative start marks that no organ has been compared yet; the first organ skips the
        // equality check and the second is held against it.
        Currency outrasAntes = Currency::fromUnits(-1);
        for (const char* orgao : {"1", "2"}) {
            SCOPED_TRACE(orgao);
            const data::ValoresGrupo& v = figuras.grupo({QString::fromLatin1(orgao)});
            const QString O = QStringLiteral(" AND F.CD_ORGAO = ") + orgao;
            // The common tail of the expected statements: the fixture's condition, the pay-row
            // filter and one organ. Every condition of a single figure has to be added before it,
            // because a GROUP BY may follow.
            const QString fechado = QString::fromLatin1(kC) + p.filtro1.sql + O;
            // Returns two columns of one aggregate row in the order they are selected, here the
            // count first and the amount second.
            const auto soma = [&](const char* colunas, const QString& condicao) {
                return linha(QStringLiteral("SELECT %1").arg(QString::fromLatin1(colunas)) + kT + condicao + fechado, p, 2);
            };
            const char* liquidoQtde = "COUNT(DISTINCT F.MATRICULA) QTDEFUNCPTR,COALESCE(SUM(VL_TOTAL_PRO),0)  - "
                                      "COALESCE(SUM(VL_TOTAL_DSP),0) BINSS";
            // Base of the general scheme: earnings minus deductions of the events marked for INSS
            // or coded DP, over bond types with DESC_PTR = 'S' and REG_PREV = '1'.
            const auto inss = soma(liquidoQtde, QStringLiteral(" AND (P.INSS = 'S' OR P.CPROV = 'DP')") + kB
                                                    + " AND V.DESC_PTR = 'S' AND V.REG_PREV = '1'");
            EXPECT_EQ(v.valor("qtdeInss"), inss[0]);
            EXPECT_EQ(v.valor("baseInss"), inss[1]);
            // Derived from the base just compared and not from a query of its own: a base of
            // 1000.00 gives 200.00.
            EXPECT_EQ(v.valor("patronal"), summaries::percentual(inss[1], M("20")));
            // Same events and scheme as the INSS base, but the bond type must have DESC_RAT. The
            // two bases can differ, so each is queried separately.
            const auto rat = soma(liquidoQtde, QStringLiteral(" AND (P.INSS = 'S' OR P.CPROV = 'DP')") + kB
                                                   + " AND V.DESC_RAT = 'S' AND V.REG_PREV = '1'");
            EXPECT_EQ(v.valor("qtdeRat"), rat[0]);
            EXPECT_EQ(v.valor("baseRat"), rat[1]);
            EXPECT_EQ(v.valor("rat"), summaries::percentual(rat[1], M("2.1")));
            // Maternity pay of scheme '1' is missing from this list on purpose of the flag:
            // ABATER_LM13 changes its statement, so it is compared on its own below.
            for (const auto& [nome, qtde, cprov, regime] :
                 {std::tuple{"salfam", "qtdeSalfam", "SF", "1"}, std::tuple{"salfamPm", "qtdeSalfamPm", "SF", "2"},
                  std::tuple{"salmatPm", "qtdeSalmatPm", "LM", "2"}}) {
                const auto x = soma("COUNT(DISTINCT F.MATRICULA) QTDESF,COALESCE(SUM(VL_TOTAL_PRO),0) TOT_SF",
                                    QStringLiteral(" AND P.CPROV = '%1'").arg(QString::fromLatin1(cprov)) + kB
                                        + " AND V.REG_PREV = '" + regime + "'");
                EXPECT_EQ(v.valor(QString::fromLatin1(qtde)), x[0]) << nome;
                EXPECT_EQ(v.valor(QString::fromLatin1(nome)), x[1]) << nome;
            }
            // With the flag, the inner query gives one row per bond and the outer one adds them
            // up, so the quantity counts bonds. In a final 13th the amount is the year's LM pay up
            // to the payroll's month divided by 12. Rows of payroll D enter whatever their event,
            // since the bond may have no LM row there; such a bond counts 1 even if its twelfth is
            // zero.
            const auto lm = caso.abaterLm13
                ? linha(QStringLiteral(" select coalesce(SUM(QTDELM),0) QTDELM,coalesce(SUM(TOT_LM),0) TOT_LM FROM "
                                       "(SELECT 1 QTDELM,  CASE WHEN tipofolha = 'D' and tipodecimo = 'F' THEN    "
                                       "(select (COALESCE(SUM(VL_TOTAL_PRO),0))/12      from FOLHA F1 where F1.ano_ref = "
                                       "F.ano_ref and F1.mes_ref <= F.mes_ref and     f1.matricula = F.matricula and "
                                       "F1.cprov = 'LM')  ELSE COALESCE(SUM(VL_TOTAL_PRO),0) END AS TOT_LM")
                            + kT + " AND (P.CPROV = 'LM' OR F.TIPOFOLHA = 'D' )" + kB + " AND V.REG_PREV = '1'"
                            + fechado + " GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ANO_REF,F.MES_REF,F.MATRICULA) Q ",
                        p, 2)
                : linha(QStringLiteral(" SELECT COUNT(DISTINCT F.MATRICULA) QTDELM,COALESCE(SUM(VL_TOTAL_PRO),0) TOT_LM ")
                            + kT + " AND P.CPROV = 'LM'" + kB + " AND V.REG_PREV = '1'" + fechado
                            + " GROUP BY F.TIPOFOLHA,F.TIPODECIMO,F.ANO_REF,F.MES_REF ",
                        p, 2);
            EXPECT_EQ(v.valor("qtdeSalmat"), lm[0]);
            EXPECT_EQ(v.valor("salmat"), lm[1]);
            // Wrapping one side in std::string compares the text; two const char* would compare
            // addresses.
            if (caso.abaterLm13 && orgao == std::string("2")) {
                // Bond 6: 1.200,00 of maternity pay in the year, a twelfth; bond 5 has no row in payroll D.
                EXPECT_EQ(lm[1], M("100"));
                EXPECT_EQ(lm[0], M("1"));
            }
            // The rate belongs to the bond type, so the net is multiplied within each rate and
            // added afterwards. For example, 1000.00 at 8 and 1000.00 at 2 make 80.00 + 20.00 =
            // 100.00, which no single rate on the whole sum expresses in general. A missing rate
            // counts as 0.
            const auto fgts = linha(QStringLiteral("SELECT sum(QTDEFGTS) QTDEFGTS ,SUM(TOT_FGTS) TOT_FGTS FROM (SELECT "
                                                   "COUNT(DISTINCT F.MATRICULA) QTDEFGTS,(COALESCE(SUM(VL_TOTAL_PRO),0) - "
                                                   "COALESCE(SUM(VL_TOTAL_DSP),0))*COALESCE(V.ALIQ_FGTS,0)/100  TOT_FGTS")
                                        + kT + " AND P.INSS = 'S'" + kB + " AND V.CALC_FGTS = 'S'" + fechado
                                        + " GROUP BY V.aliq_fgts) ",
                                    p, 2);
            EXPECT_EQ(v.valor("qtdeFgts"), fgts[0]);
            EXPECT_EQ(v.valor("fgts"), fgts[1]);
            // Absences are deductions, so this figure adds VL_TOTAL_DSP where the family and
            // maternity figures add VL_TOTAL_PRO.
            EXPECT_EQ(v.valor("faltas"),
                      valor(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_DSP),0) TOT_FALTAS") + kT + " AND P.CPROV = 'FA'"
                                + kB + fechado,
                            p));
            EXPECT_EQ(v.valor("vinculos"),
                      valor(QStringLiteral("SELECT COUNT(DISTINCT(F.MATRICULA)) TOT_VINCULOS") + kSemV + kB + fechado, p));
            // CONTRA_CHEQUE splits the net pay in two: 'N' goes to the bank figure, 'S' to the
            // payslip one.
            for (const auto& [nome, qtde, cc] : {std::tuple{"banco", "qtdeBanco", "N"},
                                                 std::tuple{"contraCheque", "qtdeContraCheque", "S"}}) {
                const auto x = linha(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0) - COALESCE(SUM(VL_TOTAL_DSP),0), "
                                                    "COUNT(DISTINCT F.MATRICULA)")
                                         + kSemV + " AND P.ACUM_LIQUIDO = 'S'" + kB + " AND VF.CONTRA_CHEQUE = '" + cc
                                         + "'" + fechado,
                                     p, 2);
                // The amount is the first column in this statement and the count the second, the
                // reverse of what `soma` returns above.
                EXPECT_EQ(v.valor(QString::fromLatin1(nome)), x[0]) << nome;
                EXPECT_EQ(v.valor(QString::fromLatin1(qtde)), x[1]) << nome;
            }
            // With ABATER_DT, the deductions coded DT are taken off the budget value. The subquery
            // declares its own F and VF so that the same filter text fits inside it.
            const QString dt = caso.abaterDt
                ? QStringLiteral(" - (SELECT COALESCE(SUM(VL_TOTAL_DSP),0) FROM FOLHA F, VINCULOS_FUNCIONARIO VF WHERE "
                                 "F.CPROV = 'DT' AND VF.MATRICULA = F.MATRICULA ")
                      + p.filtro1.sql + O + ")"
                : QString();
            // Only classification 'O' receives the DT subtraction; 'E' is the plain sum. Both take
            // only rows with positive earnings, so a row holding just a deduction enters neither
            // sum.
            for (const auto& [nome, cl] : {std::pair{"orcamentario", "O"}, std::pair{"extraorcamentario", "E"}})
                EXPECT_EQ(v.valor(QString::fromLatin1(nome)),
                          valor(QStringLiteral("SELECT COALESCE(SUM(VL_TOTAL_PRO),0)  ")
                                    + (cl == std::string("O") ? dt : QString())
                                    + " valor ,count(distinct(f.matricula)) qtde_vinc " + kT
                                    + " AND P.ACUM_LIQUIDO = 'S' AND COALESCE(VL_TOTAL_PRO,0) > 0  AND F.VINCULO = "
                                      "V.CODIGO AND P.CLASSIFICACAO = '"
                                    + cl + "'" + p.filtro1.sql + O,
                                p))
                    << nome;
            // The derived table is named f and joined to vf because the filter and the organ
            // condition are written for those aliases.
            EXPECT_EQ(v.valor("agente"),
                      valor(QStringLiteral(" select sum(valor) vl_agente_nocivo from (") + FuncaoGeral::RetornaSQLVlrAgenteNocivo()
                                + ") f inner join  vinculos_funcionario vf on VF.MATRICULA = F.MATRICULA  where 1 = 1 "
                                + p.filtro1.sql + O,
                            p));
            // Other entities: the whole kind "2" selection, the same on every organ.
            const auto outras = linha(QStringLiteral(" SELECT COALESCE(SUM(F.VALOR),0) AS TOT_OUTRAS, COUNT(DISTINCT "
                                                     "F.MATRICULA) QUANT_OUTRAS FROM VIEW_DADOS_GPS F , "
                                                     "VINCULOS_FUNCIONARIO VF  WHERE F.MES_REF = '03' AND F.ANO_REF ='2026' "
                                                     " AND F.TIPOFOLHA = '")
                                          + caso.tipo + "' AND F.tipo = 'OUTRAS' AND F.matricula = VF.MATRICULA "
                                          + p.filtro2.sql,
                                      p, 2);
            EXPECT_EQ(v.valor("outras"), outras[0]);
            EXPECT_EQ(v.valor("qtdeOutras"), outras[1]);
            // False for the first organ, where the marker is still -1; for the second it requires
            // the same amount as before.
            if (outrasAntes >= Currency()) {
                EXPECT_EQ(v.valor("outras"), outrasAntes);
            }
            outrasAntes = v.valor("outras");

            // The own-scheme base: the collective base over the organ's own-scheme rows ('R' read as 'N').
            ds::Dataset linhasPm(dm.VADIravid);
            // Own-scheme rows are those of REG_PREV '2', plus REG_PREV '3' when the bond itself
            // opted in with OPT_PM = 'S'. The query only lists bond, competence and payroll; the
            // amount is worked out from that list by the collective base function.
            linhasPm.setSql(QStringLiteral("SELECT F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,CASE WHEN F.TIPODECIMO = "
                                           "'R' THEN 'N' else F.TIPODECIMO END AS TIPODECIMO")
                            + kT + " AND P.AC_PMSS = 'S'" + kB + " AND V.DESC_PTR = 'S' AND ( (V.REG_PREV = '2') OR "
                                   "((V.REG_PREV = '3') AND (VF.OPT_PM = 'S' )) )"
                            + fechado + " GROUP BY F.MATRICULA,F.ANO_REF,F.MES_REF,F.TIPOFOLHA,F.TIPODECIMO ");
            // As in `linhas`, only parameters that the statement names are set, and this has to
            // happen before the dataset is opened.
            for (const auto& [nome, x] : p.filtro1.params)
                if (linhasPm.parameterNames().contains(nome))
                    linhasPm.setParam(nome, x);
            linhasPm.open();
            const Currency pm = FuncaoGeral::BaseCalculoPMSSColetiva(ctx(), motor, linhasPm);
            EXPECT_EQ(v.valor("basePm"), pm);
            // Both contributions follow from the one base: 1000.00 would give 110.00 at 11% and
            // 20.00 at 2%.
            EXPECT_EQ(v.valor("ptrPm"), summaries::percentual(pm, M("11")));
            EXPECT_EQ(v.valor("reservaPm"), summaries::percentual(pm, M("2")));
            // Equality alone would also hold if both sides were zero, so one known payroll and
            // organ must show real amounts and the expected bond count.
            if (caso.tipo == std::string("N") && orgao == std::string("1")) {
                EXPECT_GT(pm, Currency()) << "bonds 3 and the opted bond 4 make an own-scheme base";
                EXPECT_EQ(v.valor("qtdeInss"), M("1")) << "bond 2 has no posting: only bond 1 counts";
                EXPECT_GT(v.valor("contraCheque"), Currency()) << "bond 4 is paid by payslip";
            }
        }
        EXPECT_GT(outrasAntes, Currency()) << "the fixture should have other-entities rows";
    }
}

// Two organs on two pages: the title, the closing lines in order, the other entities
// the same on both, the RAT rate alone without FAP, the payslip line only where
// its net is not zero; without an INSS-incident bond type no INSS, employer or RAT line.
TEST_F(ResumoOrgaoTest, OrgansPagesReadBack)
{
    // With FAP at zero the RAT line has to show the plain rate, "RAT 2%". The update comes before
    // the entity data and the parameters are read.
    exec("update ENTIDADE set FAP = 0");
    // Moves bond 6 from payslip to bank, leaving organ 2 with no payslip net and therefore without
    // that closing line.
    exec("update VINCULOS_FUNCIONARIO set CONTRA_CHEQUE = 'N' where MATRICULA = '0000006'");
    const report::EntityInfo entidade = data::entidadeRelatorio(ctx(), false);
    ParametrosResumo p = parametrosFiltro(escolhasBase());
    p.mostraFiltros = true;
    // This text is only printed: no event was chosen in the filter, so the figures still cover the
    // whole payroll.
    p.filtros = {"Evento: 21 - SALARIO FAMILIA"};
    p.observacao = "CONFERIDO PELO RH";
    p.informacao = "FOLHA DE MARCO";
    p.dataHora = false;
    summaries::reports::ExecucaoResumo run(dm.VADIravid, Variante::Orgao, p);
    ASSERT_FALSE(run.vazia());
    const QStringList paginas = pdfPages(run.documento(entidade, nullptr, report::PageStorage::Memory), "resumo-orgao.pdf");
    ASSERT_EQ(paginas.size(), 2);
    // Texts expected on the first page from top to bottom. Their sequence matters, because each is
    // looked for in order and not just anywhere on the page.
    const QStringList ordem = {"RESUMO DA GERAL DA FOLHA DE PAGAMENTO", "INFORMAÇÕES:", "Competência:", "Março de 2026",
                               "Tipo:", "Órgão:", "Cód.", "Descrição", "Qtde", "Proventos", "Despesas", "Totais",
                               "Total de Proventos", "Total de Descontos", "Total Líquido", "Base de Cálculo p/ Inss",
                               "Total Sal. Família INSS", "INSS Empresa", "Alíquota RAT (RAT 2% )",
                               "Total Outras Entidades", "Base p/ Prev. Municipal", "Valor Patronal Prev. Municipal",
                               "Fundo Reserva Prev. Municipal", "Total Proventos menos Sal. Fam , Lic Mat e Faltas",
                               "Valor Orçamentário", "Valor Extra-Orçamentário", "Total de Vínculos:",
                               "Pagamento em Banco:", "Pagamento em Contra Cheque:", "FILTROS:",
                               "Evento: 21 - SALARIO FAMILIA", "VÍNCULOS:", "Obs.:", "CONFERIDO PELO RH"};
    EXPECT_EQ(reports_fixture::missingInOrder(paginas[0], ordem), QString()) << paginas[0].toStdString();
    EXPECT_TRUE(paginas[0].contains("1 SECRETARIA DE ADMINISTRACAO"));
    EXPECT_TRUE(paginas[1].contains("2 SECRETARIA DE SAUDE"));
    EXPECT_TRUE(paginas[1].contains("Pagamento em Banco:"));
    EXPECT_FALSE(paginas[1].contains("Pagamento em Contra Cheque:")) << "organ 2 pays nobody by payslip";
    // Collapses runs of spaces, so the comparison depends on the label and the figures and not on
    // how the PDF text was spaced.
    const auto outras = [](const QString& pagina) {
        return reports_fixture::lineWith(pagina, "Total Outras Entidades").simplified();
    };
    // Makes sure the line was found; two missing lines would otherwise pass as equal.
    EXPECT_FALSE(outras(paginas[0]).isEmpty());
    EXPECT_EQ(outras(paginas[0]), outras(paginas[1]));
    for (const QString& pagina : paginas) {
        EXPECT_TRUE(pagina.contains("Usuário:"));
        EXPECT_FALSE(pagina.contains("Data/Hora")) << "shown only with \"Data/Hora\"";
        EXPECT_FALSE(pagina.contains("Emissão:"));
        EXPECT_TRUE(pagina.contains("CNPJ: 12.345.678/0001-95"));
    }

    // Only the own scheme chosen: no INSS base, so no INSS, employer or RAT line.
    EscolhasResumoGeral proprio = escolhasBase();
    // With type 3 alone both organs still have pay rows, so two pages remain and only the lines
    // that depend on the INSS base disappear.
    proprio.escolhas.vinculos = {3};
    const ParametrosResumo pp = parametrosFiltro(proprio);
    summaries::reports::ExecucaoResumo semInss(dm.VADIravid, Variante::Orgao, pp);
    const QStringList ps = pdfPages(semInss.documento(entidade, nullptr, report::PageStorage::Memory), "sem-inss.pdf");
    ASSERT_EQ(ps.size(), 2);
    for (const QString& pagina : ps) {
        EXPECT_FALSE(pagina.contains("Base de Cálculo p/ Inss"));
        EXPECT_FALSE(pagina.contains("INSS Empresa"));
        EXPECT_FALSE(pagina.contains("Alíquota RAT"));
        EXPECT_TRUE(pagina.contains("Base p/ Prev. Municipal"));
        EXPECT_FALSE(pagina.contains("Obs.:")) << "no note typed";
    }

    // A payroll D of the configured entity: "13º. de " the year and " (40%)".
    ParametrosResumo d = parametrosFiltro(escolhasBase("D"), "D");
    // The digits of the CNPJ printed on the pages as 12.345.678/0001-95. The special 13th title is
    // expected when this setting names the entity.
    d.cnpjTituloDecimo = "12345678000195";
    // The title is read from the report's content directly, so no PDF is needed for this check.
    EXPECT_EQ(summaries::reports::ExecucaoResumo(dm.VADIravid, Variante::Orgao, d).conteudo().tipoFolha,
              QStringLiteral("13º. de 2026 (40%)"));
}

} // namespace resumo_orgao_teste
} // namespace
