#pragma once
// A small payroll for the listing and filter tests, March 2026, payroll 'N':
//
//   organ 1 (numbered 01, responsible JOSE DA SILVA): sector 1 PESSOAL and sector 12 COMPRAS;
//   organ 2 (numbered 02, responsible "INDEFINIDO"): sector 3 POSTO DE SAUDE;
//   bond types 3 ESTATUTARIO (own scheme) and 23 CELETISTA (general scheme, FGTS 8 %);
//   the rates of March: FAP 1.05, own scheme 11 %, reserve fund 2 %.
//
//   0000001 ANA    organ 1 sector 1  type 23, higher level, paid in bank 001, benefit 1,
//                  admitted 2020-01-10, appointed by ordinance 123/2020; salary, service
//                  years, overtime, INSS, IR, loan 12
//   0000002 BRUNO  organ 1 sector 12 type 3, paid by payslip, bank 104; debits only
//   0000003 CARLA  organ 1 sector 1  type 3, paid in bank 001, admitted 2022-03-15, vacation from 2026-03-05,
//                  an appointment act of a kind without a name
//   0000004 DAVI   organ 2 sector 3  type 23, paid by payslip, bank 237; an overtime line of zero;
//                  two leaves in March (CODIGO 2 medical, CODIGO 3 with no note)
//   0000005 ELZA   organ 1 sector 1  type 23, dismissed 2026-03-15 (reason 11), no pay lines
//   0000006 FABIO  organ 1 sector 1  type 23, on maternity leave (04) from February to April
//
// ANA also has a line of February and one of a supplementary payroll of March.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QString>

#include <tuple>

namespace listagem_fixture {

inline sys::Currency M(const char* t) { return *sys::Currency::parse(QString::fromLatin1(t)); }

struct Evento
{
    int codigo;
    const char* cprov;
    const char* tipo;      // '+' credit, '-' debit
    const char* operacao;
    const char* liquido;   // ACUM_LIQUIDO
    bool inss, ir, pm;     // the payroll's flags
    const char* nome;
};
inline const Evento kEventos[] = {
    {1, "SB", "+", "M", "S", true, true, true, "SALARIO BASE"},
    {2, "AE", "+", "P", "S", true, true, true, "ANUENIO"},
    {3, "HE", "+", "M", "S", true, true, false, "HORA EXTRA"},
    {6, "IN", "-", "P", "S", false, false, false, "INSS"},
    {7, "IR", "-", "P", "S", false, false, false, "IRRF"},
    {9, "EC", "-", "M", "S", false, false, false, "EMPRESTIMO"},
    {17, "PD", "-", "M", "N", false, false, false, "DESCONTO FORA DO LIQUIDO"},
};

inline void estrutura(db::Transaction& tx)
{
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, RESPONSAVEL, CARGO_RESP) "
               "values (1, 'SECRETARIA DE ADMINISTRACAO', '01', '01', 'JOSE DA SILVA', 'SECRETARIO')");
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, RESPONSAVEL, CARGO_RESP) "
               "values (2, 'SECRETARIA DE SAUDE', '02', '02', 'INDEFINIDO', 'NENHUM')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) values (1, 'GABINETE', 1, '01', '01')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) values (2, 'FUNDO', 2, '02', '02')");
    for (const auto& [codigo, nome, uo, num] : {std::tuple{1, "PESSOAL", 1, "001"}, std::tuple{12, "COMPRAS", 1, "012"},
                                                std::tuple{3, "POSTO DE SAUDE", 2, "003"}})
        tx.execute("insert into SETOR (CODIGO, NOME, REF, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO) "
                   "values (:C, :N, :R, (select CD_ORGAO from UNID_ORC where CODIGO = :U), :U, :NUM, 0, 0)",
                   {{"C", codigo}, {"N", nome}, {"R", QStringLiteral("REF %1").arg(nome)}, {"U", uo}, {"NUM", num}});
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (1, 'AUXILIAR ADMINISTRATIVO', '5- EXECUCAO', 1500, '411010', 'N')");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (2, 'ASSESSOR ESPECIAL', '1- DIRECAO', 3000, '111415', 'N')");
    tx.execute("insert into NIVEL_SALARIO (CODIGO, SALARIO, REF, CD_CARGO) values (1, 1500, 'NS-01', 1)");
    for (const auto& [codigo, nome, regime, fgts] :
         {std::tuple{3, "ESTATUTARIO", "2", "N"}, std::tuple{23, "CELETISTA", "1", "S"}})
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS) values (:C, :N, '1', 'S', '10', 'S', 1, 'N', :R, 1, "
                   ":F, 8)",
                   {{"C", codigo}, {"N", nome}, {"R", regime}, {"F", fgts}});
    int ordem = 0;
    for (const Evento& e : kEventos) {
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM, AC_PMSS) values (:C, :N, :T, 'S', :OP, :IR, :IN, 'N', :L, 'S', 'S', "
                   "'S', :CP, 'S', 'N', 'N', 'S', 'N', 'O', :O, :PM)",
                   {{"C", e.codigo}, {"N", e.nome}, {"T", e.tipo}, {"OP", e.operacao}, {"L", e.liquido},
                    {"CP", e.cprov}, {"O", QString::number(++ordem).rightJustified(3, u'0')},
                    {"IR", e.ir ? "S" : "N"}, {"IN", e.inss ? "S" : "N"}, {"PM", e.pm ? "S" : "N"}});
        tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                   "INSS, IR, AC_PMSS) values (:K, '2026', '03', 'N', :C, :L, :I, :R, :P)",
                   {{"K", e.codigo}, {"C", e.codigo}, {"L", e.liquido}, {"I", e.inss ? "S" : "N"},
                    {"R", e.ir ? "S" : "N"}, {"P", e.pm ? "S" : "N"}});
    }
}

