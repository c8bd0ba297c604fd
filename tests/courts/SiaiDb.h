/*
 * Fills a test database with a payroll small enough to check by hand: a servant, and a pensioner
 * whose pension comes from that servant. The data goes in by layers: estrutura() sets the
 * configuration and code tables, pessoa() adds a person with one bond, linha() adds a pay row for
 * it, and entidade() runs them in that order. Tests that need other data call the same helpers on
 * changed copies of the two constant persons.
 */
#pragma once
// A small entity of Rio Grande do Norte for the SIAI-RN export, competence 2024/05, on the
// structure of SagresDb.h (two sectors, two funding sources, post 12, events 1 to 3):
//   JOÃO SERVIDOR     0000001, bond type 1 (servant codes 10/20/30/70, no pension), sector 1,
//                     rows N (events 1, 2, 3), D (event 1) and A (event 1)
//   JOÃO PENSIONISTA  0000002, bond type 2 (pension "1", instituted by 0000001), active,
//                     sector 2, dismissed 2024-12-31, rows C (source 1), O (source 2) and F
// Court event types: event 1 (credit) and event 2 (debit) both map to 101, event 3 to 102.

#include "SagresDb.h"

namespace siaitest {

using sagrestest::exec;

// One person together with one bond, as plain values for pessoa(). The texts are bare pointers and
// have to outlive the object, as string literals do. A copy can be changed field by field, which
// is how the tests make faulty or like-named persons.
struct PessoaSiai
{
    int codigo;
    const char* nome;
    const char* cpf;
    const char* nascimento;
    const char* grau;
    const char* pai; // null: none
    const char* mae;
    const char* estadoCivil;
    const char* rg;
    const char* tituloEleitor;
    const char* pis; // null: none
    const char* tipoPis;
    int vinculo;
    int setor;
    const char* banco;
    const char* admissao;
    int horas;
    const char* desligamento; // null: none
    const char* instituidor;  // null: none
    const char* inclusao;     // null: none
    // Last and with a default, so the two constants below can leave it out of their positional
    // initialisers; a field added before it would shift the values that follow.
    const char* ativo = "S";
};

// Keeps no value and an empty one apart: a null pointer becomes SQL NULL, while "" stays an empty
// text.
inline db::Value talvez(const char* v) { return v ? db::Value(QString::fromUtf8(v)) : db::Value(); }

// codigo is the person's key, the bond's key and the source of the registration at once, so one
// code stands for one person with one bond. The person goes in before the bond that refers to it.
inline void pessoa(db::Transaction& tx, const PessoaSiai& p)
{
    exec(tx, "insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, "
             "RG, ORG_EMISSOR, RG_UFORGEMIS, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, "
             "NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, PAI, MAE, PIS_PASEP, TIPO_PIS_PASEP) values (:M, :N, :NASC, :CPF, "
             "'RUA A', '10', 'CENTRO', '59000000', '2211001', :G, :RG, 'SSP', 'RN', '2000-01-01', :TE, '1', '1', :EC, 'M', "
             "'1-BRASILEIRO(A)', '2211001', '1 CAPAZ', :PAI, :MAE, :PIS, :TPIS)",
         {{"M", p.codigo}, {"N", QString::fromUtf8(p.nome)}, {"NASC", p.nascimento}, {"CPF", p.cpf}, {"G", p.grau},
          {"RG", p.rg}, {"TE", p.tituloEleitor}, {"EC", p.estadoCivil}, {"PAI", talvez(p.pai)},
          {"MAE", QString::fromUtf8(p.mae)}, {"PIS", talvez(p.pis)}, {"TPIS", p.tipoPis}});
    // The registration is a number in FUNCIONARIO but a text here: code 1 becomes "0000001".
    // instituidor names the other bond in this form, and the tests select bonds and pay rows by
    // it.
    exec(tx, "insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
             "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, DATA_DESLIG, ATIVO, PROCESSA, BANCO, AGENCIA, "
             "CONTA, TIPO_CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
             "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, DEDICACAO_EXCLUSIVA_SIAI, "
             "INSTITUIDOR_PENSAO_SIAI, DTA_INCLUSAO_SIAI) values (:K, :M, :P, :V, 12, 1, 1, :S, 1, 0, 1, 200, :H, :ADM, "
             ":DES, :AT, 'S', :B, '1234', '98765', '1', 'N', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', :INST, "
             ":INC)",
         {{"K", p.codigo}, {"M", sagrestest::matricula(p.codigo)}, {"P", p.codigo}, {"V", p.vinculo}, {"S", p.setor},
          {"H", p.horas}, {"ADM", p.admissao}, {"DES", talvez(p.desligamento)}, {"AT", p.ativo}, {"B", p.banco},
          {"INST", talvez(p.instituidor)}, {"INC", talvez(p.inclusao)}});
}

// One pay row of 2024/05 of the bond.
inline void linha(db::Transaction& tx, int pessoa, int evento, const char* valor, const char* tipo, int vinculo,
                  int fonte = 1)
{
    // Event 2 is the debit. The amount goes to one of two columns and the other stays NULL: event
    // 2 with "135.80" gives TIPOPROV D, VL_TOTAL_PRO null and VL_TOTAL_DSP 135.80.
    const bool credito = evento != 2;
    // CD_SETOR is 1 whatever the bond's own sector. The pensioner's bond is in sector 2, so taking
    // the sector from the pay row would show as a wrong lotacao in the staff file.
    exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
             "values (null, '2024-05-31', '2024', '05', 'maria', :P, :M, :E, 'SB', :TP, 'M', 'S', 1, 0, :PRO, :DSP, 'C', "
             ":TF, 'N', '1', 1, 1, 1, 1, :F, 0, 12, :V)",
         {{"P", pessoa}, {"M", sagrestest::matricula(pessoa)}, {"E", evento}, {"TP", credito ? "P" : "D"},
          {"PRO", credito ? db::Value(QString::fromLatin1(valor)) : db::Value()},
          {"DSP", credito ? db::Value() : db::Value(QString::fromLatin1(valor))}, {"TF", tipo}, {"F", fonte},
          {"V", vinculo}});
}

