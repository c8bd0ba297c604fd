/*
 * Fills the registers and then the bonds of an entity by arithmetic on the bond number, reading
 * neither a clock nor a random source. gerar first empties the tax and minimum-wage tables, then
 * writes the registers, because the bond rows name their codes. For each bond it asks Perfil for
 * the traits, gathers the granted items in a list and writes each item as a grant and, if wanted,
 * as a row of the month. Prepared statements live through the whole loop and keep what was bound
 * before it. The codes computed in the loop must stay within those that inserirCadastros wrote,
 * which is why both use the same constants.
 */
#include "EntidadeSintetica.h"

#include "data/AgenciaConta.h"

#include "platform/system/Currency.h"

#include <QDate>

namespace entidade {

namespace {

// The incidence flags of an event, as a real entity sets them: each base
// takes only the events that belong in it, so that no event's base holds the
// event itself or an event whose own base holds it (the service bonus and
// overtime do not feed each other; the family allowance enters net pay only).
struct Incidencias
{
    // The constants below fill these members by position, so their order is part of the meaning:
    // the one N of kGratificacao is the eighth letter, anuenio. A member added in the middle would
    // shift every later flag and still compile.
    const char* ir;        // IR: the income-tax base (debits are deducted from it)
    const char* inss;      // INSS
    const char* horaExtra; // H_EXTRA: the overtime base
    const char* familia;   // ACUM_FAMILIA: the family-allowance base
    const char* terco;     // ACUM_3FERIAS: the base of the vacation one third
    const char* decimo;    // ACUM_13SALARIO
    const char* ferias;    // AC_FERIAS: the vacation base
    const char* anuenio;   // AC_ANUENIO: the base of the yearly service bonus
    const char* faltas;    // FALTAS: the base absences are deducted from
    const char* pmss;      // AC_PMSS: the own pension scheme's base
};

// Remuneration: every base.
constexpr Incidencias kRemuneracao{"S", "S", "S", "S", "S", "S", "S", "S", "S", "S"};
// A gratification: every base but the service bonus's, which is of the salary.
constexpr Incidencias kGratificacao{"S", "S", "S", "S", "S", "S", "S", "N", "S", "S"};
// The service bonus: neither its own base nor the overtime's (the older engine
// computes overtime before the service bonuses, so an overtime of the bonus
// would follow a change of it one calculation late).
constexpr Incidencias kAnuenio{"S", "S", "N", "S", "S", "S", "S", "N", "S", "S"};
// Overtime: the taxes and the family allowance, none of the bases of other items.
constexpr Incidencias kHoraExtra{"S", "S", "N", "S", "N", "N", "N", "N", "N", "N"};
// Vacation pay: the taxes, the family allowance and its own one third.
constexpr Incidencias kFerias{"S", "S", "N", "S", "S", "N", "N", "N", "N", "N"};
// The one third and the thirteenth: the taxes (and the third the family allowance).
constexpr Incidencias kTerco{"S", "S", "N", "S", "N", "N", "N", "N", "N", "N"};
constexpr Incidencias kDecimo{"S", "S", "N", "N", "N", "N", "N", "N", "N", "N"};
// INSS and the own pension contribution are deducted from the income-tax base.
constexpr Incidencias kDeduzIrrf{"S", "N", "N", "N", "N", "N", "N", "N", "N", "N"};
// Net pay alone: deductions, the income tax, the family allowance, the advances.
constexpr Incidencias kSoLiquido{"N", "N", "N", "N", "N", "N", "N", "N", "N", "N"};

// Here fixo comes before operacao, while Item in gerar has them the other way round; both are
// char, so a swap compiles. The sign in tipo is '+' or '-', where the month's rows use 'P' and
// 'D'.
struct EventoDef { int codigo; const char* nome; const char* cprov; char tipo; char fixo; char operacao;
                   Incidencias inc; };

// gerar grants only codes 1 to 6; the others are just registered. It repeats cprov, operacao and
// fixo of those six in its own items, so a change to one of them here has to be made there too.
const EventoDef kEventos[] = {
    {evSalarioBase, "SALARIO BASE", "SB", '+', 'S', 'M', kRemuneracao},
    {evGratificacao, "GRATIFICACAO", "PD", '+', 'S', 'M', kGratificacao},
    {evParcela, "RESSARCIMENTO PARCELADO", "PD", '-', 'N', 'M', kSoLiquido},
    {evConsignado, "EMPRESTIMO CONSIGNADO", "EC", '-', 'N', 'M', kSoLiquido},
    {evAnuenio, "ANUENIO", "AE", '+', 'S', 'P', kAnuenio},
    {evHoraExtra, "HORA EXTRA 50%", "HE", '+', 'N', 'M', kHoraExtra},
    {evInss, "INSS", "IN", '-', 'N', 'P', kDeduzIrrf},
    {evIrrf, "IRRF", "IR", '-', 'N', 'P', kSoLiquido},
    {evPrevidencia, "PREVIDENCIA MUNICIPAL", "PM", '-', 'N', 'P', kDeduzIrrf},
    {evSalarioFamilia, "SALARIO FAMILIA", "SF", '+', 'N', 'M', kSoLiquido},
    {evDescFerias, "DESC. ADIANTAMENTO DE FERIAS", "DF", '-', 'N', 'M', kSoLiquido},
    {evFerias, "FERIAS", "FE", '+', 'N', 'M', kFerias},
    {evTercoFerias, "1/3 DE FERIAS", "UT", '+', 'N', 'M', kTerco},
    {evDecimo, "13 SALARIO", "DS", '+', 'N', 'M', kDecimo},
    {evAdiantamento, "ADIANTAMENTO DE SALARIO", "AS", '+', 'N', 'P', kSoLiquido},
};

// Posts and salary levels share the codes 1 to 8, so one value per bond fills both its post and
// its level.
constexpr int kCargos = 8;
// Sector codes run on from organ to organ: organ 1 has 1 to 4, organ 2 has 5 to 8. gerar finds a
// bond's sector by the same formula.
constexpr int kSetoresPorOrgao = 4;
constexpr int kLotacoes = 4;

// Salary of a level: 1,500.00 to 5,000.00.
sys::Currency salarioNivel(int nivel) { return sys::Currency::fromUnits(1000 + 500 * nivel); }

// Rows that others refer to go in first: the municipality before the entity, organs before units
// and sectors, the district before the postings. It has to run after the deletes in gerar, which
// would otherwise remove the minimum wage written here.
void inserirCadastros(db::Transaction& tx, const Parametros& p)
{
    // An upsert, since the municipality may already be there; the entity and every person's row
    // name this same code.
    tx.execute("UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE') "
               "MATCHING (COD_IBGE)");
    tx.execute("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
               "ENDERECO, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, "
               "COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, "
               "NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) VALUES (1, 'MUNICIPIO SINTETICO', '12345678000190', '1', "
               "'1244', '582', '8411600', '1', '2', 'RUA DAS FLORES', '10', 'CENTRO', '60000000', '2304400', "
               "'PREFEITO', '2402', 2, 1, 20, 'S', 30, '0000', '0000', '0000', '0000', '0000', '0000', '0000', '0000', "
               "'0000', '0000')");
    db::Query org(tx, QStringLiteral("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (:C, :N, :T, :T)"));
    // :C is both the unit's code and its organ's, so unit 3 belongs to organ 3. gerar relies on
    // this when it binds one :O for organ and unit.
    db::Query uo(tx, QStringLiteral(
        "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (:C, :N, :C, :T, :T)"));
    db::Query setor(tx, QStringLiteral(
        "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (:C, :N, :O, :NUM, 'N', 'S')"));
    for (int o = 1; o <= p.orgaos; ++o) {
        // Organ 3 becomes "03". rightJustified pads but does not cut, so from organ 100 on the
        // text has three characters.
        const QString tcm = QString::number(o).rightJustified(2, QLatin1Char('0'));
        org.bind("C", o).bind("N", QStringLiteral("SECRETARIA %1").arg(o)).bind("T", tcm).executeUpdate();
        uo.bind("C", o).bind("N", QStringLiteral("UNIDADE %1").arg(o)).bind("T", tcm).executeUpdate();
        for (int s = 1; s <= kSetoresPorOrgao; ++s) {
            // Sector 3 of organ 2 gets (2 - 1) * 4 + 3 = 7, written "007" in NUM_SETOR.
            const int codigo = (o - 1) * kSetoresPorOrgao + s;
            setor.bind("C", codigo).bind("N", QStringLiteral("SETOR %1").arg(codigo)).bind("O", o)
                .bind("NUM", QString::number(codigo).rightJustified(3, QLatin1Char('0'))).executeUpdate();
        }
    }
    tx.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (1, 'RECURSOS PROPRIOS')");
    tx.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (2, 'FUNDEB')");
    tx.execute("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (1, 'ADMINISTRACAO')");
    tx.execute("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (2, 'OPERACOES')");
    tx.execute("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (1, 'SEDE')");
    db::Query lot(tx, QStringLiteral("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (:C, :N, 1)"));
    for (int l = 1; l <= kLotacoes; ++l)
        lot.bind("C", l).bind("N", QStringLiteral("LOTACAO %1").arg(l)).executeUpdate();
    db::Query cargo(tx, QStringLiteral("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
                                       "VALUES (:C, :N, :C, :S, '411010', 'N')"));
    db::Query nivel(tx, QStringLiteral("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA, CD_CARGO) "
                                       "VALUES (:C, :S, :R, 200, :C)"));
    // Post and level are written with the same salary: code 3 has 2,500.00 in both, with the
    // reference N3.
    for (int c = 1; c <= kCargos; ++c) {
        cargo.bind("C", c).bind("N", QStringLiteral("CARGO %1").arg(c)).bind("S", salarioNivel(c)).executeUpdate();
        nivel.bind("C", c).bind("S", salarioNivel(c)).bind("R", QStringLiteral("N%1").arg(c)).executeUpdate();
    }
    db::Query vinc(tx, QStringLiteral(
        "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
        "VINCULO_DIRF, REG_PREV, AUTONOMO) VALUES (:C, :N, 'X', 'S', :R, 'S', :CAT, 'N', 1, :P, :A)"));
    // REG_PREV does not tell the autonomous from the general regime, as both have "1"; AUTONOMO
    // and the category 13 do.
    const struct { int c; const char* n; const char* rais; int cat; const char* prev; const char* auton; } tipos[] = {
        {tvRegimeGeral, "CELETISTA", "10", 1, "1", "N"},
        {tvRegimeProprio, "EFETIVO", "30", 1, "2", "N"},
        {tvOpcional, "COMISSIONADO", "35", 1, "3", "N"},
        {tvAutonomo, "AUTONOMO", "80", 13, "1", "S"},
    };
    for (const auto& t : tipos)
        vinc.bind("C", t.c).bind("N", t.n).bind("R", t.rais).bind("CAT", t.cat).bind("P", t.prev).bind("A", t.auton)
            .executeUpdate();
    // Written with or without the tax tables. gerar has just emptied this table, so this is its
    // one row.
    tx.execute("INSERT INTO CAD_SALARIO (CODIGO, DAT_VIRG, VALOR) VALUES (1, '2024-01-01', 1412)");
    // The entity's events are its own vocabulary (codes, categories, incidences): the events a
    // new database ships make way for them.
    tx.execute("DELETE FROM PROVENTOS");
    // Each bond's base salary is typed in its rows (a new database takes it from the post).
    tx.execute("UPDATE PARAMS_SYSTEM SET SALBASE = '02'");
    // What is literal here holds for every event. ACUM_LIQUIDO 'S' is what makes kSoLiquido mean
    // net pay alone, since its own ten flags are all N. PERMITE_REPETICAO 'N' fits gerar, which
    // gives a bond an event at most once.
    db::Query ev(tx, QStringLiteral(
        "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
        "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, "
        "AC_PMSS, PERMITE_REPETICAO, TIPO, OPERACAO, FIXO, VALOR_FIXO, ATIVO) VALUES (:C, :N, :IR, :INSS, :HE, 'S', "
        ":FAM, :TERCO, :DECIMO, :CP, :FER, 'N', :ANU, :FALTAS, 'N', '1', 'N', :PMSS, 'N', :T, :OP, :F, :VF, 'S')"));
    for (const EventoDef& e : kEventos) {
        // The one-letter codes are turned into strings of one character, so that they are bound as
        // text.
        ev.bind("C", e.codigo).bind("N", e.nome).bind("CP", e.cprov)
            .bind("IR", e.inc.ir).bind("INSS", e.inc.inss).bind("HE", e.inc.horaExtra).bind("FAM", e.inc.familia)
            .bind("TERCO", e.inc.terco).bind("DECIMO", e.inc.decimo).bind("FER", e.inc.ferias)
            .bind("ANU", e.inc.anuenio).bind("FALTAS", e.inc.faltas).bind("PMSS", e.inc.pmss)
            .bind("T", QString(QChar::fromLatin1(e.tipo))).bind("OP", QString(QChar::fromLatin1(e.operacao)))
            .bind("F", QString(QChar::fromLatin1(e.fixo)))
            .bind("VF", "N")
            .executeUpdate();
    }
}

} // namespace

// Seven characters up to 9,999,999, and within that range the text sorts as the number does.
// Longer numbers are not cut.
QString Perfil::matricula(int v) { return QString::number(v).rightJustified(7, QLatin1Char('0')); }
// Bond 20 gives person 19, and so does bond 19. Person numbers therefore skip the multiples of
// ten, and the person's own bond always comes first.
int Perfil::pessoa(int v) { return v % 10 == 0 ? v - 1 : v; }
// The bond ending in 9 counts only if its partner is generated: with a total of 19, bond 19 stands
// alone; with 20, both 19 and 20 answer true.
bool Perfil::doisVinculos(int v, int total) { return v % 10 == 0 || (v % 10 == 9 && v < total); }
// Of every twenty bonds, twelve are of the own scheme, four of the general regime, two by option
// and two autonomous. A person can hold two types: bond 19 is autonomous and bond 20, with
// remainder 0, is of the own scheme.
int Perfil::tipo(int v)
{
    const int r = v % 20;
    return r < 12 ? tvRegimeProprio : r < 16 ? tvRegimeGeral : r < 18 ? tvOpcional : tvAutonomo;
}
// The number of organs must be at least 1, as it is the divisor. With five organs, bond 4 falls in
// organ 5 and bond 5 in organ 1.
int Perfil::orgao(int v, int orgaos) { return v % orgaos + 1; }
// Persons 1 to 5 have 2, 4, 1, 3 and 0 dependants, and the cycle repeats. The argument is a
// person, not a bond, so a second bond adds none.
int Perfil::dependentes(int pessoa) { return (pessoa * 7) % 5; }
bool Perfil::gratificacao(int v) { return v % 3 == 0; }
bool Perfil::anuenio(int v) { return v % 4 == 0 && tipo(v) != tvAutonomo; }
bool Perfil::horaExtra(int v) { return v % 6 == 0; }
// From 1 to 5 for every seventh bond: bond 7 has 2 left, bond 28 has 5, bond 35 is back at 1. As a
// granted count is never 0, gerar can use the result as its condition.
int Perfil::parcelasRestantes(int v) { return v % 7 == 0 ? (v / 7) % 5 + 1 : 0; }
bool Perfil::consignado(int v) { return v % 9 == 0; }
// A multiple of 40 is also one of ten, so a leave always falls on the second bond of a person:
// bond 40 belongs to person 39.
bool Perfil::afastado(int v) { return v % 40 == 0; }
bool Perfil::contratoTemporario(int v) { return v % 50 == 25; }

// Only inserts, with fixed codes, so whoever calls it must have emptied these tables first, as
// gerar does.
void inserirTabelasImpostos(db::Transaction& tx, const QString& ano)
{
    // Amounts are kept as text to avoid floating-point literals. The parse result is used
    // unchecked, so a new literal must be one that parse accepts.
    const auto m = [](const char* v) { return *sys::Currency::parse(QString::fromLatin1(v)); };
    // Each band starts one cent after the one before ends, so an amount in whole cents falls in
    // exactly one.
    const char* inss[][3] = {{"0", "1412", "7.5"}, {"1412.01", "2666.68", "9"}, {"2666.69", "4000.03", "12"},
                             {"4000.04", "7786.02", "14"}};
    // The ceiling follows from the bands: 105.90 + 112.92 + 160.00 + 530.04 = 908.86, each being
    // the band's width times its rate. A change of a band changes it too.
    db::Query faixa(tx, QStringLiteral("INSERT INTO INSS_DESC_PREV (MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, "
                                       "MES_VIRG) VALUES (:A, :B, :P, 908.86, :ANO, '01')"));
    for (const auto& f : inss)
        faixa.bind("A", m(f[0])).bind("B", m(f[1])).bind("P", m(f[2])).bind("ANO", ano).executeUpdate();
    tx.execute(QStringLiteral("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) "
                              "VALUES (1, '01', :ANO, 189.59, 0)"),
               {{QStringLiteral("ANO"), ano}});
    // The deductions make the tax run on without a jump between bands: at 2,826.65 both 7.5% less
    // 169.44 and 15% less 381.44 give 42.56. A rate or limit cannot change without the deductions
    // from there on. The huge last maximum leaves the top band open.
    const char* irrf[][4] = {{"0", "2259.20", "0", "0"}, {"2259.21", "2826.65", "7.5", "169.44"},
                             {"2826.66", "3751.05", "15", "381.44"}, {"3751.06", "4664.68", "22.5", "662.77"},
                             {"4664.69", "99999999", "27.5", "896"}};
    db::Query item(tx, QStringLiteral("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                                      "VALUES (:C, 1, :A, :B, :P, :D)"));
    int c = 1;
    for (const auto& f : irrf)
        item.bind("C", c++).bind("A", m(f[0])).bind("B", m(f[1])).bind("P", m(f[2])).bind("D", m(f[3])).executeUpdate();
}

Resumo gerar(db::Transaction& tx, const Parametros& p)
{
    // The entity computes with its own tables alone (or none): the official ones a new database
    // is made with go first.
    for (const char* t : {"ITENS_IRRF", "PIRRF", "IRRF_REDUCAO", "INSS_DESC_PREV", "INSS_SAL_FAMILIA", "CAD_SALARIO"})
        tx.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    inserirCadastros(tx, p);
    if (p.impostos) {
        inserirTabelasImpostos(tx, p.ano);
        // This band is not part of inserirTabelasImpostos, so calling that function by itself
        // leaves the family allowance without one.
        tx.execute(QStringLiteral("INSERT INTO INSS_SAL_FAMILIA (ANO_VIRG, MES_VIRG, MINIMO, MAXIMO, VALOR, IDADE_MAX) "
                                  "VALUES (:ANO, '01', 0, 1819.26, 62.04, 14)"),
                   {{QStringLiteral("ANO"), p.ano}});
    }
    Resumo r;
    // Year and month must be numeric text, or the date is invalid and every date derived from it
    // as well.
    const QDate inicioMes(p.ano.toInt(), p.mes.toInt(), 1);
    // Going to the next month and back one day gives the right length for any month: 31 May, or 29
    // February in 2024.
    const QDate fimMes = inicioMes.addMonths(1).addDays(-1);

    db::Query pessoa(tx, QStringLiteral(
        "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, GRAU_INSTRUCAO, "
        "RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, SEXO, "
        "NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:M, :N, :D, :CPF, 'RUA A', '10', 'CENTRO', "
        "'60000000', '2304400', '7', :CPF, 'SSP', '2000-01-01', '1', '1', '1', 'SOLTEIRO', :S, 'BRASILEIRA', "
        "'2304400', 'CAPAZ', 'MAE')"));
    db::Query dep(tx, QStringLiteral(
        "INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, SEXO, DAT_NASC, TIPO_DEP, IRRF, DEP_SF) "
        "VALUES (:P, :N, 'FILHO', 'M', :D, '03', 'S', 'S')"));
    // Several parameters fill two columns at once: :CG the post and the level, :O the organ and
    // the unit, :ISENTO both PINSS and PIRRF, :DOIS both flags for taxes over the two bonds.
    db::Query vinc(tx, QStringLiteral(
        "INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, CD_NIVSAL, ORGAO, "
        "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, "
        "AGENCIA, DV_AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
        "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, SAL_PROP_CH, OPT_PM, "
        "DTA_INI_CONTR_TEMP, DTA_FIM_CONTR_TEMP) VALUES (:C, :MAT, :P, :T, :CG, :CG, :O, :O, :S, :L, :D, :F, 200, 40, "
        ":ADM, 'S', 'S', '001', :AG, :DVAG, :CONTA, 'S', '00', :ISENTO, :ISENTO, :DOIS, :DOIS, 'N', 'N', 'N', 'S', 'N', "
        "'N', :OPT, :INI, :FIM)"));
    // Every bond is paid at one Banco do Brasil branch, registered as the register keeps it: its four
    // digits and the check digit by the bank's rule (1234-3), the digit as typed in DV_AGENCIA.
    const QString agencia = QStringLiteral("1234");
    const QChar digitoAgencia = data::agenciaDigitoBB(agencia);
    // Bound once, before the loop, which never binds these two again; every bond's insert depends
    // on the statement keeping them between executions.
    vinc.bind("AG", agencia + digitoAgencia).bind("DVAG", QString(digitoAgencia));
    db::Query conc(tx, QStringLiteral(
        "INSERT INTO CONCESSAO_ITENS (CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, VALOR, QTDE, FIXO) "
        "VALUES (:E, :P, :MAT, :V, :Q, :F)"));
    // The event code 4 is written out in the text and must stay equal to evConsignado.
    db::Query emp(tx, QStringLiteral(
        "INSERT INTO EMPRESTIMO (MATRICULA, CD_FUNCIONA, CD_PROVENTO, VALOR, VL_PREST, QTDE_PREST, QTDE_PAG, DATA, "
        "ANO, MES, ANO_FIM, MES_FIM, COMP_ATUAL) VALUES (:MAT, :P, 4, :V, :VP, :QP, :PAG, :DT, :A, :M, :AF, :MF, :C)"));
    db::Query afast(tx, QStringLiteral(
        "INSERT INTO AFASTAMENTO (CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL, PAG_INST) "
        "VALUES (:P, :MAT, :COD, 'AFASTAMENTO', :INI, :FIM, :INST)"));
    db::Query folha(tx, QStringLiteral(
        "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, TIPOPROV, "
        "OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, "
        "CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) VALUES (:DT, :ANO, :MES, 'GERADOR', :P, :MAT, :E, "
        ":CP, :TP, :OP, :FX, :Q, :B, 'C', 'N', 'N', '1', :O, :O, :S, :L, :F, :D, :CG, :T)"));

    // The index below is a remainder by 6, the number of codes here; both change together.
    const char* const codigosAfast[] = {"01", "03", "04", "05", "08", "15"};
    // Ascending order matters: bond 9 writes the person that bond 10 then refers to.
    for (int v = 1; v <= p.vinculos; ++v) {
        const int pes = Perfil::pessoa(v);
        const QString mat = Perfil::matricula(v);
        if (pes == v) {
            // Days stop at 28, so the date exists in every month: person 42 is born on 15 July
            // 1962. The number added to ten thousand million gives eleven digits, different for
            // each person.
            pessoa.bind("M", pes).bind("N", QStringLiteral("SERVIDOR %1").arg(pes, 6, 10, QLatin1Char('0')))
                .bind("D", QDate(1960 + pes % 40, pes % 12 + 1, pes % 28 + 1))
                .bind("CPF", QString::number(10000000000LL + pes)).bind("S", pes % 2 ? "M" : "F").executeUpdate();
            ++r.pessoas;
            // Births are three years apart from January 2008. In May 2024 the first child is 16,
            // over the age limit of 14 in the family-allowance band, and the others are 13, 10 and
            // 7, so both sides of the limit occur.
            for (int d = 0; d < Perfil::dependentes(pes); ++d) {
                dep.bind("P", pes).bind("N", QStringLiteral("DEPENDENTE %1-%2").arg(pes).arg(d + 1))
                    .bind("D", QDate(2008 + d * 3, d + 1, 10)).executeUpdate();
                ++r.dependentes;
            }
        }
        const int tipo = Perfil::tipo(v);
        const int cargo = v % kCargos + 1;
        const int org = Perfil::orgao(v, p.orgaos);
        // The sector always belongs to the bond's organ. With five organs, bond 7 is in organ 3
        // and gets 2 * 4 + 3 + 1 = 12, the last of that organ's 9 to 12.
        const int set = (org - 1) * kSetoresPorOrgao + v % kSetoresPorOrgao + 1;
        const int lot = v % kLotacoes + 1, fonte = v % 2 + 1, depto = v % 2 + 1;
        // Both bonds of a person with two take their taxes over the person's gross.
        const bool dois = Perfil::doisVinculos(v, p.vinculos);
        const bool temp = Perfil::contratoTemporario(v);
        // With taxes on, every multiple of five is exempt. That takes in each multiple of ten, so
        // of a person's two bonds the first pays and the second is exempt. A temporary contract
        // started a year before the month and outlasts it (to 30 June for May); other bonds get
        // empty dates.
        vinc.bind("C", v).bind("MAT", mat).bind("P", pes).bind("T", tipo).bind("CG", cargo).bind("O", org)
            .bind("S", set).bind("L", lot).bind("D", depto).bind("F", fonte)
            .bind("ADM", QDate(1995 + v % 28, v % 12 + 1, v % 27 + 1)).bind("CONTA", QString::number(100000 + v))
            .bind("DOIS", dois ? "S" : "N").bind("ISENTO", p.impostos && v % 5 != 0 ? "N" : "S").bind("OPT", tipo == tvOpcional ? "S" : "N")
            .bind("INI", temp ? db::Value(inicioMes.addYears(-1)) : db::Value())
            .bind("FIM", temp ? db::Value(fimMes.addMonths(1)) : db::Value())
            .executeUpdate();
        ++r.vinculos;
        r.contratosTemporarios += temp;

        // fixoEvento goes to the month's row and fixoConc to the grant. They are separate because
        // they can differ: the overtime event is 'N', yet every twelfth bond has it granted as
        // "S".
        struct Item { int evento; const char* cprov; char tipoProv; char operacao; char fixoEvento; sys::Currency qtd;
                      sys::Currency base; const char* fixoConc; };
        std::vector<Item> itens;
        // Every bond gets this item, so the list is never empty. Its base is the salary of the
        // bond's level.
        itens.push_back({evSalarioBase, "SB", 'P', 'M', 'S', sys::Currency::fromUnits(30), salarioNivel(cargo), "S"});
        // The amount runs from 100 to 300 in steps of 50; bond 3 gets 100 + 3 * 50 = 250.
        if (Perfil::gratificacao(v))
            itens.push_back({evGratificacao, "PD", 'P', 'M', 'S', sys::Currency::fromUnits(1),
                             sys::Currency::fromUnits(100 + v % 5 * 50), "S"});
        if (Perfil::anuenio(v))
            itens.push_back({evAnuenio, "AE", 'P', 'P', 'S', sys::Currency::fromUnits(v % 20 + 1),
                             sys::Currency::fromUnits(1), "S"});
        if (Perfil::horaExtra(v))
            itens.push_back({evHoraExtra, "HE", 'P', 'M', 'N', sys::Currency::fromUnits(v % 10 + 1),
                             sys::Currency::fromUnits(0), v % 12 == 0 ? "S" : "N"});
        if (const int n = Perfil::parcelasRestantes(v))
            itens.push_back({evParcela, "PD", 'D', 'M', 'N', sys::Currency::fromUnits(n), sys::Currency::fromUnits(80),
                             "N"});
        // At most 22 of the 24 instalments are paid, so at least two remain and the loan is always
        // running in the month. Bond 9 has paid 9 and has 15 left, which is the quantity of its
        // item.
        if (Perfil::consignado(v)) {
            const int prest = 24, pagas = v % 23;
            itens.push_back({evConsignado, "EC", 'D', 'M', 'N', sys::Currency::fromUnits(prest - pagas),
                             sys::Currency::fromUnits(150), "N"});
            const QDate inicio = inicioMes.addMonths(-pagas);
            // One less than the count, because the first month is itself an instalment. For bond 9
            // in May 2024 the loan runs from August 2023 to July 2025, and from May on that leaves
            // the 15 counted above.
            const QDate fim = inicio.addMonths(prest - 1);
            emp.bind("MAT", mat).bind("P", pes).bind("V", sys::Currency::fromUnits(150 * prest))
                .bind("VP", sys::Currency::fromUnits(150)).bind("QP", prest).bind("PAG", pagas).bind("DT", inicio)
                .bind("A", inicio.toString(QStringLiteral("yyyy"))).bind("M", inicio.toString(QStringLiteral("MM")))
                .bind("AF", fim.toString(QStringLiteral("yyyy"))).bind("MF", fim.toString(QStringLiteral("MM")))
                .bind("C", p.ano + p.mes).executeUpdate();
            ++r.emprestimos;
        }
        // Grant and month row come from the same item, so quantity and base agree. Without
        // linhasDoMes the grants are still written and counted; only the month's rows are skipped.
        for (const Item& it : itens) {
            conc.bind("E", it.evento).bind("P", pes).bind("MAT", mat).bind("V", it.base).bind("Q", it.qtd)
                .bind("F", it.fixoConc).executeUpdate();
            ++r.concessoes;
            if (!p.linhasDoMes)
                continue;
            folha.bind("DT", fimMes).bind("ANO", p.ano).bind("MES", p.mes).bind("P", pes).bind("MAT", mat)
                .bind("E", it.evento).bind("CP", it.cprov).bind("TP", QString(QChar::fromLatin1(it.tipoProv)))
                .bind("OP", QString(QChar::fromLatin1(it.operacao))).bind("FX", QString(QChar::fromLatin1(it.fixoEvento)))
                .bind("Q", it.qtd).bind("B", it.base).bind("O", org).bind("S", set).bind("L", lot).bind("F", fonte)
                .bind("D", depto).bind("CG", cargo).bind("T", tipo).executeUpdate();
            ++r.linhasFolha;
        }
        if (Perfil::afastado(v)) {
            // Leaves ending on the month's last day or on the 10th of the next,
            // under every code the leave steps tell apart.
            const char* cod = codigosAfast[(v / 40) % 6];
            // Code and end date are tied, since the number of codes is even: "03", "05" and "15"
            // end with the month, "01", "04" and "08" ten days later. Bond 40 has "03" to 31 May,
            // bond 80 has "04" to 10 June. It takes 480 bonds to see each code with both values of
            // PAG_INST.
            const QDate fim = (v / 40) % 2 ? fimMes : fimMes.addDays(10);
            // Two months back from either end lies before the first of the month, so the leave
            // covers it from its first day.
            afast.bind("P", pes).bind("MAT", mat).bind("COD", cod).bind("INI", fim.addMonths(-2))
                .bind("FIM", fim).bind("INST", (v / 80) % 2 ? "S" : "N").executeUpdate();
            ++r.afastamentos;
        }
    }
    return r;
}

} // namespace entidade