inline void pessoa(db::Transaction& tx, int matricula, const QString& nome)
{
    tx.execute("insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
               "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE, PIS_PASEP) values (:M, :N, "
               "'1980-01-01', :CPF, 'Rua A', '1', 'Centro', '60000000', '2304400', '07', '1', 'SSP', '2000-01-01', '1', "
               "'1', '1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'Mae', :PIS)",
               {{"M", matricula}, {"N", nome}, {"CPF", QStringLiteral("0000000000%1").arg(matricula)},
                {"PIS", QStringLiteral("1200000000%1").arg(matricula)}});
}

struct Vinculo
{
    const char* matricula;
    int pessoa;
    int tipo;
    int orgao;
    int setor;
    const char* admissao;
    const char* nivel;       // VF.NIVEL
    const char* contraCheque; // 'S' paid by payslip
    const char* banco;
    const char* ativo = "S";
};

inline void vinculo(db::Transaction& tx, const Vinculo& v)
{
    tx.execute("insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, FUNCAO, CD_NIVSAL, "
               "ORGAO, CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, CH_ADIC, DAT_ADMISS, "
               "ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
               "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) "
               "values (:K, :M, :P, :T, 1, 2, 1, :O, :O, :S, 0, 0, 0, 200, 40, 20, :D, :A, 'S', :B, '00001', "
               "'000000000001', :CC, '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', :NV)",
               {{"K", v.pessoa}, {"M", v.matricula}, {"P", v.pessoa}, {"T", v.tipo}, {"O", v.orgao}, {"S", v.setor},
                {"D", QDate::fromString(QString::fromLatin1(v.admissao), Qt::ISODate)}, {"A", v.ativo},
                {"B", v.banco}, {"CC", v.contraCheque}, {"NV", v.nivel}});
}

inline void linha(db::Transaction& tx, const char* matricula, int evento, const char* q, const char* b,
                  const char* valor, const char* ref = nullptr, const char* mes = "03", const char* tipoFolha = "N")
{
    const Evento* e = nullptr;
    for (const Evento& x : kEventos)
        if (x.codigo == evento)
            e = &x;
    const bool credito = QString::fromLatin1(e->tipo) == u"+";
    tx.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
               "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
               "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
               "VINCULO, REF) select null, current_date, '2026', :MS, 'maria', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, "
               ":TP, :OP, 'S', :Q, :B, :PRO, :DSP, 'C', :TF, 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, 0, 0, 0, "
               "VF.CARGO, VF.VINCULO, :R from VINCULOS_FUNCIONARIO VF where VF.MATRICULA = :M",
               {{"MS", mes}, {"M", matricula}, {"E", evento}, {"CP", e->cprov}, {"TP", credito ? "P" : "D"},
                {"OP", e->operacao}, {"Q", M(q)}, {"B", M(b)},
                {"PRO", credito ? db::Value(M(valor)) : db::Value(M("0"))},
                {"DSP", credito ? db::Value() : db::Value(M(valor))}, {"TF", tipoFolha},
                {"R", ref ? db::Value(ref) : db::Value()}});
}

