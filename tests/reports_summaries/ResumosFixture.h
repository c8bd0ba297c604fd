/*
 * Fills a test database with a small payroll and gives the tests the means to recompute its
 * figures with their own SQL. SetUp runs inserir, which writes the reference tables, events and
 * bonds, and then pagarMarco, which adds pay rows through pagar; that order matters, because each
 * pay row copies its organ, sector, source, posting and bond type from the bond as it stands. A
 * test passes parametros to the summary code, walks the pairs from grupos, and compares each
 * figure with linha or valor run over the SQL fragments at the end. The expected amounts in the
 * tests rest on the tables here, so a changed amount or flag moves them.
 */
#pragma once
// The payroll of the summaries' tests: two organs, three sectors, two sources, two
// postings; bond types of the general scheme (with and without RAT, two FGTS rates),
// of the own scheme and optional; a normal payroll of March with every category the
// figures read, maternity pay in January and February, and a final 13th payroll.

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "calculation/ImpostosMotor.h"
#include "data/ContribuicoesFolha.h"
#include "data/FiltroBase.h"
#include "reports/summaries/ResumoFolha.h"

#include <gtest/gtest.h>

namespace resumos_fixture {

using listagem_fixture::M;
using summaries::ParametrosResumo;
using sys::Currency;

// One row for PROVENTOS. The two booleans become 'S' or 'N' in INSS and AC_PMSS, and tipo later
// decides whether pagar writes the amount as a credit ('+') or a deduction ('-').
struct EventoExtra
{
    int codigo;
    const char* cprov;
    const char* tipo;
    const char* classificacao;
    bool inss;
    bool pm;
    const char* nome;
    // Goes to ACUM_LIQUIDO. The tests' bank and budgetary sums ask for 'S', so an event with 'N'
    // stays out of them while it can still count in the INSS base.
    const char* liquido = "S";
};
// Event 23 (DP) has the INSS flag off, yet the tests' INSS and RAT bases take it in by its CPROV;
// their FGTS sum goes by the flag alone and leaves it out.
inline const EventoExtra kExtras[] = {
    {20, "LM", "+", "O", true, true, "SALARIO MATERNIDADE"}, {21, "SF", "+", "O", false, false, "SALARIO FAMILIA"},
    {22, "PM", "-", "O", false, false, "PREV. MUNICIPAL"},     {23, "DP", "+", "O", false, true, "13 PROPORCIONAL"},
    {24, "DT", "-", "O", false, false, "ADIANTAMENTO 13"},     {25, "FA", "-", "O", true, true, "FALTAS"},
    {26, "GR", "+", "E", true, true, "GRATIFICACAO"},         {27, "DS", "+", "O", true, true, "13 SALARIO"},
    {28, "AJ", "+", "O", true, true, "AJUDA FORA DO LIQUIDO", "N"},
};

// One employment bond together with its person: n numbers both, and padded to seven digits it is
// the registration, so 4 gives 0000004.
struct Vinc
{
    int n, tipo, orgao, setor, fonte, lotacao;
    const char* agente;
    const char* optPm;
    // The tests split the net pay by this flag: 'N' counts as paid through the bank, 'S' as paid
    // by pay slip.
    const char* contraCheque;
};
// Organ 1: sectors 1 and 12; organ 2: sector 3. Sources 1 and 2, postings 5 and 6 cut across them.
// Types: 23 and 30 general scheme with RAT (FGTS 8 % and 8.5 %), 50 general without RAT and
// without FGTS, 3 own scheme, 40 optional scheme (bond 4 opted).
inline const Vinc kVinculos[] = {
    {1, 23, 1, 1, 1, 5, "02", "N", "N"}, {2, 30, 1, 1, 2, 5, "07", "N", "S"}, {3, 3, 1, 12, 1, 6, "00", "N", "N"},
    {4, 40, 1, 12, 2, 6, "00", "S", "S"}, {5, 50, 2, 3, 1, 5, "04", "N", "N"}, {6, 23, 2, 3, 2, 6, "08", "N", "S"},
    {7, 3, 2, 3, 1, 5, "00", "N", "N"},
};

inline void inserir(db::Transaction& tx)
{
    listagem_fixture::estrutura(tx);
    tx.execute("insert into FONTE (CODIGO, NOME) values (1, 'RECURSOS PROPRIOS')");
    tx.execute("insert into FONTE (CODIGO, NOME) values (2, 'FUNDEB')");
    tx.execute("insert into LOTACAO (CODIGO, NOME, DISTRITO) values (5, 'ESCOLA A', 0)");
    tx.execute("insert into LOTACAO (CODIGO, NOME, DISTRITO) values (6, 'HOSPITAL', 0)");
    // Types 23 and 3 are updated, not inserted, so estrutura must have created them already;
    // without their rows these statements would change nothing and raise no error.
    tx.execute("update VINCULOS set DESC_RAT = 'S', DESC_PTR = 'S' where CODIGO = 23");
    tx.execute("update VINCULOS set DESC_PTR = 'S' where CODIGO = 3");
    // REG_PREV is '1' for the general scheme and '3' for the optional one. Type 40 enters the
    // own-scheme base only for a bond with OPT_PM 'S', and its DESC_RAT 'S' adds nothing to the
    // RAT base, which asks for regime '1'.
    for (const auto& [codigo, nome, regime, fgts, aliquota, rat] :
         {std::tuple{30, "CONTRATADO", "1", "S", "8.5", "S"}, std::tuple{40, "OPTANTE", "3", "N", "0", "S"},
          std::tuple{50, "TEMPORARIO", "1", "N", "0", "N"}})
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS, DESC_RAT, DESC_PTR) values (:C, :N, '1', 'S', '10', "
                   "'S', 1, 'N', :R, 1, :F, :A, :RAT, 'S')",
                   {{"C", codigo}, {"N", nome}, {"R", regime}, {"F", fgts}, {"A", M(aliquota)}, {"RAT", rat}});
    // Incremented before use, so the nine events get the orders 101 to 109, all distinct.
    int ordem = 100;
    for (const EventoExtra& e : kExtras)
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (:C, :N, :T, 'S', 'M', 'N', :IN, 'N', :L, 'S', 'S', "
                   "'S', :CP, 'S', 'N', 'N', 'S', 'N', :CL, :O, :PM)",
                   {{"C", e.codigo}, {"N", e.nome}, {"T", e.tipo}, {"IN", e.inss ? "S" : "N"}, {"CP", e.cprov},
                    {"CL", e.classificacao}, {"O", QString::number(++ordem)}, {"PM", e.pm ? "S" : "N"},
                    {"L", e.liquido}});
    // The history is rebuilt from PROVENTOS, so this has to follow the event inserts or the extra
    // events would have no March row. Payroll D shifts the key by 1000 to keep it apart from N:
    // event 20 gets the rows 20 and 1020.
    tx.execute("delete from PROVENTOS_HISTORICOS");
    for (const char* tf : {"N", "D"})
        tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                   "INSS, IR, AC_PMSS) select CODIGO + :K, '2026', '03', :TF, CODIGO, ACUM_LIQUIDO, INSS, IR, AC_PMSS "
                   "from PROVENTOS",
                   {{"K", QString::fromLatin1(tf) == u"N" ? 0 : 1000}, {"TF", tf}});
    for (const Vinc& b : kVinculos) {
        // Kept in a named variable because vinculo receives a bare pointer into it, which must
        // stay valid during the call.
        const QByteArray m = QByteArray::number(b.n).rightJustified(7, '0');
        listagem_fixture::pessoa(tx, b.n, QStringLiteral("PESSOA %1").arg(b.n));
        listagem_fixture::vinculo(tx, {m.constData(), b.n, b.tipo, b.orgao, b.setor, "2020-01-01", "N", b.contraCheque,
                                       "001"});
        // Source and posting must be set before any pay row is inserted, since pagar copies them
        // from here.
        tx.execute("update VINCULOS_FUNCIONARIO set AGENT_NOCIV = :A, OPT_PM = :O, FONTE = :F, LOTACAO = :L "
                   "where MATRICULA = :M",
                   {{"A", b.agente}, {"O", b.optPm}, {"F", b.fonte}, {"L", b.lotacao}, {"M", QString::fromLatin1(m)}});
    }
}

