#pragma once
// A small municipality of Pará for the e-Contas files, every register classified for the court:
//   unit 1 "PREFEITURA MUNICIPAL" (court code 1234567) with organs 1 and 2, both leading to the
//   court budget unit 20101 ("SECRETARIA DE EDUCACAO E CULTURA"); unit 2 without organs;
//   ANA MARIA   0000001, organ 1: May paid in the normal and the complementary payroll, a
//               function bonus, a deduction; two per diems under act "P1";
//   BRUNO LIMA  0000002, organ 1: only a deduction in May;
//   CARLA SOUZA 0000003, organ 2: paid in June, dismissed in March of the year before.
// Every date is in the year given, so the same entity serves the layouts from 2015 and before.

#include "SagresDb.h"

namespace econtastest {

using sagrestest::exec;
using sagrestest::matricula;

// One pay row of `ano`/`mes` in organ `orgao`.
inline void pago(db::Transaction& tx, const QString& ano, int pessoa, int orgao, int evento, const char* valor,
                 const char* tipo = "N", const char* mes = "05")
{
    const bool desconto = evento == 2;
    exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
             "VINCULO) values (null, :D, :A, :MES, 'maria', :P, :M, :E, :CP, :TP, 'M', 'S', 1, 0, :PRO, :DSP, 'C', "
             ":TF, 'N', '1', :O, 1, 1, 1, 1, 0, 12, 1)",
         {{"D", QDate(ano.toInt(), 5, 31)}, {"A", ano}, {"MES", mes}, {"P", pessoa}, {"M", matricula(pessoa)},
          {"E", evento}, {"CP", desconto ? "PM" : "SB"}, {"TP", desconto ? "D" : "P"},
          {"PRO", desconto ? db::Value() : db::Value(QString::fromLatin1(valor))},
          {"DSP", desconto ? db::Value(QString::fromLatin1(valor)) : db::Value()}, {"TF", tipo}, {"O", orgao}});
}

inline void entidadePA(db::Transaction& tx, const QString& ano)
{
    const int a = ano.toInt();
    sagrestest::estrutura(tx, "PA");
    for (const sagrestest::Pessoa& p : {sagrestest::kAna, sagrestest::kBruno,
                                        sagrestest::Pessoa{3, "CARLA SOUZA", "111.222.333-96", 1, "001"}})
        sagrestest::pessoa(tx, p);
    exec(tx, "update VINCULOS_FUNCIONARIO set DATA_DESLIG = :D where MATRICULA = :M",
         {{"D", QDate(a - 1, 3, 10)}, {"M", matricula(3)}});
    exec(tx, "update FUNCIONARIO set PIS_PASEP = '12056412545', DATANASC = '1980-01-31'");
    exec(tx, "UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('1501402', 'SAO JOAO DO PARA', "
             "'PA') MATCHING (COD_IBGE)");
    exec(tx, "insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
             "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
             "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'PREFEITURA DE SÃO JOÃO', '12345678000195', '1', "
             "'1', '582', '8411600', 'N', '1', 'RUA DAS FLORES', '100', 'CENTRO', '68000000', '1501402', 'PREFEITO', "
             "'2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', '', '', '', '')");
    exec(tx, "update PARAMS_SYSTEM set CD_ORG_TCMPA = 20, COD_MUN = '042', COMP_ABERTA = :C",
         {{"C", ano + QStringLiteral("05")}});
    exec(tx, "insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) values "
             "(10, '1501402', 20101, 'SECRETARIA DE EDUCACAO E CULTURA')");
    exec(tx, "insert into ORGAO_MUN_SAGRESPA (CODIGO, COD_MUNICIPIO, NUMERO_ORGAO, DESCRICAO) values "
             "(20, '1501402', 1234567, 'PREFEITURA MUNICIPAL')");
    exec(tx, "insert into UG_TIPO_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '01', 'PREFEITURA')");
    exec(tx, "insert into UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA, CD_TIPO_UG_SAGRES) values "
             "(1, 'PREFEITURA MUNICIPAL', '01', '1234567', 'PMSJ', 1)");
    exec(tx, "insert into UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA, CD_TIPO_UG_SAGRES) values "
             "(2, 'FUNDO SEM ORGAOS', '02', '7654321', 'FSO', 1)");
    exec(tx, "update ORGAO set CD_UG = 1");
    exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, CD_UG) values (2, 'SECRETARIA DE EDUCACAO', '02', "
             "'02', 1)");
    exec(tx, "insert into ORGAO_SAGRESPA (CODIGO, CD_ORGAO, CD_ORG_MUN_SAGRES) values (1, 1, 10)");
    exec(tx, "insert into ORGAO_SAGRESPA (CODIGO, CD_ORGAO, CD_ORG_MUN_SAGRES) values (2, 2, 10)");
    exec(tx, "insert into CARGO_TIPO_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '20', 'COMISSIONADO')");
    exec(tx, "insert into CARGO_SAGRESPA (CODIGO, CD_CARGO, CD_TP_CARGOSSAGRES, QTDE_VAGAS, NUMERO_ATO, DTA_ATO) "
             "values (1, 12, 1, 5, 'LEI 1', '2010-01-01')");
    exec(tx, "insert into SIT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '01', 'ATIVO')");
    for (int p = 1; p <= 3; ++p)
        exec(tx, "insert into VINC_FUNC_SAGRESPA (CODIGO, MATRICULA, CD_SITFUNCSAGRES, NUMPROCESSTCMPA) values "
                 "(:C, :M, 1, :N)",
             {{"C", p}, {"M", matricula(p)}, {"N", QStringLiteral("%1/5-6").arg(p)}});
    exec(tx, "insert into TP_GRAT_FUNC_SAGRESPA (CODIGO, NUMERO, DESCRICAO) values (1, '07', 'CHEFIA')");
    exec(tx, "insert into PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, REM_BASE) values (1, 1, 'S')");
    exec(tx, "insert into PROVENTOS_SAGRESPA (CODIGO, CD_PROVENTO, REM_BASE, CD_GRATFUNCSAGRESPA) values (2, 3, 'N', 1)");
    exec(tx, "update PROVENTOS set INF_TCM = 'S'");

    pago(tx, ano, 1, 1, 1, "1000.00", "N");
    pago(tx, ano, 1, 1, 1, "200.00", "C");
    pago(tx, ano, 1, 1, 3, "100.00", "N");
    pago(tx, ano, 1, 1, 2, "90.00", "N");
    pago(tx, ano, 2, 1, 2, "50.00", "N");
    pago(tx, ano, 3, 2, 1, "1500.00", "N", "06");
    for (const auto& [codigo, dia, valor] : std::vector<std::tuple<int, int, const char*>>{{1, 10, "100.00"},
                                                                                          {2, 20, "150.00"}})
        exec(tx, "insert into DIARIAS (CODIGO, MATRICULA, INICIO, FIM, DTA_ATO, DTA_PAG, VALOR, ATO, MOTIVO, DESTINO) "
                 "values (:C, :M, :I, :F, :A, :P, :V, 'P1', 'REUNIAO', 'BELEM')",
             {{"C", codigo}, {"M", matricula(1)}, {"I", QDate(a, 5, dia)}, {"F", QDate(a, 5, dia + 1)},
              {"A", QDate(a, 5, 2)}, {"P", QDate(a, 5, dia + 2)}, {"V", QString::fromLatin1(valor)}});
}

} // namespace econtastest
