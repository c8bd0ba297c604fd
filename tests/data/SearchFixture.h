#pragma once
// A small entity for the search tests: organs, a budget unit, sectors (one
// deactivated, one without organ), postings, sources, departments and
// districts beside their code-0 rows, CBO codes of five and six characters,
// three persons with bonds (one inactive), pay events (one inactive, one
// without flag), the configuration row and the entity. Shared by the data and
// the dialog tests.

#include "TestDatabase.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "data/TDmPesquisa.h"

#include <QStringList>

namespace searchtest {

inline db::ConnectParams connectParams(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

struct NullSink : data::MessageSink
{
    QStringList shown;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { shown << text; }
};

class SearchDb
{
public:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    NullSink sink;
    TDm dm{&sink};
    TDmAux aux{dm};
    TDmPesquisa pesq{dm};

    SearchDb()
    {
        dm.connectMain(connectParams(files.mainPath()));
        for (const char* sql : kRows)
            dm.VADIravid.execute(QString::fromUtf8(sql));
        dm.commitRetaining();
    }

    // Codes of a column of every row of a dataset, in order.
    static QStringList column(ds::Dataset& d, const QString& field)
    {
        QStringList out;
        for (int r = 0; r < d.recordCount(); ++r)
            out << d.valueAt(r, d.fieldByName(field).index()).toString().trimmed();
        return out;
    }

private:
    static inline const char* const kRows[] = {
        "INSERT INTO UNIDADES_GESTORAS (CODIGO, NOME, NUM_UG, COD_CONTABIL, SIGLA) VALUES (1, 'PREFEITURA', '01', '1', 'PM')",
        "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, CD_UG) VALUES (1, 'SECRETARIA DE SAUDE', '01', '01', 1)",
        "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (2, 'SECRETARIA DE EDUCACAO', '02', '02')",
        "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (3, 'GABINETE DO PREFEITO', '03', '03')",
        "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'FUNDO DE SAUDE', 1, '01', '07')",
        "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (2, 'FUNDO SEM ORGAO', NULL, '02', '08')",
        "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, ATIVO) VALUES (1, 'SETOR ALFA', 1, 1, '001', 'S')",
        "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, ATIVO) VALUES (2, 'SETOR BETA', 2, 1, '002', 'N')",
        "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, ATIVO) VALUES (3, 'SETOR GAMA', NULL, '003', 'S')",
        "INSERT INTO FONTE (CODIGO, NOME) VALUES (5, 'TESOURO')",
        "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (3, 'ADMINISTRACAO')",
        "INSERT INTO DISTRITO (CODIGO, NOME) VALUES (4, 'CENTRO')",
        "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (7, 'POSTO CENTRAL', 0, 1)",
        "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (8, 'ESCOLA NORTE', 0, 2)",
        "UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('225125', 'MEDICO CLINICO') MATCHING (ID_CBO)",
        "UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('22512', 'MEDICO DA TABELA ANTIGA') MATCHING (ID_CBO)",
        "UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('223505', 'ENFERMEIRO') MATCHING (ID_CBO)",
        "UPDATE OR INSERT INTO CATEGORIA_TRABALHADOR (CODIGO, DESCRICAO) VALUES (101, 'EMPREGADO GERAL') "
        "MATCHING (CODIGO)",
        "INSERT INTO TCM_CE_TIPO_CARGO (CODIGO, DESCRICAO) VALUES ('02', 'EFETIVO')",
        "UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE') "
        "MATCHING (COD_IBGE)",
        "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'MEDICO', '1', 5000, '225125', 'N')",
        "INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CD_CARGO) VALUES (9, 1234567.80, 'NIVEL A', 1)",
        "INSERT INTO SINDICATO (CODIGO, DESCRICAO, CNPJ, TIPO, CD_PROVENTO) VALUES (4, 'SINDICATO DOS SERVIDORES', '1', 'S', 1)",
        "INSERT INTO SINDICATO (CODIGO, DESCRICAO, CNPJ, TIPO, CD_PROVENTO) VALUES (6, 'SINDICATO DOS MEDICOS', '2', 'S', 1)",
        "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, RG, "
        "ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, "
        "CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (1, 'JOAO DA SILVA', '1980-01-01', '11111111111', 'R', '1', 'B', '1', '1', "
        "'1', '1', 'SSP', '2000-01-01', '1', '1', '1', 'S', 'M', 'B', '1', 'C', 'MAE')",
        "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, RG, "
        "ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, "
        "CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (2, 'MARIA SILVA SANTOS', '1980-01-01', '22222222222', 'R', '1', 'B', '1', "
        "'1', '1', '1', 'SSP', '2000-01-01', '1', '1', '1', 'S', 'F', 'B', '1', 'C', 'MAE')",
        "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, RG, "
        "ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, NACIONALIDADE, "
        "CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (3, 'SILVANO INATIVO', '1980-01-01', '33333333333', 'R', '1', 'B', '1', "
        "'1', '1', '1', 'SSP', '2000-01-01', '1', '1', '1', 'S', 'M', 'B', '1', 'C', 'MAE')",
        "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
        "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
        "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, "
        "DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (1, '0000001', 1, 1, 1, 1, 1, 1, 7, 3, 5, 40, 40, "
        "'2010-01-01', 'S', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')",
        "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
        "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
        "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, "
        "DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (2, '0000002', 2, 1, 1, 2, 1, 1, 7, 3, 5, 40, 40, "
        "'2010-01-01', 'S', 'N', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')",
        "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
        "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
        "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, "
        "DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, DATA_DESLIG) VALUES (3, '0000003', 3, 1, 1, 1, 1, 1, 7, 3, 5, "
        "40, 40, '2010-01-01', 'N', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1', '2020-03-15')",
        "INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
        "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, ATIVO) VALUES "
        "(1, 'SALARIO BASE', 'P', '+', 'S', 'S', 'N', 'S', 'S', 'S', 'S', '01', 'S', 'S', 'S', 'S', 'N', '1', 'S')",
        "INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
        "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, ATIVO) VALUES "
        "(2, 'SALARIO ANTIGO', 'P', '+', 'S', 'S', 'N', 'S', 'S', 'S', 'S', '02', 'S', 'S', 'S', 'S', 'N', '1', 'N')",
        "INSERT INTO PROVENTOS (CODIGO, NOME, TIPO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
        "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, ATIVO) VALUES "
        "(3, 'SALARIO FAMILIA', 'P', '+', 'S', 'S', 'N', 'S', 'S', 'S', 'S', '03', 'S', 'S', 'S', 'S', 'N', '1', NULL)",
    };
};

} // namespace searchtest
