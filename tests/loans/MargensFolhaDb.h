#pragma once
// Hand-made pay rows of the synthetic entity for the margin tests.

#include "ConsignadosDb.h"

namespace consigtest {

// A pay row of the bond's structure in the normal payroll 2024/05 (the sector replaced when
// given; a sector code not yet known is created in the bond's organ).
inline void linhaFolha(db::Transaction& tx, int vinculo, int evento, const char* pro, const char* dsp, int setor = 0)
{
    if (setor)
        tx.execute(QStringLiteral("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR) SELECT FIRST 1 "
                                  ":S, 'SETOR B', CD_ORGAO, CD_UNID_ORC, '099' FROM SETOR WHERE NOT EXISTS (SELECT 1 "
                                  "FROM SETOR WHERE CODIGO = :S)"),
                   {{"S", setor}});
    tx.execute(QStringLiteral(
                   "INSERT INTO FOLHA (USUARIO, DAT_GERAR, ANO_REF, MES_REF, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
                   "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                   "VINCULO) SELECT 'TESTE', DATE '2024-05-31', '2024', '05', VF.CD_FUNCIONA, VF.MATRICULA, P.CODIGO, "
                   "P.CPROV, P.TIPO, 'M', 'N', 1, 0, CAST(:PRO AS NUMERIC(18,2)), CAST(:DSP AS NUMERIC(18,2)), 'C', 'N', "
                   "'N', '0', VF.ORGAO, VF.CD_UNID_ORC, IIF(:SETOR = 0, VF.SETOR, :SETOR), VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO FROM VINCULOS_FUNCIONARIO VF, PROVENTOS P "
                   "WHERE VF.MATRICULA = :M AND P.CODIGO = :E"),
               {{"PRO", pro}, {"DSP", dsp}, {"SETOR", setor}, {"M", matricula(vinculo)}, {"E", evento}});
}

} // namespace consigtest