// The whole fixture; the caller commits.
inline void inserir(db::Transaction& tx)
{
    estrutura(tx);
    const char* nomes[] = {"ANA", "BRUNO", "CARLA", "DAVI", "ELZA", "FABIO"};
    for (int i = 0; i < 6; ++i)
        pessoa(tx, i + 1, QString::fromLatin1(nomes[i]));
    vinculo(tx, {"0000001", 1, 23, 1, 1, "2020-01-10", "S", "N", "001"});
    vinculo(tx, {"0000002", 2, 3, 1, 12, "2021-06-01", "N", "S", "104"});
    vinculo(tx, {"0000003", 3, 3, 1, 1, "2022-03-15", "N", "N", "001"});
    vinculo(tx, {"0000004", 4, 23, 2, 3, "2019-05-20", "S", "S", "237"});
    vinculo(tx, {"0000005", 5, 23, 1, 1, "2017-08-01", "N", "N", "001", "N"});
    vinculo(tx, {"0000006", 6, 23, 1, 1, "2018-02-01", "N", "N", "001"});
    tx.execute("update VINCULOS_FUNCIONARIO set DATA_DESLIG = '2026-03-15', COD_DESLIG = '11' where MATRICULA = '0000005'");

    linha(tx, "0000001", 1, "30", "1500", "1500");
    linha(tx, "0000001", 2, "2", "5", "150");
    linha(tx, "0000001", 3, "10", "0", "200");
    linha(tx, "0000001", 6, "1", "11", "203.50");
    linha(tx, "0000001", 7, "1", "7.5", "50");
    linha(tx, "0000001", 9, "3", "150", "150", "12");
    linha(tx, "0000001", 17, "1", "0", "40");
    linha(tx, "0000001", 1, "30", "1500", "1500", nullptr, "02");
    linha(tx, "0000001", 3, "2", "0", "40", nullptr, "03", "C");
    linha(tx, "0000002", 6, "1", "11", "110");
    linha(tx, "0000002", 7, "1", "7.5", "20");
    linha(tx, "0000003", 1, "30", "1000", "1000");
    linha(tx, "0000003", 6, "1", "11", "110");
    linha(tx, "0000004", 1, "30", "2000", "2000");
    linha(tx, "0000004", 3, "5", "0", "0");
    linha(tx, "0000004", 6, "1", "11", "220");
    linha(tx, "0000006", 1, "30", "1200", "1200");
    linha(tx, "0000006", 6, "1", "11", "132");

    // The competence's employer rates: FAP 1.05, own scheme 11 % with a 2 % reserve fund.
    tx.execute("insert into FAP_COMPETENCIA (ANO, MES, FAP, PERC_PMSS, PM_FUND_RESERVA) "
               "values ('2026', '03', 1.05, 11, 2)");
    tx.execute("insert into BENEFICIO_RPPS (CODIGO, MATRICULA, TPBENEFICIO) values (1, '0000001', ' 1')");
    tx.execute("insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL, "
               "ANO_INI, MES_INI, ANO_FIM, MES_FIM) values (1, 6, '0000006', '04', '04 - LICENÇA MATERNIDADE', "
               "'2026-02-01', '2026-04-30', '2026', '02', '2026', '04')");
    // Two leaves of DAVI cover March: the one of lowest CODIGO (medical, 08) gives the note, not 13 (none).
    tx.execute("insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL, "
               "ANO_INI, MES_INI, ANO_FIM, MES_FIM) values (3, 4, '0000004', '13', '13 - OUTROS', '2026-03-01', "
               "'2026-03-31', '2026', '03', '2026', '03')");
    tx.execute("insert into AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL, "
               "ANO_INI, MES_INI, ANO_FIM, MES_FIM) values (2, 4, '0000004', '08', '08 - LICENÇA MÉDICA', '2026-03-10', "
               "'2026-03-20', '2026', '03', '2026', '03')");
    tx.execute("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM) "
               "values (1, 3, '0000003', '2025-03-15', '2026-03-14', '2026-03-05', '2026-04-03')");
    for (const auto& [matricula, pessoa, numero, data, tipo] :
         {std::tuple{"0000001", 1, "123/2020", "2020-01-05", "P"}, std::tuple{"0000003", 3, "77", "2022-03-01", "X"}})
        tx.execute("insert into FUNCIONARIO_TCMCE (MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
                   "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, "
                   "DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO) values (:M, :P, :D, '01', '1', '1', '1', '1', '1', :N, "
                   ":D, :T, '1', :D, :D, '1')",
                   {{"M", matricula}, {"P", pessoa}, {"N", numero},
                    {"D", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)}, {"T", tipo}});
}

} // namespace listagem_fixture
