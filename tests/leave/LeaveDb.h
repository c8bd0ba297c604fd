/*
 * Inserts ready-made rows through the caller's open transaction, filling the columns a test does
 * not care about with fixed values. Nothing here commits, so the caller decides whether the rows
 * last. Bonds, vacation records and leaves are tied together by the same matricula text and person
 * number, which the caller must repeat exactly, and row codes are also the caller's to keep
 * distinct. Dates are passed as ISO text and converted by iso, while optional arguments left null
 * are stored as SQL NULL.
 */
#pragma once
// Rows of a small entity for the vacation and leave tests: persons, bonds with
// their admission, vacation records and leaves.

#include "platform/db/Db.h"

#include <QDate>
#include <QString>

namespace leavetest {

// Text that is not a valid ISO date gives an invalid QDate and no error, just as a null pointer
// does.
inline QDate iso(const char* text) { return text ? QDate::fromString(QString::fromLatin1(text), Qt::ISODate) : QDate(); }

// Supplies the code 1 that vinculo writes for CARGO, ORGAO, CD_UNID_ORC and SETOR. It adds no
// VINCULOS row, so a test that needs the bond type must insert it.
inline void estrutura(db::Transaction& tx)
{
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA DE ADMINISTRACAO', '01')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
    tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (1, 'AUXILIAR ADMINISTRATIVO', '5- EXECUCAO', 1500, '411010', 'N')");
}

inline void pessoa(db::Transaction& tx, int matricula, const QString& nome)
{
    // Name and number are the only things that vary: everyone made here has the same CPF, birth
    // date and address, so those cannot tell two persons apart.
    tx.execute("insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
               "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) values (:M, :N, '1980-01-01', "
               "'52998224725', 'Rua A', '1', 'Centro', '60000000', '2304400', '07', '1', 'SSP', '2000-01-01', '1', "
               "'1', '1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'Mae')",
               {{"M", matricula}, {"N", nome}});
}

// A bond of bond type `tipo` (VINCULOS.CODIGO), admitted on `admissao` (ISO).
inline void vinculo(db::Transaction& tx, int codigo, const QString& matricula, int pessoa, const char* admissao,
                    const char* ativo = "S", int tipo = 1, const char* banco = "001")
{
    // LOTACAO, DEPARTAMENTO and FONTE are 0, unlike the other references. No dismissal date is
    // written, even when `ativo` is not "S".
    tx.execute("insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
               "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
               "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
               "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) values (:K, :M, :P, :T, 1, "
               "1, 1, 1, 0, 0, 0, 200, 40, :D, :A, 'S', :B, '00001', '000000000001', 'N', '00', 'N', 'N', 'N', 'N', "
               "'N', 'N', 'N', 'N', 'N')",
               {{"K", codigo}, {"M", matricula}, {"P", pessoa}, {"T", tipo}, {"D", iso(admissao)}, {"A", ativo},
                {"B", banco}});
}

// A vacation record beginning its acquisition period on `inicio` (ISO), its enjoyment
// `diasGozo` days from that day.
inline void ferias(db::Transaction& tx, int codigo, const QString& matricula, int pessoa, const char* inicio,
                   const char* ano = nullptr, const char* mes = nullptr, const char* tipoFolha = nullptr,
                   int diasGozo = 1)
{
    const QDate i = iso(inicio);
    tx.execute("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
               "MES_REF, TIPOFOLHA) values (:K, :P, :M, :I, :F, :I, :G, :ANO, :MES, :TF)",
               {{"K", codigo}, {"P", pessoa}, {"M", matricula}, {"I", i}, {"F", i.addYears(1).addDays(-1)},
                {"G", i.addDays(diasGozo - 1)}, {"ANO", ano ? db::Value(ano) : db::Value()},
                {"MES", mes ? db::Value(mes) : db::Value()}, {"TF", tipoFolha ? db::Value(tipoFolha) : db::Value()}});
}

// A leave; `direito` is AFASTAMENTO.FERIAS ('S' keeps the vacation right).
inline void afastamento(db::Transaction& tx, int codigo, const QString& matricula, int pessoa, const char* inicio,
                        const char* fim, const char* direito, const char* tipo = "05",
                        const char* descricao = "05 - LICENÇA TRATAMENTO DE SAUDE")
{
    // A null `fim` stores a leave still open. The default `descricao` begins with the default
    // `tipo`, so a test passing another code should pass its description too.
    tx.execute("insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
               "DATA_FINAL, FERIAS) values (:K, :P, :M, :C, :T, :I, :F, :S)",
               {{"K", codigo}, {"P", pessoa}, {"M", matricula}, {"C", tipo}, {"T", descricao}, {"I", iso(inicio)},
                {"F", fim ? db::Value(iso(fim)) : db::Value()}, {"S", direito}});
}

} // namespace leavetest
