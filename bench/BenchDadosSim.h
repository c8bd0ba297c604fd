#pragma once
// The synthetic entity with the court data the SIM critique and the SIM reports read, written
// once for the benchmarks of both.

#include "BenchEntidade.h"
#include "EntidadeSintetica.h"

#include <cstdio>

namespace benchsim {

// The entity of n bonds, its month's pay rows with amounts, and the court data of its
// registers: every 13th bond without court data, every 7th with a bad date and an empty list
// value, every 5th without a telephone; items informed with their court rows.
inline int gerarEntidadeSim(const QString& pasta, int n)
{
    db::Attachment att = benchentidade::anexarSemAuditoria(pasta);
    const auto t0 = benchentidade::Clock::now();
    entidade::Parametros p;
    p.vinculos = n;
    {
        db::Transaction tx(att);
        entidade::gerar(tx, p);
        tx.execute(QStringLiteral("UPDATE SETOR SET INF_TCM = 'S'"));
        tx.execute(QStringLiteral("UPDATE LOTACAO SET INFTCM = 'S'"));
        tx.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_PRO = 100 WHERE TIPOPROV = 'P'"));
        tx.execute(QStringLiteral("UPDATE FOLHA SET VL_TOTAL_DSP = 10 WHERE TIPOPROV <> 'P'"));
        tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET GRAU_INSTRUCAO = '07', PIS_PASEP = '12056412545', "
                                  "TIPO_PIS_PASEP = '1', PAI = 'PAI', TELEFONE1 = IIF(MOD(MATRICULA, 5) = 0, NULL, "
                                  "'8533334444'), T_ELEITOR = '999999999999999', CPF = '52998224725'"));
        tx.execute(QStringLiteral("INSERT INTO CBO_TCM (CODIGO, NR_CBO, DESCRICAO) VALUES (1, '411010', 'AUXILIAR')"));
        tx.execute(QStringLiteral(
            "INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
            "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMPARO, TIPO_AMPARO) SELECT VF.CODIGO, VF.MATRICULA, VF.CD_FUNCIONA, "
            "IIF(MOD(VF.CODIGO, 7) = 0, DATE '1905-01-01', DATE '2020-01-01'), '10', 'C', '1', 'E', 'E', "
            "IIF(MOD(VF.CODIGO, 7) = 0, '', 'G'), 'N' || VF.CODIGO, DATE '2020-01-01', 'D', 'A1', DATE '2020-01-01', "
            "DATE '2020-01-01', 'J' FROM VINCULOS_FUNCIONARIO VF WHERE MOD(VF.CODIGO, 13) <> 0"));
        tx.execute(QStringLiteral(
            "INSERT INTO IR_TCM_CE (CODIGO, CD_PROVENTO, CD_TCM, CLASSIFICACAO, T_AMPARO, NUM_AMPARO, DATA_AMPARO, "
            "DATA_PUBLI_AMP, TIPO_DEC, NUM_DECRETO, DATA_DECRETO, DTA_PUBLI_DECRETO) SELECT CODIGO, CODIGO, "
            "'1' || LPAD(CODIGO, 3, '0'), IIF(TIPO = '-', 'B', 'O'), 'J', '1', DATE '2010-01-01', DATE '2010-01-01', "
            "'D', '1', DATE '2010-01-01', DATE '2010-01-01' FROM PROVENTOS"));
        // Every item paid is granted, with its act; every 17th bond's grants lack their act.
        tx.execute(QStringLiteral(
            "INSERT INTO CONCESSAO_ITENS (CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, FIXO) SELECT DISTINCT "
            "F.CD_PROVENTO, F.CD_FUNCIONA, F.MATRICULA, 'S' FROM FOLHA F WHERE NOT EXISTS (SELECT 1 FROM "
            "CONCESSAO_ITENS C WHERE C.MATRICULA = F.MATRICULA AND C.CONC_CD_PROVENTO = F.CD_PROVENTO)"));
        tx.execute(QStringLiteral(
            "UPDATE CONCESSAO_ITENS SET NUM_EXPED_CONC = '1', TIPO_EXPED_CONC = 'D', DATA_EXPED_CONC = DATE '2020-01-01', "
            "DATA_PUBLI_CONC = DATE '2020-01-02' WHERE MOD(CAST(MATRICULA AS INTEGER), 17) <> 0"));
        tx.execute(QStringLiteral("INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, SIT_FUNC, REG_FUNC, F_INGRESSO, "
                                  "TR_SERV_PUBLICO, REG_PREV) VALUES (1, 2, '2', 'E', 'C', 'E', 'P')"));
        tx.commit();
    }
    benchentidade::atualizarEstatisticas(att);
    std::printf("entity of %d bonds with court data written in %.1f s\n", n, benchentidade::secondsSince(t0));
    return 0;
}

} // namespace benchsim