// Inserts one pay row of 2026 by selecting the bond and the event. If the registration or the
// event code does not exist, the select is empty and nothing is inserted, without an error. A '+'
// event puts the amount in VL_TOTAL_PRO and leaves VL_TOTAL_DSP null; a '-' event puts zero in the
// first and the amount in the second. Sums over these columns therefore need COALESCE.
inline void pagar(db::Transaction& tx, const QString& matricula, int evento, const char* valor,
                  const char* tipoFolha = "N", const char* decimo = "N", const char* mes = "03")
{
    tx.execute("insert into FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO) select current_date, '2026', :MS, 'maria', VF.CD_FUNCIONA, VF.MATRICULA, P.CODIGO, P.CPROV, "
               "iif(P.TIPO = '+', 'P', 'D'), 'M', 'S', 1, 0, CASE WHEN P.TIPO = '+' THEN CAST(:V AS NUMERIC(18, 2)) "
               "ELSE 0 END, CASE WHEN P.TIPO = '-' THEN CAST(:V AS NUMERIC(18, 2)) END, "
               "'C', :TF, :TD, '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, 0, VF.CARGO, VF.VINCULO "
               "from VINCULOS_FUNCIONARIO VF, PROVENTOS P where VF.MATRICULA = :M and P.CODIGO = :E",
               {{"MS", mes}, {"M", matricula}, {"E", evento}, {"V", M(valor)}, {"TF", tipoFolha}, {"TD", decimo}});
}

