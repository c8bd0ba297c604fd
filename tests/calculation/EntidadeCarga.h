// A small entity for the tests of the calculation's loads: the structure,
// three events, a salary level, two minimum wages and the given number of
// bonds, each with a pay row in six competences; no official tax table.

#pragma once

#include "TabelasOficiaisTeste.h"
#include "TestDatabase.h"

#include "platform/db/Db.h"

namespace calctest {

struct EntidadeCarga
{
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;

    explicit EntidadeCarga(int vinculos)
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        testsupport::apagarTabelasOficiais(tx);   // the tables and minimum wages typed below, alone
        tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Orgao', '01', '01')");
        tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'UO', 1, '01', '01')");
        tx.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (1, 'Fonte')");
        tx.execute("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (1, 'Depto')");
        tx.execute("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (1, 'Sede')");
        tx.execute("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (1, 'Setor', 1, '001', 'N', 'S')");
        tx.execute("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (1, 'Lotacao', 1)");
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'Cargo', 'C', 1000, '1', 'N')");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV) VALUES (1, 'Estatutario', 'X', 'S', '10', 'S', 1, 'N', 1, '2')");
        for (int e = 1; e <= 3; ++e)
            tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                       "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                       "AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, TIPOBASE, VALOR_FIXO) VALUES (:C, 'Evento', "
                       "'S', 'N', 'N', 'S', 'N', 'N', 'N', :CP, 'N', 'N', 'N', 'S', 'N', '1', 'N', 'N', '+', 'M', '02', 'S')",
                       {{"C", e}, {"CP", e == 1 ? "SB" : "CS"}});
        tx.execute("INSERT INTO BASE_DE_CALCULO (CODIGO, CD_PROV1, CD_PROV2) VALUES (1, 3, 1)");
        tx.execute("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA) VALUES (8, 3000, 'A1', 100)");
        tx.execute("INSERT INTO EVENTOS_NIV_SAL (CD_NIVSAL, CD_PROVENTO, PERCENTUAL) VALUES (8, 2, 15)");
        tx.execute("INSERT INTO EVENTOS_NIV_SAL (CD_NIVSAL, CD_PROVENTO, PERCENTUAL) VALUES (8, 1, 40)");
        tx.execute("INSERT INTO CAD_SALARIO (CODIGO, DAT_VIRG, VALOR) VALUES (1, '2024-01-01', 1412)");
        tx.execute("INSERT INTO CAD_SALARIO (CODIGO, DAT_VIRG, VALOR) VALUES (2, '2023-05-01', 1320)");
        db::Query vinc(tx, QStringLiteral(
            "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, CD_NIVSAL, ORGAO, CD_UNID_ORC, "
            "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, "
            "BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
            "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
            "SAL_PROP_CH) VALUES (:MAT, :P, 1, 1, 8, 1, 1, 1, 1, 1, 1, 150, 40, '2010-03-04', 'S', 'S', '001', '1', "
            "'1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1', 'S')"));
        db::Query folha(tx, QStringLiteral(
            "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
            "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) VALUES "
            "('2024-05-31', :ANO, :MES, 'teste', :P, :MAT, 1, 'SB', 'P', 'M', 'N', 30, 3000, 3000, 'C', 'N', 'N', "
            "'1', 1, 1, 1, 1, 1, 1, 1, 1)"));
        const char* const competencias[][2] = {
            {"2024", "05"}, {"2024", "04"}, {"2024", "03"}, {"2024", "11"}, {"2023", "12"}, {"2023", "02"}};
        for (int i = 1; i <= vinculos; ++i) {
            const QString mat = QString::number(i).rightJustified(7, QLatin1Char('0'));
            vinc.bind("MAT", mat).bind("P", i).executeUpdate();
            for (const auto& c : competencias)
                folha.bind("ANO", c[0]).bind("MES", c[1]).bind("P", i).bind("MAT", mat).executeUpdate();
        }
        tx.commitRetaining();
    }
};

} // namespace calctest
