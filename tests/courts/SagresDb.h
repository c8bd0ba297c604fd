#pragma once
// A small entity of Piauí for the SAGRES-PI/PE export, competence 2024/05 'N' closed: one
// managing unit ("123456") with an administrative unit ("000777"), two sectors, a source, a
// post with its court code, a bond type with its court lists, three events (base salary,
// previdence discount, a bonus) and two persons with a bond each, both paid:
//   ANA MARIA   0000001, sector 1, bank 001, a dependant
//   BRUNO LIMA  0000002, sector 2, bank 104

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sagrestest {

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

inline void exec(db::Transaction& tx, const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
{
    tx.execute(sql, p);
}

inline void estrutura(db::Transaction& tx, const char* uf = "PI")
{
    exec(tx, "UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2211001', 'TERESINA', 'PI') "
             "MATCHING (COD_IBGE)");
    exec(tx, "update PARAMS_SYSTEM set UF = :UF, ID_UGESTORA_PRINCIPAL = 1, COD_UG_SAGRES = '654321'", {{"UF", uf}});
    exec(tx, "insert into TCE_PI_CODIGO_UGESTORA (ID_CODUGESTORA, NU_UGESTORA, DE_UGESTORA) values (1, '123456', "
             "'PREFEITURA DE TESTE')");
    exec(tx, "insert into TCE_PI_CODIGO_UGESTORAADM (ID_CODUGESTORAADM, ID_CODUGESTORA, NU_CODUGESTORAADM, "
             "DE_CODUGESTORAADM, ATIVO) values (1, 1, '000777', 'ADMINISTRACAO', 'S')");
    exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (1, 'SECRETARIA DE ADMINISTRACAO', '01', '01')");
    exec(tx, "insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) values (1, 'GABINETE', 1, '01', '01')");
    exec(tx, "insert into FONTE (CODIGO, NOME, FONTES_SAGRESPI) values (1, 'TESOURO', '1')");
    for (const auto& [codigo, nome] : std::vector<std::pair<int, const char*>>{{1, "PESSOAL"}, {2, "PROTOCOLO"}})
        exec(tx, "insert into SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, "
                 "ID_CODIGO_UGESTORAADM) values (:C, :N, 1, 1, '001', 1, 0, 1)",
             {{"C", codigo}, {"N", nome}});
    exec(tx, "insert into DISTRITO (CODIGO, NOME) values (1, 'SEDE')");
    exec(tx, "insert into LOTACAO (CODIGO, NOME, DISTRITO) values (1, 'SEDE', 1)");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, ESCOLARIDADE, CARGA_HORARIA, "
             "CD_TCE) values (12, 'AUXILIAR ADMINISTRATIVO', '5- EXECUCAO', 1500, '411010', 'N', '3', '40', '00000321')");
    exec(tx, "insert into TP_ATOPESSOAL (CODIGO, NUMERO, DESCRICAO) values (1, '01', 'NOMEACAO')");
    exec(tx, "insert into TP_ATOPESSOAL (CODIGO, NUMERO, DESCRICAO) values (6, '06', 'EXONERACAO')");
    exec(tx, "insert into TP_ATOPESSOAL (CODIGO, NUMERO, DESCRICAO) values (8, '08', 'CEDIDO')");
    exec(tx, "insert into TP_ATOPESSOAL (CODIGO, NUMERO, DESCRICAO) values (10, '10', 'OUTRO')");
    exec(tx, "insert into TP_VINCULOSSAGRES (CODIGO, NUMERO, DESCRICAO) values (1, '2', 'EFETIVO')");
    exec(tx, "insert into TP_REGIMETRABALHO (CODIGO, NUMERO, DESCRICAO) values (1, '1', 'ESTATUTARIO')");
    exec(tx, "insert into TP_MOTIVOINATIVACAO (CODIGO, NUMERO, DESCRICAO) values (1, '3', 'APOSENTADORIA')");
    exec(tx, "insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
             "VINCULO_DIRF, CD_REGIME_SAGRES_PI, CD_VINCULO_SAGRES_PI) values (1, 'ESTATUTARIO', '1', 'S', '10', 'S', 1, "
             "'N', '2', 1, 1, 1)");
    int ordem = 1;
    for (const auto& [codigo, cprov, tipo, inss, tce] : std::vector<std::tuple<int, const char*, const char*, const char*, const char*>>{
             {1, "SB", "+", "S", "1001"}, {2, "PM", "-", "N", "2001"}, {3, "GR", "+", "S", "1002"}})
        exec(tx, "insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                 "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                 "ORDEM, CD_TCE) values (:C, :N, :T, 'S', 'M', 'N', :I, 'N', 'S', 'S', 'S', 'S', :CP, 'S', 'N', 'N', 'S', "
                 "'N', 'O', :O, :TCE)",
             {{"C", codigo}, {"N", QStringLiteral("EVENTO %1").arg(codigo)}, {"T", tipo}, {"I", inss}, {"CP", cprov},
              {"O", QString::number(ordem++).rightJustified(3, u'0')}, {"TCE", tce}});
}

struct Pessoa
{
    int codigo;
    const char* nome;
    const char* cpf;
    int setor;
    const char* banco;
    int ato = 1;
    const char* ativo = "S";
};

inline QString matricula(int codigo) { return QStringLiteral("%1").arg(codigo, 7, 10, QLatin1Char('0')); }

inline void pessoa(db::Transaction& tx, const Pessoa& p)
{
    exec(tx, "insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, "
             "RG, ORG_EMISSOR, RG_UFORGEMIS, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, "
             "NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE, TELEFONE1) values (:M, :N, '1980-01-31', :CPF, 'RUA A', '10', "
             "'CENTRO', '64000000', '2211001', '07', '12345', 'SSP', 'PI', '2000-01-01', '1234', '1', '1', 'C', 'F', "
             "'1-BRASILEIRO(A)', '2211001', '1 CAPAZ', 'MAE', '8633334444')",
         {{"M", p.codigo}, {"N", QString::fromUtf8(p.nome)}, {"CPF", p.cpf}});
    exec(tx, "insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
             "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
             "TIPO_CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
             "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, TP_ATOPESSOALPI, "
             "SIT_FUNCIONALSAGRES) values (:K, :M, :P, 1, 12, 1, 1, :S, 1, 0, 1, 200, 40, '2020-01-01', :AT, 'S', :B, "
             "'1234', '98765', '1', 'N', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', :ATO, '1')",
         {{"K", p.codigo}, {"M", matricula(p.codigo)}, {"P", p.codigo}, {"S", p.setor}, {"B", p.banco}, {"AT", p.ativo},
          {"ATO", p.ato}});
}

// One pay row of 2024/`mes` of the bond.
inline void linha(db::Transaction& tx, int pessoa, int setor, int evento, const char* valor, const char* tipo = "N",
                  const char* decimo = "N", const char* mes = "05")
{
    const bool credito = evento != 2;
    exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
             "values (null, '2024-05-31', '2024', :MES, 'maria', :P, :M, :E, 'SB', :TP, 'M', 'S', 1, 0, :PRO, :DSP, 'C', "
             ":TF, :TD, '1', 1, 1, :S, 1, 1, 0, 12, 1)",
         {{"P", pessoa}, {"M", matricula(pessoa)}, {"E", evento}, {"TP", credito ? "P" : "D"},
          {"PRO", credito ? db::Value(QString::fromLatin1(valor)) : db::Value()},
          {"DSP", credito ? db::Value() : db::Value(QString::fromLatin1(valor))}, {"S", setor}, {"TF", tipo},
          {"TD", decimo}, {"MES", mes}});
}

