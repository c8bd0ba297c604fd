// A small entity for the engines' tests: the structure, one event of each
// category the engines handle, the INSS and income-tax tables of 2024 in place
// of the official ones a new database holds (or those, kept as shipped), three
// bond types (general regime, own scheme, own scheme by option), helpers to
// add bonds, pay rows and loans and to read a payroll back, and a run of the
// engine the configuration chooses (the older one unless CALCULOS_NOVOS is 'S').

#pragma once

#include "TabelasOficiaisTeste.h"
#include "TestDatabase.h"

#include "calculation/CalculoFolha.h"
#include "calculation/MotorFolha.h"
#include "calculation/UCalculadorFolha.h"
#include "calculation/UCalculosFolha.h"
#include "data/PayRow.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include <QStringList>

#include <map>
#include <vector>

namespace calctest {

// The text must be one that Currency::parse accepts, because the result is dereferenced without a
// check. Amounts travel as text, so a value such as 169.44 never passes through a binary
// floating-point number.
inline sys::Currency M(const char* v) { return *sys::Currency::parse(QString::fromLatin1(v)); }

// Event codes of the fixture, one per category.
namespace ev {
// Each value is the CODIGO of the event's row in PROVENTOS, counted on from SB = 1, so CS is 2,
// PDDESC 26 and UT 27. A name inserted in the middle renumbers those after it.
enum : int {
    SB = 1, CS, LM, XD, AS, AN, QE, SP, PD, GR, IN, IR, PM, SF, DS, DT, ID, RD, PS, DP, AI, EC, FA, DA, DE,
    PDDESC,   // a deduction of category PD (loans)
    UT,
};
}

// The messages an engine shows.
struct MensagensGravadas : data::MessageSink
{
    // The texts in the order they were shown, added up over every run of the same fixture; a test
    // that runs twice and wants only the second run's messages has to clear the list in between.
    QStringList textos;
    using data::MessageSink::show;
    // Keeps only the text; the first argument and the icon are dropped. The using-declaration
    // above is needed because this override would otherwise hide the base class's other overloads
    // of show.
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

// The member order matters: members are destroyed in reverse, so the transaction goes before its
// attachment, and the attachment before the database files it was opened on.
struct MotorFixture
{
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    db::Attachment att;
    // The one transaction for the setup, the helpers and the engine. Rows a test adds are visible
    // to the engine without a commit.
    db::Transaction tx;
    MensagensGravadas sink;
    FuncaoGeral::SqlEnv env;
    // Overwritten from the database at each calcular, so setting a field here before a run has no
    // effect; a test changes PARAMS_SYSTEM through tx instead.
    calculation::ConfiguracaoCalculo configuracao;

    // Which tax tables the entity computes with.
    enum class Tabelas {
        De2024,      // only the INSS of 01/2024 and the income tax of 02/2024, typed here
        Oficiais,    // the official tables of a new database, as shipped
    };

    // Inserts the structure first, then the events and the bases that name them, then the tax
    // tables. Both ways out commit, so a test starts from a stored setup.
    explicit MotorFixture(Tabelas tabelas = Tabelas::De2024)
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        // The structure rows from here to CARGOS all get code 1, which vinculo and linha write as
        // a literal. Changing a code here means changing it in both helpers too.
        tx.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Orgao', '01', '01')");
        tx.execute("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (1, 'UO', 1, '01', '01')");
        tx.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (1, 'Fonte')");
        tx.execute("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (1, 'Depto')");
        tx.execute("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (1, 'Sede')");
        tx.execute("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (1, 'Setor', 1, '001', 'N', 'S')");
        tx.execute("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (1, 'Lotacao', 1)");
        // Every bond that vinculo adds takes this position, so the position's base salary is
        // 3,000.00 for all of them.
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (1, 'Cargo', 'C', 3000, '1', 'N')");
        // Each pair is the bond type's code and its REG_PREV. The code is bound as a number and
        // REG_PREV as text, which is why both start as strings.
        const char* const tipos[][2] = {{"1", "1"}, {"2", "2"}, {"3", "3"}};
        for (const auto& t : tipos)
            tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                       "VINCULO_DIRF, REG_PREV) VALUES (:C, 'Tipo', 'X', 'S', '10', 'S', 1, 'N', 1, :R)",
                       {{"C", QString::fromLatin1(t[0]).toInt()}, {"R", QString::fromLatin1(t[1])}});
        // An update without a WHERE, so it relies on the new database already holding its
        // parameter row. To run the newer engine, a test sets CALCULOS_NOVOS to 'S' through tx
        // before calling calcular.
        tx.execute("UPDATE PARAMS_SYSTEM SET SALBASE = '01', ABAT_IRRF = '01', SALARIO_FAMILIA = '01', "
                   "CALCULOS_NOVOS = 'N', DIG_PM_INSS_IR = 'N', INS_EVE_LIC_MED = 'N', CAD_FERIAS_AUTOMATICO = 'N'");