inline const PessoaSiai kServidor{1, "JOÃO SERVIDOR", "12345678909", "1980-01-31", "07", nullptr, "MARIA DA CONCEIÇÃO",
                                  "C", "12.345.678-9", "123456789", "12345678900", "2", 1, 1, "001", "2020-01-01", 40,
                                  nullptr, nullptr, nullptr};
// The empty voter title and the null PIS leave their elements out of the staff file; schooling
// "00" is a value that the servant and pensioner lists write differently.
inline const PessoaSiai kPensionista{2, "JOÃO PENSIONISTA", "98765432100", "1950-03-04", "00", "JOSÉ", "ANA", "V",
                                     "1234", "", nullptr, "3", 2, 2, "104", "2023-02-01", 30, "2024-12-31",
                                     "0000001", "2023-02-01"};

// The configuration, the bond types' and events' court codes, without persons.
inline void estrutura(db::Transaction& tx)
{
    // Has to run first: the updates below change rows that must already exist, and would have no
    // effect on empty tables.
    sagrestest::estrutura(tx, "RN");
    exec(tx, "update PARAMS_SYSTEM set COD_UG_SIAI = '0123', SEQ_SIAI = 12345, NOME_RESP_GERAL = 'GERAL', "
             "CPF_RESP_GERAL = '12345678909', EMAIL_RESP_GERAL = 'G@X.BR', TELEFONE_RESP_GERAL = '84-3333-4444', "
             "NOME_RESP_ENVIO = 'ENVIO', CPF_RESP_ENVIO = '98765432100', EMAIL_RESP_ENVIO = 'E@X.BR', "
             "TELEFONE_RESP_ENVIO = '84-5555-6666'");
    exec(tx, "insert into FONTE (CODIGO, NOME) values (2, 'FUNDEB')");
    // The code '10 ' carries a trailing blank that must be gone in the file, where regimeJuridico
    // is 10.
    exec(tx, "update VINCULOS set TIPO_FORMA_INGRESSO_SIAI = '20', TIPO_SITUACAO_FUNCIONAL_SIAI = '30', "
             "TIPO_PENSAO_SIAI = '0', TIPO_VINCULO_SIAI = '70', TIPO_REGIME_JURIDICO_SIAI = '10 ' where CODIGO = 1");
    exec(tx, "insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
             "VINCULO_DIRF, TIPO_FORMA_INGRESSO_SIAI, TIPO_SITUACAO_FUNCIONAL_SIAI, TIPO_PENSAO_SIAI, TIPO_VINCULO_SIAI, "
             "TIPO_REGIME_JURIDICO_SIAI) values (2, 'PENSIONISTA', '1', 'S', '10', 'S', 1, 'N', '2', 1, '21', '32', '1', "
             "'71', '11 ')");
    exec(tx, "insert into TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) values (101, 'VENCIMENTO', 'C')");
    exec(tx, "insert into TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) values (102, 'GRATIFICACAO', 'C')");
    exec(tx, "insert into EVENTOS_SIAI_RN (CD_PROVENTOS, CD_TP_EVE_SIAI) values (1, 101)");
    exec(tx, "insert into EVENTOS_SIAI_RN (CD_PROVENTOS, CD_TP_EVE_SIAI) values (2, 101)");
    exec(tx, "insert into EVENTOS_SIAI_RN (CD_PROVENTOS, CD_TP_EVE_SIAI) values (3, 102)");
}

// The entity with both bonds paid in 2024/05.
inline void entidade(db::Transaction& tx)
{
    estrutura(tx);
    pessoa(tx, kServidor);
    pessoa(tx, kPensionista);
    linha(tx, 1, 1, "1500.00", "N", 1);
    linha(tx, 1, 2, "135.80", "N", 1);
    linha(tx, 1, 3, "100.00", "N", 1);
    linha(tx, 1, 1, "750.00", "D", 1);
    linha(tx, 1, 1, "300.00", "A", 1);
    // This row and the next are the same event in one payroll, so they add up to a single item of
    // 1000.00.
    linha(tx, 2, 1, "800.00", "C", 2, 1);
    linha(tx, 2, 1, "200.00", "O", 2, 2);
    linha(tx, 2, 1, "50.00", "F", 2, 2);
}

} // namespace siaitest