inline void fechar(db::Transaction& tx, const char* tipo = "N", const char* mes = "05")
{
    exec(tx, "insert into FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) values ('2024', :MES, :T, null, "
             "'FECHADA')",
         {{"T", tipo}, {"MES", mes}});
}

inline const Pessoa kAna{1, "ANA MARIA", "12345678909", 1, "001"};
inline const Pessoa kBruno{2, "BRUNO LIMA", "98765432100", 2, "104"};

// The entity with both persons paid in 2024/05 'N' and the payroll closed.
inline void entidade(db::Transaction& tx, const char* uf = "PI")
{
    estrutura(tx, uf);
    pessoa(tx, kAna);
    pessoa(tx, kBruno);
    exec(tx, "insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DTA_INCLUSAO) values "
             "(1, 1, 'JOAO FILHO', 'FILHO', '2015-03-04', '03', 'S', '2015-04-01')");
    linha(tx, 1, 1, 1, "1234.50");
    linha(tx, 1, 1, 2, "135.80");
    linha(tx, 1, 1, 3, "100.00");
    linha(tx, 2, 2, 1, "2000.00");
    linha(tx, 2, 2, 2, "220.00");
    fechar(tx);
}

inline QByteArray ler(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

inline QStringList linhas(const QString& path)
{
    const QByteArray b = ler(path);
    QStringList l = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace sagrestest
