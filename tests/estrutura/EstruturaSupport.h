/*
 * Builds the common starting point of the structure tests on top of RegisterFormTest. SetUp first
 * has the login's update step create the blank rows, then sets the state and inserts the fixed
 * rows, parents before the rows that refer to them. The helpers add sectors, bonds and pay rows
 * that refer to those fixed codes, so changing a seeded code means changing the helpers and the
 * tests that count on it.
 */
#pragma once
// A small structure on a throwaway database for the structure registers'
// tests: the "none" rows from the login's update step, two organs (the
// second reported to SIOPE) with budget units, a source, two departments
// and a post, and helpers that add bonds and pay rows.

#include "../registers_forms/RegisterFormsSupport.h"

#include "access/NamedUpdateSteps.h"
#include "access/SchemaProbes.h"
#include "access/UpdateScripts.h"

#include <QDir>

namespace estruturatest {

class EstruturaTest : public regtest::RegisterFormTest
{
protected:
    void SetUp() override
    {
        // The base must run first: the database folder, the connection and the message sink used
        // below come from it.
        RegisterFormTest::SetUp();
        // The blank "none" rows come with the login's schema upkeep.
        QDir().mkpath(tdb.dir() + QStringLiteral("/script"));
        acesso::SchemaProbes probes(dm, &sink);
        acesso::UpdateScripts::Hooks hooks;
        // Messages from the update step land in the same sink the tests read.
        hooks.messages = &sink;
        acesso::UpdateScripts scripts(dm, tdb.dir() + QStringLiteral("/script"), hooks);
        acesso::NamedUpdateSteps steps(dm, probes, scripts, &sink);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without the blank rows.
        ASSERT_EQ(steps.UPD_ADD_COD_0(), acesso::UpgradeOutcome::Continue);

        configuracao(QStringLiteral("CE"), 1);
        // The two organs differ in SIOPE: N here and S for organ 2, which is the one whose
        // postings need a school.
        exec("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, SIOPE) values (1, 'SECRETARIA', '01', '01', 'N')");
        exec("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, SIOPE) values (2, 'EDUCACAO', '02', '02', 'S')");
        exec("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, CD_ORG_TCM, NUM_UO) "
             "values (10, 'GABINETE', 1, '01', '01', '01')");
        // Units 10 and 11 belong to organ 1 and unit 20 to organ 2. NUM_UO starts again at 01 in
        // each organ, so it identifies a unit only together with the organ.
        exec("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, CD_ORG_TCM, NUM_UO) "
             "values (11, 'FINANCAS', 1, '02', '01', '02')");
        exec("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, CD_ORG_TCM, NUM_UO) "
             "values (20, 'ENSINO', 2, '01', '02', '01')");
        // setor(), vinculo() and linhaFolha() write this source code 3 as a fixed value.
        exec("insert into FONTE (CODIGO, NOME) values (3, 'RECURSOS PROPRIOS')");
        // Order by code and order by name differ for these two: PESSOAL comes first by code and
        // last by name.
        exec("insert into DEPARTAMENTO (CODIGO, NOME) values (5, 'PESSOAL')");
        exec("insert into DEPARTAMENTO (CODIGO, NOME) values (6, 'COMPRAS')");
        // Post 70 is the fixed post of the bonds and pay rows added below.
        exec("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, QTDE_SMIN) "
             "values (70, 'AUXILIAR', '5- EXECUCAO', 500, '231105', 'N', null)");
    }

    // Sets the state, the numbering option and the open period for the whole system; the update
    // has no condition because it is meant for the parameters as such. Call it before making a
    // form that depends on the state.
    void configuracao(const QString& uf, int numerada, const QString& competencia = QStringLiteral("202403"))
    {
        dm.VADIravid.execute(QStringLiteral("update PARAMS_SYSTEM set UF = :UF, REL_ORG_UO_FON_SET = :N, COMP_ABERTA = :C"),
                             {{QStringLiteral("UF"), uf}, {QStringLiteral("N"), numerada},
                              {QStringLiteral("C"), competencia}});
        // Commits so that other transactions see the change, while this one keeps its context
        // open.
        dm.commitRetaining();
    }

    // The unit and the organ are passed separately, so the caller has to give a pair that belongs
    // together, such as unit 10 with organ 1.
    void setor(int codigo, int unidade, int orgao, int depto, const char* num = "001")
    {
        dm.VADIravid.execute(
            QStringLiteral("insert into SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, "
                           "INF_TCM, ATIVO) values (:C, 'SETOR', :O, :U, :N, 3, :D, 'S', 'S')"),
            {{QStringLiteral("C"), codigo}, {QStringLiteral("O"), orgao}, {QStringLiteral("U"), unidade},
             {QStringLiteral("N"), QString::fromLatin1(num)}, {QStringLiteral("D"), depto}});
        dm.commitRetaining();
    }

    // `n` is both the person and, padded to seven digits, the MATRICULA: 1 gives 0000001. Organ 1,
    // unit 10 and post 70 are fixed, so the sector passed should lie in that unit. Unlike setor(),
    // it makes no commit of its own.
    void vinculo(int n, int setor, int depto)
    {
        dm.VADIravid.execute(
            QStringLiteral(
                "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
                "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
                "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) "
                "VALUES (:MAT, :P, 1, 70, 1, 10, :S, 0, :D, 3, 8, 40, '2020-01-01', 'S', 'S', '001', '1', '1', 'S', "
                "'00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')"),
            {{QStringLiteral("MAT"), QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'))}, {QStringLiteral("P"), n},
             {QStringLiteral("S"), setor}, {QStringLiteral("D"), depto}});
    }

    // Adds a pay row for person 1, whose MATRICULA 0000001 is the one vinculo(1, ...) writes. The
    // key comes from a generator, so calls with the same arguments add further rows. The year and
    // month vary while DAT_GERAR stays fixed.
    void linhaFolha(int setor, const char* ano, const char* mes)
    {
        dm.VADIravid.execute(
            QStringLiteral(
                "INSERT INTO FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPO_CALCULO, CD_ORGAO, "
                "CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) VALUES (gen_id(GEN_FOLHA, 1), "
                "'2024-03-01', :A, :M, 'ADM', 1, '0000001', 1, '01', 'P', '+', 'S', 1, 0, 'C', 'N', 'N', 1, 10, :S, "
                "0, 3, 5, 70)"),
            {{QStringLiteral("A"), QString::fromLatin1(ano)}, {QStringLiteral("M"), QString::fromLatin1(mes)},
             {QStringLiteral("S"), setor}});
        dm.commitRetaining();
    }
};

} // namespace estruturatest
