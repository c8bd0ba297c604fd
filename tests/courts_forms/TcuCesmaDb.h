#pragma once
// The small March 2026 payroll of the listing tests made ready for the TCU report and the
// CESMA files: ceiling events SB and AE (HE marked 'N'), every post of nature 1, every bond of
// category 1, a ceiling of 1,650.00 configured, entity type '1', municipality code 123; and a
// pension: GUSTAVO 0000007 (type 31, INATIVO, category 5, benefit from 01/01/2015, paid 100.00)
// instituted the pension of HELENA 0000008 (type 30, PENSIONISTA, paid 900.00).

#include "ListagemFolhaFixture.h"

#include "platform/db/Db.h"

namespace tcu_cesma_db {

inline void inserir(db::Transaction& tx)
{
    listagem_fixture::inserir(tx);
    tx.execute("update PARAMS_SYSTEM set VLR_TETO_REMUNERATORIO = 1650, TIPO_ENT_TCM = '1', COD_MUN = '123'");
    tx.execute("update PROVENTOS set TETO_MUNICIPAL = 'S' where CODIGO in (1, 2)");
    tx.execute("update PROVENTOS set TETO_MUNICIPAL = 'N' where TETO_MUNICIPAL is null");
    tx.execute("update CARGOS set NATUREZA_CARGO = 1");
    tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
               "REG_PREV, VINCULO_DIRF, TIPO_VINCULO, CATEGORIA_SITUACAO) values (30, 'PENSIONISTA', '1', 'S', '10', "
               "'S', 1, 'N', '2', 1, '16', 5)");
    tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
               "REG_PREV, VINCULO_DIRF, TIPO_VINCULO, CATEGORIA_SITUACAO) values (31, 'INATIVO', '1', 'S', '10', 'S', "
               "1, 'N', '2', 1, '15', 4)");
    listagem_fixture::pessoa(tx, 7, QStringLiteral("GUSTAVO"));
    listagem_fixture::pessoa(tx, 8, QStringLiteral("HELENA"));
    listagem_fixture::vinculo(tx, {"0000007", 7, 31, 1, 1, "1990-02-01", "N", "N", "001", "N"});
    listagem_fixture::vinculo(tx, {"0000008", 8, 30, 1, 1, "2020-05-01", "N", "N", "001"});
    tx.execute("update VINCULOS_FUNCIONARIO set CATEGORIA_SITUACAO = 1 where VINCULO not in (30, 31)");
    tx.execute("update VINCULOS_FUNCIONARIO set CATEGORIA_SITUACAO = 5 where MATRICULA = '0000007'");
    tx.execute("insert into BENEFICIO_RPPS (CODIGO, MATRICULA, DTCONSBENEF) values (7, '0000007', '2015-01-01')");
    tx.execute("insert into BENEFICIO_RPPS (CODIGO, MATRICULA, DTCONSBENEF, CPF_EXSERV, NOME_EXSERV) "
               "values (8, '0000008', '2020-05-01', '00000000007', 'GUSTAVO')");
    listagem_fixture::linha(tx, "0000007", 1, "30", "100", "100");
    listagem_fixture::linha(tx, "0000008", 1, "30", "900", "900");
    tx.execute("update FUNCIONARIO set NOME = 'CARLA #SOUZA' where MATRICULA = 3");
}

} // namespace tcu_cesma_db
