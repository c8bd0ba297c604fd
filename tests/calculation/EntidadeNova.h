#pragma once
// The entity and its structure as a clerk types them before the first month on a
// new database: the municipality, the entity (its employer rates), one organ, one
// budget unit and one sector, each with code 1.

#include "platform/db/Db.h"

namespace instalacao_nova {

inline void entidadeEEstrutura(db::Transaction& tx)
{
    tx.execute("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', "
               "'FORTALEZA', 'CE') MATCHING (COD_IBGE)");
    tx.execute("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, "
               "PORTE, ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, "
               "DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, "
               "NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) VALUES (1, 'MUNICIPIO', '12345678000190', "
               "'1', '1244', '582', '8411600', '1', '2', 'RUA', '10', 'CENTRO', '60000000', '2304400', "
               "'PREFEITO', '2402', 2, 1, 20, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', "
               "'0000', '0000', '0000')");
    tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'SECRETARIA', '01', '01')");
    tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'GABINETE', 1, "
               "'01', '01')");
    tx.execute("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (1, 'PESSOAL', 1, "
               "'001', 'N', 'S')");
}

} // namespace instalacao_nova