        // Events: code, category, sign, operation, INSS, IR, own scheme, thirteenth, value (fixed), order.
        evento(ev::SB, "SB", '+', 'M', true, true, true, true, nullptr, "001");
        evento(ev::CS, "CS", '+', 'M', true, true, true, true, nullptr, "002");
        evento(ev::LM, "LM", '+', 'M', true, true, true, true, nullptr, "003");
        evento(ev::XD, "XD", '+', 'M', true, true, true, true, nullptr, "004");
        evento(ev::AS, "AS", '+', 'P', false, false, false, false, nullptr, "005");
        evento(ev::AN, "AN", '+', 'M', true, true, true, true, nullptr, "006");
        evento(ev::QE, "QE", '+', 'P', true, true, true, true, nullptr, "007");
        evento(ev::SP, "SP", '+', 'M', true, true, true, true, nullptr, "008");
        evento(ev::PD, "PD", '+', 'M', true, true, true, true, nullptr, "009");
        evento(ev::GR, "GR", '+', 'P', true, true, true, true, nullptr, "010");
        // The last argument, ORDEM, does not follow the event codes: the contributions IN, PM, ID
        // and PS have 100 to 103, ahead of the income-tax events IR and RD at 120 and 121. Of
        // these contributions only IN carries the IR flag.
        evento(ev::IN, "IN", '-', 'P', false, true, false, false, nullptr, "100");
        evento(ev::IR, "IR", '-', 'P', false, false, false, false, nullptr, "120");
        // PM and PS are the only events with a fixed value: VALOR is 11 and VALOR_FIXO is 'S'. The
        // others get a null VALOR and 'N'.
        evento(ev::PM, "PM", '-', 'P', false, false, false, false, "11", "101");
        evento(ev::SF, "SF", '+', 'M', false, false, false, false, nullptr, "050");
        evento(ev::DS, "DS", '+', 'M', true, true, false, false, nullptr, "060");
        evento(ev::DT, "DT", '-', 'P', false, false, false, false, nullptr, "130");
        evento(ev::ID, "ID", '-', 'P', false, false, false, false, nullptr, "102");
        evento(ev::RD, "RD", '-', 'P', false, false, false, false, nullptr, "121");
        evento(ev::PS, "PS", '-', 'P', false, false, false, false, "11", "103");
        evento(ev::DP, "DP", '+', 'M', false, false, false, false, nullptr, "061");
        evento(ev::AI, "AI", '+', 'M', false, false, false, false, nullptr, "070");
        evento(ev::EC, "EC", '-', 'M', false, false, false, false, nullptr, "140");
        // The only event of sign '-' with all four flags set, so it is marked for the same bases
        // as the base salary; its ORDEM of 090 places it ahead of the other deductions.
        evento(ev::FA, "FA", '-', 'M', true, true, true, true, nullptr, "090");
        evento(ev::DA, "DA", '-', 'M', false, false, false, false, nullptr, "141");
        evento(ev::DE, "DE", '+', 'P', true, true, true, true, nullptr, "011");
        // Shares the category PD with the credit ev::PD, so a search by CPROV alone finds both
        // events, and only the code or the sign tells them apart.
        evento(ev::PDDESC, "PD", '-', 'M', false, false, false, false, nullptr, "142");
        evento(ev::UT, "UT", '+', 'M', true, true, true, true, nullptr, "045");
        // Base of the percentage events: the base salary.
        tx.execute("INSERT INTO BASE_DE_CALCULO (CODIGO, CD_PROV1, CD_PROV2) VALUES (1, :P, :S)",
                   {{"P", int(ev::GR)}, {"S", int(ev::SB)}});
        tx.execute("INSERT INTO BASE_DE_CALCULO (CODIGO, CD_PROV1, CD_PROV2) VALUES (2, :P, :S)",
                   {{"P", int(ev::AS)}, {"S", int(ev::SB)}});

