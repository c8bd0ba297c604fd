#pragma once
// A payroll of three bonds in three organs for the payslip export: ANA MARIA (organ 1,
// general scheme, one dependant), BRUNO (organ 2, own scheme, a vacation third and a
// negative credit), CARLA (organ 12, a registration of three characters); a row that
// counts for no net pay and one that moves no money; an entity that pays FGTS.

#include "../leave/LeaveDb.h"
#include "TabelasOficiaisTeste.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

namespace exportatest {

inline sys::Currency M(const char* t) { return *sys::Currency::parse(QString::fromLatin1(t)); }

// Event code, category, sign; the net-pay flag; INSS, IR and own-scheme flags of the payroll's version.
struct Ev
{
    int codigo;
    const char* cprov;
    const char* tipo;
    bool liquido, inss, ir, pm;
};
inline const Ev kEventos[] = {
    {1, "SB", "+", true, true, true, true},     {2, "AE", "+", true, true, true, false},
    {6, "IN", "-", true, false, true, false},   {7, "IR", "-", true, false, false, false},
    {8, "AE", "+", false, true, true, false},   {9, "UT", "+", true, false, false, false},
    {12, "GR", "+", true, false, false, false},
    // A rescission's thirteenth and its INSS.
    {16, "DP", "+", true, true, true, false},   {18, "ID", "-", true, false, false, false},
};

// A pay row of March 2026 (or of the payroll type, thirteenth kind and month given).
inline void linha(db::Transaction& tx, const char* matricula, int pessoa, int orgao, int evento, const char* q,
                  const char* b, const char* pro, const char* dsp, const char* ref = nullptr, const char* tipo = "N",
                  const char* decimo = "N", const char* mes = "03")
{
    const Ev* e = nullptr;
    for (const Ev& x : kEventos)
        if (x.codigo == evento)
            e = &x;
    tx.execute("insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
               "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, "
               "ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, "
               "CD_DEPTO, CD_CARGO, VINCULO, REF) values (null, current_date, '2026', :MES, 'maria', :P, :M, :E, "
               ":CP, :TP, 'M', 'S', :Q, :B, :PRO, :DSP, 'C', :T, :D, '1', :O, 1, 1, 0, 0, 0, 1, "
               "(select VINCULO from VINCULOS_FUNCIONARIO where MATRICULA = :M), :R)",
               {{"P", pessoa}, {"M", QString::fromLatin1(matricula)}, {"E", evento}, {"CP", e->cprov},
                {"TP", QString::fromLatin1(e->tipo) == u"+" ? "P" : "D"}, {"Q", M(q)}, {"B", M(b)},
                {"PRO", pro ? db::Value(M(pro)) : db::Value()}, {"DSP", dsp ? db::Value(M(dsp)) : db::Value()},
                {"T", tipo}, {"D", decimo}, {"O", orgao}, {"R", ref ? db::Value(ref) : db::Value()}, {"MES", mes}});
}

inline void popular(db::Transaction& tx)
{
    testsupport::apagarTabelasOficiais(tx);   // the fixture's tables alone
    leavetest::estrutura(tx);
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (2, 'SECRETARIA DE SAÚDE', '02')");
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (12, 'FUNDO DE EDUCAÇÃO', '12')");
    tx.execute("update or insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('2304400', 'FORTALEZA', 'CE') "
               "matching (COD_IBGE)");
    tx.execute("insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, "
               "PORTE, ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, "
               "DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, "
               "NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF, FGTS) values (1, "
               "'CÂMARA MUNICIPAL DE SÃO JOSÉ DO NORTE', '12345678000190', '1', '1244', '582', '8411600', '1', '2', "
               "'RUA DAS FLORES', '10', 'CENTRO', '60000000', '2304400', 'PREFEITO', '2402', 2, 1, 20, 'S', 30, "
               "'0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', 8)");
    for (int tipo : {1, 2})
        tx.execute("insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "REG_PREV, VINCULO_DIRF, CALC_FGTS, ALIQ_FGTS) values (:C, :N, '1', 'S', '10', 'S', 1, 'N', :R, "
                   "1, 'N', 0)",
                   {{"C", tipo}, {"N", tipo == 1 ? QStringLiteral("CELETISTA") : QStringLiteral("ESTATUTÁRIO")},
                    {"R", tipo == 1 ? "1" : "2"}});
    for (const Ev& e : kEventos) {
        tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
                   "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, ORDEM) values (:C, :N, :T, 'S', 'M', 'N', 'N', 'N', :L, 'S', 'S', 'S', "
                   ":CP, 'S', 'N', 'N', 'S', 'N', 'O', :O)",
                   {{"C", e.codigo}, {"N", QStringLiteral("EVENTO Ç %1 %2").arg(e.codigo).arg(e.cprov)},
                    {"T", e.tipo}, {"L", e.liquido ? "S" : "N"}, {"CP", e.cprov},
                    {"O", QString::number(e.codigo).rightJustified(3, u'0')}});
        tx.execute("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, ACUM_LIQUIDO, "
                   "INSS, IR, AC_PMSS) values (:K, '2026', '03', 'N', :C, 'S', :I, :R, :P)",
                   {{"K", e.codigo}, {"C", e.codigo}, {"I", e.inss ? "S" : "N"}, {"R", e.ir ? "S" : "N"},
                    {"P", e.pm ? "S" : "N"}});
    }
    leavetest::pessoa(tx, 1, QStringLiteral("ANA MARIA"));
    leavetest::pessoa(tx, 2, QStringLiteral("BRUNO"));
    leavetest::pessoa(tx, 3, QStringLiteral("CARLA"));
    tx.execute("update FUNCIONARIO set PIS_PASEP = '12345678901', RG = '2001' where MATRICULA = 1");
    leavetest::vinculo(tx, 1, "0000001", 1, "2020-01-02", "S", 1);
    leavetest::vinculo(tx, 2, "0000002", 2, "2021-02-01", "S", 2);
    leavetest::vinculo(tx, 3, "123", 3, "2022-03-01", "S", 1, "1");
    tx.execute("insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
               "values (1, 1, 'FILHO', 'FILHO', '2020-06-01', '01', 'S', 'S')");
    tx.execute("insert into PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) values (1, '01', '2020', 189.59, 0)");
    leavetest::ferias(tx, 1, "0000002", 2, "2025-01-10", "2026", "03", "N");

    linha(tx, "0000001", 1, 1, 1, "30", "3000", "3000", nullptr);
    linha(tx, "0000001", 1, 1, 2, "2", "5", "150", nullptr);
    linha(tx, "0000001", 1, 1, 8, "1", "1", "999", nullptr); // counts for no net pay: not exported
    linha(tx, "0000001", 1, 1, 6, "1", "11", nullptr, "346.50");
    linha(tx, "0000001", 1, 1, 7, "1", "27.5", nullptr, "21.37");
    linha(tx, "0000002", 2, 2, 1, "30", "2000", "2000", nullptr);
    linha(tx, "0000002", 2, 2, 9, "1", "0", "500", nullptr);
    linha(tx, "0000002", 2, 2, 12, "1", "0", "-12.34", nullptr); // a reversal: negative credit
    linha(tx, "123", 3, 12, 1, "30", "1000", "1000", nullptr);
    linha(tx, "123", 3, 12, 2, "1", "1", "0", nullptr);           // moves no money: not exported
    linha(tx, "123", 3, 12, 6, "1", "11", nullptr, "110", "11%A");
}

} // namespace exportatest