// Shorthand for the bonds of kVinculos; a registration that is not a padded number has to go
// through the QString overload.
inline void pagar(db::Transaction& tx, int n, int evento, const char* valor, const char* tipoFolha = "N",
                  const char* decimo = "N", const char* mes = "03")
{
    pagar(tx, QString::number(n).rightJustified(7, u'0'), evento, valor, tipoFolha, decimo, mes);
}

// The tests quote sums of these rows. For sector 1 the FGTS base at 8 % is bond 1's 2000 + 200 -
// 66.67 = 2133.33, and at 8.5 % bond 2's 1500 + 300 = 1800.
inline void pagarMarco(db::Transaction& tx)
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
    // Together with the 400 of March this makes the 1200 of which the final 13th test expects a
    // twelfth, 100.
    pagar(tx, 6, 20, "400", "N", "N", "02");
    // Payroll D, final 13th.
    for (const auto& [n, ev, v] : {std::tuple{1, 27, "2000"}, {1, 24, "1000"}, {6, 27, "1800"}, {7, 27, "2800"}})
        pagar(tx, n, ev, v, "D", "F");
}

// Each test starts from the same payroll and settings; one that changes a setting for a single
// block puts it back before the next block relies on it.
class ResumosTest : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        inserir(dm.VADIravid);
        pagarMarco(dm.VADIravid);
        dm.commitRetaining();
        // RAT 2 times FAP 1.05 gives the 2.1 % that the tests apply to the RAT base, and 20 is the
        // employer's rate on the INSS base.
        exec("update ENTIDADE set RAT = 2, INSS_EMPRESA = 20, FAP = 1.05");
        // The deductions start switched off, so the maternity pay and the 13th advance lower a
        // figure only in a test that turns them on.
        exec("update PARAMS_SYSTEM set ABATER_DT = 'N', ABATER_LM13 = 'N', REL_ORG_UO_FON_SET = 0");
        // The own-scheme rates, 11 and 2, exist for March 2026 only; with no row for the
        // competence the own-scheme values come out as zero.
        exec("insert into FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA, PERC_OUTRAS_INSS) "
             "values ('2026', '03', 1.05, 11, 2, 5.8)");
    }

    // The parameters of a March 2026 summary. The payroll type appears twice: as the printed text,
    // "N - FOLHA", and as the bare code "N" that the filters take.
    ParametrosResumo parametros(const char* tipoFolha = "N")
    {
        ParametrosResumo p;
        p.ano = "2026";
        p.mes = "03";
        p.tipoFolha = QStringLiteral("%1 - FOLHA").arg(QString::fromLatin1(tipoFolha));
        p.dataEmissao = "31/03/2026";
        // Covers each bond type used in kVinculos and must list the same types as kB, or the
        // tests' statements and the summary would select different rows.
        p.vinculos = {3, 23, 30, 40, 50};
        data::FiltroBaseEscolhas e;
        e.ano = p.ano;
        e.mes = p.mes;
        e.tipoFolha = QString::fromLatin1(tipoFolha);
        e.vinculos = p.vinculos;
        // The first filter is appended to statements over the pay rows, the second to those that
        // select by the bond, as for the other entities.
        p.filtro1 = data::filtroBase(e, data::FiltroSobre::Folha, true);
        p.filtro2 = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
        p.usuario = "MARIA";
        return p;
    }

    // The first row's columns of a statement with the selections' parameters; null is zero.
    std::vector<Currency> linha(const QString& sql, const ParametrosResumo& p, int colunas = 1)
    {
        // A statement may carry only one of the two filters, so a parameter is bound only where
        // the SQL names it.
        db::Query q(dm.VADIravid, sql);
        for (const auto* f : {&p.filtro1, &p.filtro2})
            for (const auto& [nome, v] : f->params)
                if (q.hasParameter(nome))
                    q.bind(nome, v);
        q.execute();
        // Starts as zeros, so a statement that returns no row gives zeros, just as null columns
        // do. Rows after the first are ignored, which matters for a statement with GROUP BY.
        std::vector<Currency> r(static_cast<size_t>(colunas));
        if (q.next())
            for (int i = 0; i < colunas; ++i)
                r[size_t(i)] = q.value(i).isNull() ? Currency()
                               : q.value(i).toCurrency();
        return r;
    }
    Currency valor(const QString& sql, const ParametrosResumo& p) { return linha(sql, p)[0]; }

    // The distinct pairs of organ and the given column in March, as text, in no set order. The
    // column name goes straight into the SQL, so it must be a column of FOLHA. For CD_SETOR the
    // normal payroll gives 1/1, 1/12 and 2/3.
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

    // Initialised with the test object, after the base class that holds dm but before SetUp
    // inserts the payroll.
    calculation::MotorImpostos motor{dm.VADIravid};
};

