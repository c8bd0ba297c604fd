#pragma once
// Small entities for the education exports, on the structure of SagresDb.h (organ 1 with
// budget unit 1, sectors 1 and 2 numbered 001, source 1, post 12, bond type 1, events 1 SB,
// 2 PM (debit) and 3 GR, persons by sagrestest::pessoa):
//   siope(): organ 1 an education organ; school 1 "12345678" behind posting 2; source 1 reported
//            as SIOPE "01" and source 3 as "03"; post 12 in category 1; events 4 'DS' and 5 'DT'.
//   anexo(): source 2 FUNDEB; post 12 of type "01" and level 1; bond type 1 of entry "02" and
//            situation "30"; the court types 101, 102 (VANTAGEM), 201 and 203 (DESCONTO) for the
//            events 1, 3, 2 and 6.

#include "SagresDb.h"

namespace educacaotest {

using sagrestest::exec;

inline void evento(db::Transaction& tx, int codigo, const char* cprov, const char* tipo)
{
    exec(tx, "insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
             "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
             "ORDEM) values (:C, :N, :T, 'S', 'M', 'N', 'N', 'N', 'S', 'S', 'S', 'S', :CP, 'S', 'N', 'N', 'S', 'N', 'O', :O)",
         {{"C", codigo}, {"N", QStringLiteral("EVENTO %1").arg(codigo)}, {"T", tipo}, {"CP", cprov},
          {"O", QString::number(codigo).rightJustified(3, u'0')}});
}

struct Pagamento
{
    int pessoa;
    int evento;
    const char* valor;
    const char* mes;
    int fonte = 1;
    int lotacao = 2;
    const char* ano = "2018";
    const char* tipo = "N";
    int cargo = 12;
    int setor = 1;
    const char* matricula = nullptr; // null: the person's own bond
};

// One pay row; events 2 and 5 (and 6) are debits.
inline void paga(db::Transaction& tx, const Pagamento& p)
{
    static const QStringList debitos{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("6")};
    const bool credito = !debitos.contains(QString::number(p.evento));
    const db::Value v(QString::fromLatin1(p.valor));
    exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
             "values (null, current_date, :ANO, :MES, 'maria', :P, :M, :E, (select CPROV from PROVENTOS where CODIGO = :E), "
             ":TP, 'M', 'S', 1, 0, :PRO, :DSP, 'C', :TF, 'N', '1', 1, 1, :S, :L, :F, 0, :CARGO, 1)",
         {{"ANO", p.ano}, {"MES", p.mes}, {"P", p.pessoa},
          {"M", p.matricula ? QString::fromLatin1(p.matricula) : sagrestest::matricula(p.pessoa)}, {"E", p.evento},
          {"TP", credito ? "P" : "D"}, {"PRO", credito ? v : db::Value()}, {"DSP", credito ? db::Value() : v},
          {"TF", p.tipo}, {"S", p.setor}, {"L", p.lotacao}, {"F", p.fonte}, {"CARGO", p.cargo}});
}

// Every payroll type of the competence closed for the whole entity.
inline void fechar(db::Transaction& tx, const char* ano, const char* mes)
{
    exec(tx, "insert into FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) select distinct ANO_REF, MES_REF, "
             "TIPOFOLHA, null, 'FECHADA' from FOLHA where ANO_REF = :A and MES_REF = :M",
         {{"A", ano}, {"M", mes}});
}

inline void siope(db::Transaction& tx)
{
    sagrestest::estrutura(tx);
    exec(tx, "update ORGAO set SIOPE = 'S' where CODIGO = 1");
    exec(tx, "insert into ESCOLAS_SIOPE (ID, CODIGO, DESCRICAO) values (1, '12345678', 'ESCOLA MUNICIPAL A')");
    exec(tx, "insert into LOTACAO (CODIGO, NOME, DISTRITO, INFTCM, CD_ORGAO, ESCOLA_SIOPE_ID) values "
             "(2, 'ESCOLA A', 1, 'S', 1, 1)");
    exec(tx, "update LOTACAO set CD_ORGAO = 1, ESCOLA_SIOPE_ID = 1 where CODIGO = 1");
    exec(tx, "insert into TP_CATEGORIA_PROF_SIOPE (ID, CODIGOTIPOCATEGORIA, DESCRICAOTIPOCATEGORIA, CODIGOCATEGORIA, "
             "DESCRICAOCATEGORIA) values (1, '1', 'PROFISSIONAIS DO MAGISTERIO', '01', 'PROFESSOR')");
    exec(tx, "update CARGOS set CATEGORIA_PROF_SIOPE_ID = 1 where CODIGO = 12");
    exec(tx, "update FONTE set FONTE_SIOPE = '01', INF_SIOPE = 'S' where CODIGO = 1");
    exec(tx, "insert into FONTE (CODIGO, NOME, FONTE_SIOPE, INF_SIOPE) values (3, 'FUNDEB 60', '03', 'S')");
    exec(tx, "update VINCULOS set SITUACAO_SIOPE = '1'");
    evento(tx, 4, "DS", "+");
    evento(tx, 5, "DT", "-");
    sagrestest::pessoa(tx, sagrestest::kAna);
    sagrestest::pessoa(tx, sagrestest::kBruno);
}

inline void anexo(db::Transaction& tx)
{
    sagrestest::estrutura(tx, "RN");
    exec(tx, "update PARAMS_SYSTEM set COD_UG_SIAI = '0123'");
    exec(tx, "insert into FONTE (CODIGO, NOME, FUNDEB) values (2, 'FUNDEB', 'S')");
    exec(tx, "insert into NIVEL_FUNCIONAL (CODIGO, DESCRICAO) values (1, 'NIVEL I')");
    exec(tx, "update CARGOS set TIPO_CARGO_ANEXO_27 = '01', NIVEL_FUNCIONAL = 1 where CODIGO = 12");
    exec(tx, "update VINCULOS set FORMA_INGRESSO_ANEXO_27 = '02', TIPO_SITUACAO_FUNCIONAL_SIAI = '30'");
    evento(tx, 6, "IR", "-");
    for (const auto& [codigo, natureza] : std::vector<std::pair<int, const char*>>{
             {101, "VANTAGEM"}, {102, "VANTAGEM"}, {201, "DESCONTO"}, {203, "DESCONTO"}})
        exec(tx, "insert into TIPO_EVENTO_SIAI_RN (CODIGO, DESCRICAO, NATUREZA) values (:C, 'TIPO', :N)",
             {{"C", codigo}, {"N", natureza}});
    for (const auto& [evento, tipo] : std::vector<std::pair<int, int>>{{1, 101}, {3, 102}, {2, 201}, {6, 203}})
        exec(tx, "insert into EVENTOS_SIAI_RN (CD_PROVENTOS, CD_TP_EVE_SIAI) values (:E, :T)", {{"E", evento}, {"T", tipo}});
}

// A second bond of a person already registered (bond type 1, post 12, sector 1).
inline void outroVinculo(db::Transaction& tx, int pessoa, int codigo, const char* matricula)
{
    exec(tx, "insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
             "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
             "TIPO_CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
             "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) values (:K, :M, :P, 1, 12, 1, "
             "1, 1, 1, 0, 1, 100, 20, '2021-03-01', 'S', 'S', '001', '1234', '98765', '1', 'N', '00', 'N', 'N', 'N', 'N', "
             "'N', 'N', 'N', 'N', 'N')",
         {{"K", codigo}, {"M", matricula}, {"P", pessoa}});
}

} // namespace educacaotest