        if (tabelas == Tabelas::Oficiais) {
            // The early return needs its own commit. Retaining keeps the transaction open
            // afterwards, so tests go on using tx without starting it again.
            tx.commitRetaining();
            return;
        }
        // INSS of 01/2024 and income tax of 02/2024, alone.
        testsupport::apagarTabelasOficiais(tx);
        // Each band starts one cent above the end of the one before. Taxed band by band, 7,786.02
        // gives 105.90 + 112.9212 + 160.002 + 530.0386 = 908.8618, which matches the ceiling of
        // 908.86 stored with every band.
        const char* const inss[][3] = {{"0", "1412.00", "7.5"}, {"1412.01", "2666.68", "9"},
                                       {"2666.69", "4000.03", "12"}, {"4000.04", "7786.02", "14"}};
        for (const auto& b : inss)
            tx.execute("INSERT INTO INSS_DESC_PREV (CODIGO, MINIMO, MAXIMO, SERV_PERC, TETOMAX, ANO_VIRG, MES_VIRG) "
                       "VALUES (GEN_ID(GEN_INSS_DESC_PREV_ID, 1), :MI, :MA, :P, 908.86, '2024', '01')",
                       {{"MI", M(b[0])}, {"MA", M(b[1])}, {"P", M(b[2])}});
        // The bands inserted below belong to this table through COD_TAB 1, so the two codes have
        // to change together.
        tx.execute("INSERT INTO PIRRF (COD_TAB, MES_VIRG, ANO_VIRG, DED_DEP, DEP_APON) VALUES (1, '02', '2024', 189.59, 1903.98)");
        // Minimum, maximum, rate and deduction. The deduction lets one band answer for the whole
        // base: 4,260.41 x 22.5 % = 958.59, less 662.77, gives 295.82. At 2,259.20 the 7.5 % comes
        // to 169.44, so the tax starts from zero in the second band.
        const char* const irrf[][4] = {{"0", "2259.20", "0", "0"}, {"2259.21", "2826.65", "7.5", "169.44"},
                                       {"2826.66", "3751.05", "15", "381.44"}, {"3751.06", "4664.68", "22.5", "662.77"},
                                       {"4664.69", "9999999.99", "27.5", "896.00"}};
        int codigo = 1;
        for (const auto& b : irrf)
            tx.execute("INSERT INTO ITENS_IRRF (CODIGO, COD_TAB, VALOR_MIN, VALOR_MAX, ALIQUOTA, DEDUCAO) "
                       "VALUES (:C, 1, :MI, :MA, :A, :D)",
                       {{"C", codigo++}, {"MI", M(b[0])}, {"MA", M(b[1])}, {"A", M(b[2])}, {"D", M(b[3])}});
        tx.commitRetaining();
    }