// The contribution view's amount columns (FOLHA_CONTRIBUICOES) and a bond's amounts in their order.
inline const char* const kColunasContribuicao[] = {
    "BASE_INSS", "PATRONAL",  "OUTRAS",    "RAT",           "SAL_FAM",    "LIC_MAT",    "EMPREGADOS",
    "AGENTE_NOCIVO", "BASE_PM", "PATRONAL_PM", "RESERVA_PM", "BASE_PM13", "PATRONAL_PM13", "RESERVA_PM13",
    "SAL_FAM_PM", "AUX_DOENCA", "LIC_MAT_PM", "EMPREGADOS_PM"};
// Position links each value to its name in kColunasContribuicao: index 3 is RAT in both. The
// compiler cannot notice a swap, so change the two lists together.
inline std::vector<Currency> valoresContribuicao(const data::ContribuicaoFolha& x)
{
    return {x.baseInss,    x.patronal,  x.outras,    x.rat,          x.salFam,       x.licMat,
            x.empregados,  x.agenteNocivo, x.basePm, x.patronalPm,   x.reservaPm,    x.basePm13,
            x.patronalPm13, x.reservaPm13, x.salFamPm, x.auxDoenca,  x.licMatPm,     x.empregadosPm};
}

// Follows a select list directly and ends inside the WHERE, so further conditions are appended
// with " AND". The bond type is joined by the pay row's VINCULO, not by the bond's current one.
inline const char* const kT = " FROM FOLHA F , PROVENTOS P,VINCULOS_FUNCIONARIO VF,LOTACAO L,VINCULOS V "
                       "WHERE L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA "
                       "AND F.VINCULO = V.CODIGO";
// Without VINCULOS, so no condition on V may be added to it.
inline const char* const kSemV = " FROM FOLHA F , PROVENTOS P,VINCULOS_FUNCIONARIO VF,LOTACAO L "
                          "WHERE L.CODIGO = VF.LOTACAO AND P.CODIGO = F.CD_PROVENTO AND VF.MATRICULA = F.MATRICULA";
inline const char* const kB = " AND F.VINCULO IN (3,23,30,40,50)";
// The month and year that pagar writes by default.
inline const char* const kC = " AND F.MES_REF = '03' AND F.ANO_REF ='2026'";

} // namespace resumos_fixture