    void evento(int codigo, const char* cprov, char tipo, char op, bool inss, bool ir, bool pm, bool acum13,
                const char* valorFixo, const char* ordem)
    {
        auto sn = [](bool b) { return QString::fromLatin1(b ? "S" : "N"); };
        // Columns without a parameter are the same for every event. AC_ADNOTURNO, AC_QUIQUENIO and
        // FALTAS are 'S' for the category SB alone, and FIXO is 'N' for PDDESC alone. A null
        // valorFixo leaves VALOR null, not zero.
        tx.execute("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, AC_PMSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                   "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, AC_QUIQUENIO, FALTAS, "
                   "AC_ISS, CLASSIFICACAO, AC_MARGEM_CONS, PERMITE_REPETICAO, TIPO, OPERACAO, TIPOBASE, VALOR, "
                   "VALOR_FIXO, FIXO, ORDEM, BASE_SALMIN) VALUES (:C, 'Evento', :IR, :INSS, :PM, 'N', 'S', 'N', 'N', :A13, :CP, "
                   "'N', :ADN, 'N', :QQ, :FAL, 'N', '1', 'N', 'N', :T, :O, :TB, :V, :VF, :FX, :ORD, 'N')",
                   {{"C", codigo}, {"IR", sn(ir)}, {"INSS", sn(inss)}, {"PM", sn(pm)}, {"A13", sn(acum13)},
                    {"CP", QString::fromLatin1(cprov)}, {"ADN", sn(eh(cprov, "SB"))}, {"QQ", sn(eh(cprov, "SB"))},
                    {"FAL", sn(eh(cprov, "SB"))}, {"T", QString(QChar(tipo))}, {"O", QString(QChar(op))},
                    {"TB", QStringLiteral("02")},
                    {"V", valorFixo ? db::Value(M(valorFixo)) : db::Value()}, {"VF", sn(valorFixo != nullptr)},
                    {"FX", sn(codigo != ev::PDDESC)}, {"ORD", QString::fromLatin1(ordem)}});
    }
    // Compares the characters; a plain == between two const char* would compare addresses.
    static bool eh(const char* a, const char* b) { return QByteArray(a) == b; }

    // A bond of `pessoa` on bond type `tipo` (1 general regime, 2 own scheme, 3 own scheme by option);
    // `pinss` 'N' contributes, `pirrf` 'N' pays income tax.
    void vinculo(const QString& mat, int pessoa, int tipo, const char* pinss = "N", const char* pirrf = "N",
                 const char* optPm = "N", const char* admissao = "2010-03-04", int orgao = 1)
    {
        // Only ORGAO follows the orgao argument; unit, sector and the rest stay 1. The constructor
        // creates organ 1 alone, so a test that passes another adds its row first. The admission
        // date must be in ISO form, or it becomes an invalid QDate.
        tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
                   "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, "
                   "BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
                   "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
                   "SAL_PROP_CH, OPT_PM) VALUES (:MAT, :P, :T, 1, :ORG, 1, 1, 1, 1, 1, 150, 40, :ADM, 'S', 'S', '001', "
                   "'1', '1', 'S', '00', :PINSS, :PIRRF, 'N', 'N', 'N', 'N', 'N', 'S', '1', 'N', :OPT)",
                   {{"MAT", mat}, {"P", pessoa}, {"T", tipo}, {"ORG", orgao}, {"ADM", QDate::fromString(admissao, Qt::ISODate)},
                    {"PINSS", QString::fromLatin1(pinss)}, {"PIRRF", QString::fromLatin1(pirrf)},
                    {"OPT", QString::fromLatin1(optPm)}});
    }

    // The defaults describe a normal payroll row of 05/2024, so a test names only what differs.
    // The text fields are bare pointers and must stay valid until linha returns.
    struct Linha
    {
        // Has to be set: no event of the fixture has code 0.
        int evento = 0;
        const char* qtd = "1";
        const char* base = "0";
        // Null leaves both amount columns null, which differs from "0", a stored zero.
        const char* valor = nullptr;    // the amount in the column of its kind
        char acao = 'C';
        const char* ano = "2024";
        const char* mes = "05";
        char folha = 'N';
        char tipoProv = 0;              // 0: by the event's sign
        int orgao = 1;
    };
    // Adds a pay row of the bond (its CPROV, OPERACAO and sign from the event); its CODIGO.
    std::int64_t linha(const QString& mat, int pessoa, const Linha& l)
    {
        // The event must exist in PROVENTOS, since the row copies its category, sign and operation
        // from there.
        db::Query e(tx, QStringLiteral("SELECT CPROV, TIPO, OPERACAO FROM PROVENTOS WHERE CODIGO = :C"));
        e.bind("C", l.evento).execute();
        e.next();
        const QString cprov = e.value(0).toString().trimmed();
        // A '+' event gives 'P' and any other sign 'D'. For ev::IN, of sign '-', the amount goes
        // to VL_TOTAL_DSP; with tipoProv 'P' the same event's amount goes to VL_TOTAL_PRO.
        const char tp = l.tipoProv ? l.tipoProv : (e.value(1).toString() == QLatin1String("+") ? 'P' : 'D');
        // The bond has to be added before its rows, because VINCULO is looked up by registration.
        // The registration is therefore bound twice, as MAT and MAT2.
        db::Query q(tx, QStringLiteral(
            "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
            "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
            "VINCULO) VALUES ('2024-05-01', :ANO, :MES, 'teste', :P, :MAT, :EV, :CP, :TP, :OP, 'S', :Q, :B, :VP, "
            ":VD, :AC, :TF, 'N', '1', :ORG, 1, 1, 1, 1, 1, 1, (SELECT VINCULO FROM VINCULOS_FUNCIONARIO WHERE "
            "MATRICULA = :MAT2)) RETURNING CODIGO"));
        const db::Value valor = l.valor ? db::Value(M(l.valor)) : db::Value();
        q.bind("ANO", QString::fromLatin1(l.ano)).bind("MES", QString::fromLatin1(l.mes)).bind("P", pessoa)
            .bind("MAT", mat).bind("EV", l.evento).bind("CP", cprov).bind("TP", QString(QChar(tp)))
            .bind("OP", e.value(2).toString()).bind("Q", M(l.qtd)).bind("B", M(l.base))
            .bind("VP", tp == 'P' ? valor : db::Value()).bind("VD", tp == 'D' ? valor : db::Value())
            .bind("AC", QString(QChar(l.acao))).bind("TF", QString(QChar(l.folha))).bind("ORG", l.orgao)
            .bind("MAT2", mat);
        // RETURNING hands the new CODIGO back as a result row, hence the next() after an insert.
        q.execute();
        q.next();
        return q.value(0).toInt();
    }

    // Calcula of the engine the configuration chooses, through EscolherCalculo; nothing committed.
    void calcular(const QString& mat, int pessoa, const char* ano = "2024", const char* mes = "05",
                  const char* folha = "N", calculation::TTipoDecimo td = calculation::tdNone,
                  calculation::ResumoMensagens* resumo = nullptr)
    {
        using namespace calculation;
        // Read again on every run, so a parameter changed through tx counts at once, even
        // uncommitted.
        configuracao = lerConfiguracaoCalculo(tx);
        PayRowStore store(tx);
        // The user and the date 31/05/2024 are fixed: a run for another month still carries this
        // date, as ano and mes go only to Calcula.
        ContextoCalculo c{FuncaoGeral::DbCtx{tx, env}, store, configuracao, QStringLiteral("ADMIN"),
                          QDate(2024, 5, 31), sink};
        c.resumo = resumo;
        // Both factories are handed over and EscolherCalculo picks one by the configuration, so a
        // test can run the same rows through either engine.
        const Motores motores{&criarCalculadorFolha, &criarUCalculosFolha};
        EscolherCalculo(motores, c)->Calcula(QString::fromLatin1(ano), QString::fromLatin1(mes),
                                             QString::number(pessoa), mat, QString(), QStringLiteral("1"),
                                             QString::fromLatin1(folha), td);
    }

    // The bond's rows of a payroll as stored, in CODIGO order.
    std::vector<calculation::PayRow> folha(const QString& mat, const char* ano = "2024", const char* mes = "05",
                                           char tipo = 'N')
    {
        // A new store, not the one the engine worked with, so a test checks what reached the
        // table.
        calculation::PayRowStore store(tx);
        return store.load({mat, QString::fromLatin1(ano), QString::fromLatin1(mes), QChar(tipo)});
    }

    // The rows of one category.
    static std::vector<calculation::PayRow> de(const std::vector<calculation::PayRow>& linhas, const char* cprov)
    {
        // Copies the matching rows in their given order, and gives an empty list when there are
        // none. Asking for "PD" returns the rows of ev::PD and ev::PDDESC together.
        std::vector<calculation::PayRow> r;
        for (const auto& l : linhas)
            if (l.cprov == QLatin1String(cprov))
                r.push_back(l);
        return r;
    }
};

} // namespace calctest
