// The employee register's rules on a throwaway database: registration
// numbering, the person's and the bond's refusals in their order, and the
// checks while typing.

#include "TestDatabase.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "employees/CadastroFuncionario.h"
#include "employees/CadastroFuncionarios.h"
#include "platform/dataset/Dataset.h"
#include "ui/ValidarFormulario.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace cadastro_funcionario_test {

using namespace employees;

namespace {

// Stands in for the message window: whatever the rules show is stored in order, so a test can
// check the texts, their order and their number. The using declaration keeps the base's other show
// overloads callable, since the override below would otherwise hide them.
struct Sink : data::MessageSink
{
    struct Shown
    {
        QString title, text;
    };
    std::vector<Shown> shown;
    using data::MessageSink::show;
    // The icon is dropped, so no test here can tell a warning from an error except by its title.
    void show(const QString& title, const QString& text, Icon) override { shown.push_back({title, text}); }
    // Gives an empty text when nothing was shown, so the failure messages can print it without a
    // check first.
    QString last() const { return shown.empty() ? QString() : shown.back().text; }
};

// Sets the database path alone; the other connection parameters keep their defaults.
db::ConnectParams paramsFor(const QString& path)
{
    db::ConnectParams p;
    p.database = path;
    return p;
}

class Cadastro : public ::testing::Test
{
protected:
    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the database files and the sink exist before dm takes them and are still there
    // when dm and aux go away.
    testsupport::TestDatabase files;
    QTemporaryDir root;
    Sink sink;
    TDm dm{&sink};
    TDmAux aux{dm};
    FuncaoGeral::SqlEnv env;
    // The fixed today of the person rules. Ages are counted to 1 March 2026, so someone born on 1
    // March 2010 is 16 and someone born a day later is still 15, whenever the tests run.
    const QDate hoje{2026, 3, 1};

    void SetUp() override
    {
        dm.connectMain(paramsFor(files.mainPath()));
        env.root = root.path();
        env.mensagens = &sink;
        // The rows are tied together so that one changed field trips one rule. Sector 20 and
        // posting 60 belong to organ 1 and source 30; organ 2 and source 31 exist to mismatch
        // them, and organ 2 is also the one marked 'S' for SIOPE. Salary level 80 allows 100
        // hours, below the 200 of novoVinculo.
        sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, SIOPE) VALUES (1, 'Saúde', '01', '01', 'N')");
        sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, SIOPE) VALUES (2, 'Educação', '02', '02', 'S')");
        sql("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (10, 'Fundo', 1, '01', '03')");
        sql("INSERT INTO FONTE (CODIGO, NOME) VALUES (30, 'Tesouro')");
        sql("INSERT INTO FONTE (CODIGO, NOME) VALUES (31, 'Fundeb')");
        sql("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (40, 'Administração')");
        sql("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (50, 'Sede')");
        sql("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, INF_TCM, ATIVO) "
            "VALUES (20, 'Hospital', 1, 10, '099', 30, 40, 'S', 'S')");
        sql("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO, CD_SETOR, CD_FONTE, INFTCM) VALUES (60, "
            "'Central', 50, 1, 20, 30, 'S')");
        sql("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (70, 'Enfermeiro', "
            "'ENF', 2500, '223505', 'N')");
        sql("INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA) VALUES (80, 3000, 'A1', 100)");
        // Makes the base rows permanent. Tests that call rollbackRetaining go back to the last
        // commit and would otherwise lose them.
        commit();
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, &aux, env); }
    void sql(const QString& text, const FuncaoGeral::SqlParams& p = {}) { dm.VADIravid.execute(text, p); }
    void commit() { dm.commitRetaining(); }
    // Reads through the same database object that sql writes through, so a test sees its own rows
    // before they are committed.
    db::Value scalar(const QString& text, const FuncaoGeral::SqlParams& p = {})
    {
        return db::scalar(dm.VADIravid, text, p);
    }

    // Inserts the person by SQL, past the register's checks, under a number the test chooses. The
    // CPF is the one novaPessoa also uses: several people share it in these tests and are still
    // saved, so a repeated CPF is not a reason for refusal here.
    void pessoaDireta(int matricula, const char* nome)
    {
        sql("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
            "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
            "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:M, :N, '1980-01-01', "
            "'52998224725', 'Rua A', '1', 'Centro', '60000000', '2304400', '07', '1', 'SSP', '2000-01-01', '1', '1', "
            "'1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'Mãe')",
            {{"M", matricula}, {"N", nome}});
    }
    // Inserts a bond past the register's rules, so a test can store what it needs, such as a
    // number with a letter in it. Bonds made with the default branch and account share one bank
    // account; pass others where sharing must not matter.
    void vinculoDireto(const char* matricula, int pessoa, const char* ativo = "S", const char* agencia = "00123",
                       const char* conta = "000000012345")
    {
        sql("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
            "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
            "CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
            "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:MAT, :P, 1, 70, 1, "
            "10, 20, 60, 40, 30, 100, 40, '2020-01-01', :ATIVO, 'S', '104', :AG, :CC, 'N', '00', 'N', 'N', 'N', 'N', "
            "'N', 'N', 'N', 'N', 'N')",
            {{"MAT", matricula}, {"P", pessoa}, {"ATIVO", ativo}, {"AG", agencia}, {"CC", conta}});
    }
    // Sets how new bonds are numbered: "01" appends a check digit, "02" counts on by one. It is an
    // UPDATE without a condition, so it needs the parameter row to be there already.
    void modo(const char* m) { sql("UPDATE PARAMS_SYSTEM SET GER_MATRICULA = :M", {{"M", m}}); }

    // A new person with every required field filled.
    ds::Dataset& novaPessoa()
    {
        // This is dm's one person dataset, not a new object. A second call reopens it on a fresh
        // record, and references from earlier calls then point at that record too.
        ds::Dataset& p = dm.TblFuncionario();
        p.setSql("SELECT * FROM FUNCIONARIO");
        p.open();
        p.append();
        // Schooling and marital status are left out on purpose: salvarPessoa supplies them from
        // the screen's lists. The doubled spaces in the name and street are there for the save to
        // clean.
        auto set = [&](const char* c, const db::Value& v) { p.fieldByName(c).setValue(v); };
        set("NOME", "  Maria   da Silva");
        set("DATANASC", QDate(1990, 5, 10));
        set("CPF", "52998224725");
        set("RUA", "Rua  das Flores");
        set("NRUA", "10");
        set("BAIRRO", "Centro");
        set("CEP", "60000000");
        set("COD_IBGE", "2304400");
        set("RG", "123");
        set("ORG_EMISSOR", "SSP");
        set("DATA_EMISS_RG", QDate(2005, 1, 1));
        set("TIPO_PIS_PASEP", "2");
        set("T_ELEITOR", "004356870906");
        set("ZONA_ELEITORAL", "1");
        set("SECAO_ELEITORAL", "1");
        set("SEXO", "F");
        set("NACIONALIDADE", "1-BRASILEIRO(A)");
        set("CD_NATURALIDADE", "2304400");
        set("CAPCIVIL", "1 CAPAZ");
        set("MAE", "Ana");
        set("ALVARA_16ANOS", "N");
        set("DATAREG", QDateTime(hoje, QTime(9, 0)));
        return p;
    }
    ResultadoSalvar salvarPessoa(ds::Dataset& p)
    {
        PassosPessoa passos;
        // The required-field check runs inside the save, at the step the save chooses. MATRICULA
        // is exempt because a new person has no number yet at that point.
        passos.validarFormulario = [&] { return ui::ValidarFormulario(p, sink, {"MATRICULA"}); };
        // The two list texts become codes: "Casado(a)" is stored as C and "07 - Ensino Médio" as
        // 07, as a later test reads back.
        return SalvarPessoa(dm.VADIravid, p, TelaPessoa{"Casado(a)", "07 - Ensino Médio"}, hoje, sink, passos);
    }

    // A new bond of person 1 with every required field filled.
    ds::Dataset& novoVinculo()
    {
        // Also dm's single dataset, shared by all callers. MATRICULA stays null so that the save
        // numbers the bond; a test that wants a typed number sets it afterwards. CD_FUNCIONA is
        // missing because the save writes it from the person it is given.
        ds::Dataset& v = dm.tblVincFunc();
        v.setSql("SELECT * FROM VINCULOS_FUNCIONARIO");
        v.open();
        v.append();
        auto set = [&](const char* c, const db::Value& val) { v.fieldByName(c).setValue(val); };
        set("VINCULO", 1);
        set("CARGO", 70);
        set("ORGAO", 1);
        set("CD_UNID_ORC", 10);
        set("SETOR", 20);
        set("LOTACAO", 60);
        set("DEPARTAMENTO", 40);
        set("FONTE", 30);
        set("HORAS_TRAB", 200);
        set("HORA_SEM", 40);
        set("DAT_ADMISS", QDate(2024, 2, 1));
        set("PROCESSA", "S");
        set("BANCO", "104");
        set("AGENCIA", "00999");
        set("CONTA", "000000099999");
        return v;
    }
    TelaVinculo tela()
    {
        // The check boxes and lists that are not bound to columns. The save turns them into stored
        // values, for example ativo into 'S' and the text starting with "01" into 01; boxes left
        // alone here are stored as 'N'.
        TelaVinculo t;
        t.ativo = true;
        t.naoDescontaIrrf = true;
        t.agenteNocivo = "01 - Não exposto (já esteve)";
        t.codAdm = "10";
        return t;
    }
    ResultadoSalvar salvarVinculo(ds::Dataset& v, std::int64_t pessoa = 1)
    {
        // Builds a new context and new screen values at each call, so a change made to one bond's
        // screen values cannot reach the next save.
        return SalvarVinculo(ctx(), v, pessoa, tela(), sink);
    }
    std::int64_t vinculos() { return scalar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO").toInt(); }
};

} // namespace

// In mode 01 the last digit of the largest number is dropped, the rest goes up by one and a new
// check digit is appended: 0001234 gives 000123, then 000124, then 0001243. Likewise 0099990 gives
// 010000 and then 0100002. Mode 02 and a null mode add one to the whole number, so 0099999 becomes
// 0100000. An empty table starts at 1, which mode 01 writes as 0000016.
TEST_F(Cadastro, RegistrationNumbersByModeFromTheLargestStored)
{
    struct Case
    {
        const char* modo;
        const char* existente;   // nullptr: empty table
        const char* esperado;
    };
    const Case cases[] = {
        {"01", nullptr, "0000016"}, {"02", nullptr, "0000001"}, {"01", "0001234", "0001243"},
        {"01", "0099990", "0100002"}, {"02", "0001234", "0001235"}, {nullptr, "0099999", "0100000"},
    };
    pessoaDireta(1, "Ana");
    for (const Case& c : cases) {
        // Empties the table so that the case's own bond is the largest, or so that there is none
        // at all.
        sql("DELETE FROM VINCULOS_FUNCIONARIO");
        if (c.modo)
            modo(c.modo);
        else
            sql("UPDATE PARAMS_SYSTEM SET GER_MATRICULA = NULL");
        if (c.existente)
            vinculoDireto(c.existente, 1);
        EXPECT_EQ(ProximaMatricula(dm.VADIravid), QString::fromLatin1(c.esperado)) << c.modo << " " << c.existente;
    }
    // A largest number that is no integer: the conversion error, in both modes.
    sql("DELETE FROM VINCULOS_FUNCIONARIO");
    // The error must come out of the numbering: treating such a value as zero would start again
    // from 1 and run into numbers already in use.
    vinculoDireto("A001234", 1);
    for (const char* m : {"01", "02"}) {
        modo(m);
        EXPECT_THROW(ProximaMatricula(dm.VADIravid), data::ConversionError) << m;
    }
}

TEST_F(Cadastro, NewBondNumberedTypedKeptDuplicateAndBadMaximumSaveNothing)
{
    pessoaDireta(1, "Ana");
    modo("01");
    // The committed starting point. With this number in the table, the first automatic number in
    // mode 01 is 0001243.
    vinculoDireto("0001234", 1, "S", "00001", "000000000001");
    commit();

    ResultadoSalvar r = salvarVinculo(novoVinculo());
    ASSERT_TRUE(r.salvo) << qPrintable(sink.last());
    EXPECT_EQ(r.matricula, "0001243");
    EXPECT_EQ(dm.tblVincFunc().fieldByName("MATRICULA").asString(), "0001243");  // the new bond is current

    // Typed stays as typed, check digit not tested, also in mode 01.
    ds::Dataset& v = novoVinculo();
    // Lower than 0001243, so it leaves the largest number alone and the automatic number expected
    // further down still follows from 0001243.
    v.fieldByName("MATRICULA").setAsString("0001239");
    // Every later bond in this test gets a branch of its own, which keeps the rule on shared
    // accounts out of the picture.
    v.fieldByName("AGENCIA").setAsString("00998");
    r = salvarVinculo(v);
    ASSERT_TRUE(r.salvo) << qPrintable(sink.last());
    EXPECT_EQ(r.matricula, "0001239");

    // A number in use fails on post with the unique constraint; nothing is saved.
    const auto antes = vinculos();
    ds::Dataset& d = novoVinculo();
    d.fieldByName("MATRICULA").setAsString("0001234");
    d.fieldByName("AGENCIA").setAsString("00997");
    try {
        // Only the database notices the duplicate. The save has no refusal of its own for it, so a
        // caller must expect an exception here and not a result with salvo false.
        salvarVinculo(d);
        ADD_FAILURE() << "duplicate saved";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.what();
    }
    // Undoes the failed post. The count must still be three, which also shows that the two earlier
    // saves were committed by SalvarVinculo itself: this rollback would otherwise take them away
    // and leave one.
    dm.rollbackRetaining();
    EXPECT_EQ(vinculos(), antes);

    // A post that fails after numbering leaves no number behind: the next try numbers again.
    ds::Dataset& f = novoVinculo();
    // Passes the register's rules and fails in the database, so the error comes after the number
    // was assigned.
    f.fieldByName("CD_UNID_ORC").setAsInt(999);   // no such budget unit
    f.fieldByName("AGENCIA").setAsString("00995");
    EXPECT_THROW(salvarVinculo(f), db::Error);
    dm.rollbackRetaining();
    EXPECT_TRUE(f.isEditing());
    // The number has to be null again. A leftover one would look typed at the next try and be kept
    // as it is, even if another bond had taken it meanwhile.
    EXPECT_TRUE(f.fieldByName("MATRICULA").isNull());
    f.fieldByName("CD_UNID_ORC").setAsInt(10);
    r = salvarVinculo(f);
    ASSERT_TRUE(r.salvo) << qPrintable(sink.last());
    EXPECT_EQ(r.matricula, "0001252");   // after 0001243: 000125 with its check digit

    // A largest number that is no integer: conversion error, nothing posted.
    vinculoDireto("X000001", 1, "S", "00002", "000000000002");
    commit();
    ds::Dataset& x = novoVinculo();
    x.fieldByName("AGENCIA").setAsString("00996");
    EXPECT_THROW(salvarVinculo(x), data::ConversionError);
    EXPECT_TRUE(x.isEditing());
    // The two extra bonds are 0001252 and the one inserted by SQL; the refused record added
    // nothing.
    EXPECT_EQ(vinculos(), antes + 2);
}

TEST_F(Cadastro, PersonRefusalsInOrderWithTheirTexts)
{
    struct Case
    {
        // Names the case in failure messages. The loop also compares it to pick out the 1910 case,
        // so that name must be changed in both places.
        const char* nome;
        std::function<void(ds::Dataset&)> mudar;
        QString titulo;
        QString mensagem;   // empty: saved
    };
    const QString erro = data::kAppTitle;
    // Each case changes a record that would otherwise be saved. The first has two faults, a
    // tripled letter and an age of 11, and must report the name, which fixes the order of the two
    // rules. "Josééé" shows that accented letters count, and the lower-case "n" that the permit
    // flag is compared without regard to case.
    const Case cases[] = {
        {"três iguais no nome (antes da idade)",
         [](ds::Dataset& p) {
             p.fieldByName("NOME").setAsString("Mariaaa");
             p.fieldByName("DATANASC").setAsDate(QDate(2015, 1, 1));
         },
         erro, kMsgTresCaracteres},
        {"três iguais no pai", [](ds::Dataset& p) { p.fieldByName("PAI").setAsString("Josééé"); }, erro,
         kMsgTresCaracteres},
        {"15 anos sem alvará", [](ds::Dataset& p) { p.fieldByName("DATANASC").setAsDate(QDate(2010, 3, 2)); }, erro,
         kMsgMenor16},
        {"15 anos sem alvará, digitado em minúscula",
         [](ds::Dataset& p) {
             p.fieldByName("DATANASC").setAsDate(QDate(2010, 3, 2));
             p.fieldByName("ALVARA_16ANOS").setAsString("n");
         },
         erro, kMsgMenor16},
        {"15 anos com alvará", [](ds::Dataset& p) {
             p.fieldByName("DATANASC").setAsDate(QDate(2010, 3, 2));
             p.fieldByName("ALVARA_16ANOS").setAsString("S");
         }, {}, {}},
        // Sixteen on the day: days / 365.25 would give 15 and refuse.
        {"16 anos no aniversário", [](ds::Dataset& p) { p.fieldByName("DATANASC").setAsDate(QDate(2010, 3, 1)); },
         {}, {}},
        {"CNH inválida", [](ds::Dataset& p) { p.fieldByName("CNH").setAsString("12345678910"); },
         data::kAttentionTitle, kMsgCnhInvalida},
        {"CNH com letras", [](ds::Dataset& p) { p.fieldByName("CNH").setAsString("1234A678900"); },
         data::kAttentionTitle, kMsgCnhInvalida},
        {"data em 01/01/1910", [](ds::Dataset& p) { p.fieldByName("DATA_EMISS_RG").setAsDate(QDate(1910, 1, 1)); },
         data::kAttentionTitle, QString()},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        ds::Dataset& p = novaPessoa();
        c.mudar(p);
        const ResultadoSalvar r = salvarPessoa(p);
        // The text of this refusal is not one of the message constants, so only a part of it is
        // compared. Without this branch the empty mensagem would be read as a case that must be
        // saved.
        if (c.nome == std::string("data em 01/01/1910")) {
            EXPECT_FALSE(r.salvo);
            ASSERT_EQ(sink.shown.size(), 1u);
            EXPECT_TRUE(sink.last().contains("data inválida")) << qPrintable(sink.last());
            p.cancel();
            continue;
        }
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(r.salvo) << c.nome << ": " << qPrintable(sink.last());
            continue;
        }
        EXPECT_FALSE(r.salvo) << c.nome;
        ASSERT_TRUE(r.recusa) << c.nome;
        EXPECT_EQ(r.recusa->mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(r.recusa->titulo, c.titulo) << c.nome;
        // Exactly one message: a refusal ends the save, so a record with several faults reports
        // just the first.
        ASSERT_EQ(sink.shown.size(), 1u) << c.nome;
        EXPECT_EQ(sink.last(), c.mensagem);
        // The record must stay in editing so that the operator can correct it and save again.
        EXPECT_TRUE(p.isEditing()) << c.nome;
        // Drops the refused record before the next case opens the shared dataset.
        p.cancel();
    }
    // The sixteen-year-old's permit flag is forced to 'N'; the minor's stays.
    EXPECT_EQ(scalar("SELECT ALVARA_16ANOS FROM FUNCIONARIO WHERE DATANASC = '2010-03-01'").toString(), "N");
    // Only the case with the permit was stored with this birth date; the two without it were
    // refused, so the query finds one row.
    EXPECT_EQ(scalar("SELECT ALVARA_16ANOS FROM FUNCIONARIO WHERE DATANASC = '2010-03-02'").toString(), "S");
}

TEST_F(Cadastro, PersonSavedCleanedWithApostrophesAndMadeCurrentByKey)
{
    // A person with a higher number than the new one will get. A save that looked for the largest
    // key to find its own record would land on this person.
    pessoaDireta(9000, "Outra pessoa de outro operador");
    commit();
    ds::Dataset& p = novaPessoa();
    p.fieldByName("NOME").setAsString("  Maria   D'Ávila");
    p.fieldByName("NACIONALIDADE").setAsString("3-ESTRANGEIRO C/ V.TEMPORARIO");
    p.fieldByName("T_ELEITOR").setAsString("999999999999999");
    p.fieldByName("COD_IBGE").clear();
    // The first try already changes the record: a null residence code turns into an empty text
    // before the required check. The same record is then corrected and saved, as an operator would
    // do after a refusal.
    const ResultadoSalvar r = salvarPessoa(p);
    // The null residence code became the empty text, which the required check refuses.
    EXPECT_FALSE(r.salvo);
    p.fieldByName("COD_IBGE").setAsString("2304400");
    const ResultadoSalvar s = salvarPessoa(p);
    ASSERT_TRUE(s.salvo) << qPrintable(sink.last());
    EXPECT_LT(s.chave, 9000);
    // After the save the dataset holds just the saved person, found by the key returned in chave,
    // not the whole table it was opened on.
    EXPECT_EQ(p.recordCount(), 1);
    EXPECT_EQ(p.fieldByName("MATRICULA").asInt(), s.chave);
    const FuncaoGeral::SqlParams k{{"M", s.chave}};
    // The ends are trimmed, runs of spaces become one, and the apostrophe is stored as it was
    // typed.
    EXPECT_EQ(scalar("SELECT NOME FROM FUNCIONARIO WHERE MATRICULA = :M", k).toString(), "Maria D'Ávila");
    EXPECT_EQ(scalar("SELECT RUA FROM FUNCIONARIO WHERE MATRICULA = :M", k).toString(), "Rua das Flores");
    EXPECT_EQ(scalar("SELECT ESTADO_CIVIL FROM FUNCIONARIO WHERE MATRICULA = :M", k).toString(), "C");
    EXPECT_EQ(scalar("SELECT GRAU_INSTRUCAO FROM FUNCIONARIO WHERE MATRICULA = :M", k).toString(), "07");
    // novaPessoa filled in a Brazilian birthplace; for a foreigner the save replaces it with
    // zeros.
    EXPECT_EQ(scalar("SELECT CD_NATURALIDADE FROM FUNCIONARIO WHERE MATRICULA = :M", k).toString(), "0000000");
}

// A voter title that fails its check is refused by the save of either employee register, naming the
// field, with the cursor put in it; nothing is stored. A valid title and a foreigner's 999999999999999
// are saved.
TEST_F(Cadastro, VoterTitleThatFailsItsCheckIsRefusedOnSave)
{
    struct Caso
    {
        const char* titulo;
        const char* nacionalidade;
        // Points at the message constant itself, so the test follows a change of wording; null
        // marks a title that must be saved.
        const QString* recusa;   // none: saved
    };
    // A title is eight digits, a two-digit state and two check digits. For 004356870906 the
    // weights 2 to 9 over 00435687 give 230, remainder 10, written 0; then 0, 9 and 0 by 7, 8 and
    // 9 give 72, remainder 6. So the check digits are 06. In 123456782992 they are right, 92, and
    // only the state fails. The last case is a valid title that is refused because the person is a
    // foreigner.
    const Caso casos[] = {
        {"004356870906", "1-BRASILEIRO(A)", nullptr},
        {"123456780191", "1-BRASILEIRO(A)", nullptr},
        {"999999999999999", "3-ESTRANGEIRO C/ V.TEMPORARIO", nullptr},
        {"004356870907", "1-BRASILEIRO(A)", &kMsgTituloEleitorInvalido},   // a check digit off by one
        {"123456782992", "1-BRASILEIRO(A)", &kMsgTituloEleitorInvalido},   // no state 29
        {"1", "1-BRASILEIRO(A)", &kMsgTituloEleitorInvalido},
        {"00435687O906", "1-BRASILEIRO(A)", &kMsgTituloEleitorInvalido},   // a letter O
        {"004356870906", "3-ESTRANGEIRO C/ V.TEMPORARIO", &kMsgTituloEleitorEstrangeiro},
    };
    // The two registers save by different functions but must agree on these rules, so each runs
    // through the same cases.
    const std::function<ResultadoSalvar(ds::Dataset&)> salvar[] = {
        [this](ds::Dataset& p) { return salvarPessoa(p); },
        [this](ds::Dataset& p) {
            // The second register's lists are bound to their columns.
            p.fieldByName("GRAU_INSTRUCAO").setAsString("07");
            p.fieldByName("ESTADO_CIVIL").setAsString("C");
            PassosPessoaFuncionarios passos;
            passos.validarFormulario = [&] { return ui::ValidarFormulario(p, sink, {"MATRICULA"}); };
            return SalvarPessoaFuncionarios(dm.VADIravid, p, hoje, sink, passos);
        },
    };
    int registro = 0;
    for (const auto& s : salvar) {
        ++registro;
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::to_string(registro) + ": " + c.titulo + " / " + c.nacionalidade);
            sink.shown.clear();
            // Counted anew for each case because the accepted titles add rows as the loop goes on.
            const std::int64_t antes = scalar("SELECT COUNT(*) FROM FUNCIONARIO").toInt();
            ds::Dataset& p = novaPessoa();
            p.fieldByName("T_ELEITOR").setAsString(QString::fromLatin1(c.titulo));
            p.fieldByName("NACIONALIDADE").setAsString(QString::fromLatin1(c.nacionalidade));
            const ResultadoSalvar r = s(p);
            if (!c.recusa) {
                EXPECT_TRUE(r.salvo) << qPrintable(sink.last());
                continue;
            }
            EXPECT_FALSE(r.salvo);
            ASSERT_TRUE(r.recusa);
            // The field name is what lets the form put the cursor in the right place, so it is as
            // much a part of the refusal as the text.
            EXPECT_EQ(r.recusa->campo, "T_ELEITOR");
            EXPECT_EQ(r.recusa->mensagem, *c.recusa);
            EXPECT_TRUE(c.recusa->contains("\"Título de Eleitor\""));
            EXPECT_EQ(sink.last(), *c.recusa);
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM FUNCIONARIO").toInt(), antes);
            p.cancel();
        }
    }
}

TEST_F(Cadastro, MissingPisTypeWarnsThenTheRequiredCheckRefuses)
{
    ds::Dataset& p = novaPessoa();
    p.fieldByName("TIPO_PIS_PASEP").clear();
    const ResultadoSalvar r = salvarPessoa(p);
    EXPECT_FALSE(r.salvo);
    // The missing type only warns and lets the save go on; the refusal comes from the required
    // check that follows. The order of the two messages is fixed here.
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].text, kMsgTipoPis);
    EXPECT_TRUE(sink.shown[1].text.startsWith("Preencha o campo")) << qPrintable(sink.shown[1].text);
}

TEST_F(Cadastro, BondRefusalsInOrderWithTheirTexts)
{
    pessoaDireta(1, "Ana");
    pessoaDireta(2, "Bia");
    pessoaDireta(3, "Caio");
    modo("02");
    // Other persons' bonds on account 00123/000000012345, one of them inactive.
    vinculoDireto("0000100", 2, "N");
    vinculoDireto("0000101", 3, "S");
    vinculoDireto("0000102", 3, "S");
    vinculoDireto("0000103", 2, "S");
    // The person's own bond on another account, with a leave up to 10/03/2026.
    vinculoDireto("0000200", 1, "S", "00555", "000000055555");
    // The leave ends on 10 March. A dismissal on the 9th falls inside it and is refused; the next
    // test dismisses on the 10th, which passes.
    sql("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL) "
        "VALUES (1, 1, '0000200', '01', 'Licença', '2026-02-01', '2026-03-10')");
    commit();

    struct Case
    {
        const char* nome;
        std::function<void(ds::Dataset&)> mudar;
        QString titulo;
        QString mensagem;   // empty: saved
        // False by default, so only the cases without an account need to name it.
        bool semConta = false;
    };
    const QString erro = data::kAppTitle;
    const auto semBanco = [](ds::Dataset& v) {
        for (const char* c : {"BANCO", "AGENCIA", "CONTA"})
            v.fieldByName(c).clear();
    };
    const Case cases[] = {
        {"Banco do Brasil com dígito errado, checado ao salvar",
         [](ds::Dataset& v) {
             // Two things are wrong here. Branch 0099 weighs to 45, remainder 1, so its check
             // character would be X and not the 9 of novoVinculo's 00999. The account's message is
             // expected, so the account is tested before the branch.
             v.fieldByName("BANCO").setAsString("001");
             v.fieldByName("CONTA").setAsString("000000012346");
         },
         erro, kMsgContaBB},
        {"sem conta, dados bancários vazios", semBanco, {}, {}, true},
        {"sem conta, Banco do Brasil sem conta digitada",
         [](ds::Dataset& v) {
             v.fieldByName("BANCO").setAsString("001");
             v.fieldByName("AGENCIA").clear();
             v.fieldByName("CONTA").clear();
         },
         {}, {}, true},
        {"conta de outros (três, a inativa conta)",
         [](ds::Dataset& v) {
             v.fieldByName("AGENCIA").setAsString("00123");
             v.fieldByName("CONTA").setAsString("000000012345");
             v.fieldByName("PROCESSA").setAsString("N");   // later rule, not reached
         },
         erro, kMsgContaCompartilhada + "0000100;0000101;0000102;"},
        {"agência 00000 nunca confere",
         [](ds::Dataset& v) {
             v.fieldByName("AGENCIA").setAsString("00000");
             v.fieldByName("CONTA").setAsString("000000012345");
         },
         {}, {}},
        {"desligado com afastamento até o dia seguinte",
         [](ds::Dataset& v) {
             // Uses the existing bond's number so that its leave is found. The refusal comes
             // before the post, so the duplicate number never reaches the unique constraint.
             v.fieldByName("MATRICULA").setAsString("0000200");
             v.fieldByName("DATA_DESLIG").setAsDate(QDate(2026, 3, 9));
         },
         erro, kMsgAfastamentosAbertos},
        {"lotação de outro órgão", [](ds::Dataset& v) { v.fieldByName("ORGAO").setAsInt(2); }, erro, kMsgLotacaoOrgao},
        {"lotação de outra fonte", [](ds::Dataset& v) { v.fieldByName("FONTE").setAsInt(31); }, erro, kMsgLotacaoFonte},
        {"não processa sem motivo", [](ds::Dataset& v) { v.fieldByName("PROCESSA").setAsString("n"); }, erro,
         kMsgMotivoAfastamento},
        {"carga acima do nível, marca gravada",
         [](ds::Dataset& v) {
             // The bond has 200 hours and level 80 allows 100. That is refused only when
             // SAL_PROP_CH is stored as 'S'; the next case has the same hours without the mark and
             // is saved.
             v.fieldByName("CD_NIVSAL").setAsInt(80);
             v.fieldByName("SAL_PROP_CH").setAsString("S");
         },
         erro, kMsgCargaHoraria},
        {"carga acima do nível sem a marca gravada",
         [](ds::Dataset& v) {
             v.fieldByName("CD_NIVSAL").setAsInt(80);
             v.fieldByName("AGENCIA").setAsString("00888");
         },
         {}, {}},
    };
    for (const Case& c : cases) {
        sink.shown.clear();
        ds::Dataset& v = novoVinculo();
        c.mudar(v);
        TelaVinculo t = tela();
        t.semConta = c.semConta;
        // Calls the register's function directly, since salvarVinculo would use tela() without the
        // case's semConta.
        const ResultadoSalvar r = SalvarVinculo(ctx(), v, 1, t, sink);
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(r.salvo) << c.nome << ": " << qPrintable(sink.last());
            continue;
        }
        EXPECT_FALSE(r.salvo) << c.nome;
        ASSERT_TRUE(r.recusa) << c.nome;
        EXPECT_EQ(r.recusa->mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(r.recusa->titulo, c.titulo) << c.nome;
        EXPECT_EQ(sink.last(), c.mensagem) << c.nome;
        EXPECT_TRUE(v.isEditing()) << c.nome;
        v.cancel();
    }
}

TEST_F(Cadastro, DismissalOnTheLeavesLastDayPassesAndSiopeOrgansNeedPostingAndSource)
{
    pessoaDireta(1, "Ana");
    modo("02");
    vinculoDireto("0000200", 1, "S", "00555", "000000055555");
    sql("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL) "
        "VALUES (1, 1, '0000200', '01', 'Licença', '2026-02-01', '2026-03-10')");
    commit();

    ds::Dataset& v = dm.tblVincFunc();
    // Opens the stored bond for editing instead of adding one, so its own leave is what the
    // dismissal date is compared with.
    v.setSql("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000200'");
    v.open();
    v.edit();
    v.fieldByName("DATA_DESLIG").setAsDate(QDate(2026, 3, 10));
    TelaVinculo t = tela();
    // The dismissal date does not switch the bond off in this call; ATIVO becomes 'N' from this
    // check box.
    t.ativo = false;
    const ResultadoSalvar r = SalvarVinculo(ctx(), v, 1, t, sink);
    ASSERT_TRUE(r.salvo) << qPrintable(sink.last());
    EXPECT_EQ(scalar("SELECT ATIVO FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000200'").toString(), "N");

    // SIOPE organ: posting first, then source, as "Atenção" warnings.
    for (auto [lotacao, fonte, msg] : {std::tuple{0, 30, kMsgSiopeLotacao}, std::tuple{60, 0, kMsgSiopeFonte}}) {
        ds::Dataset& n = novoVinculo();
        n.fieldByName("ORGAO").setAsInt(2);
        n.fieldByName("LOTACAO").setAsInt(lotacao);
        n.fieldByName("FONTE").setAsInt(fonte);
        // The posting check by organ accepts posting 0 (none) but not 60 of organ 1: use no posting organ.
        if (lotacao == 60)
        {
            sql("UPDATE LOTACAO SET CD_ORGAO = NULL, CD_FONTE = NULL WHERE CODIGO = 60");
            // The sector carries source 30 as well, so its source is cleared along with the
            // posting's to let a bond without a source get as far as the SIOPE rule.
            sql("UPDATE SETOR SET CD_FONTE = NULL WHERE CODIGO = 20");
        }
        const ResultadoSalvar s = salvarVinculo(n);
        EXPECT_FALSE(s.salvo);
        ASSERT_TRUE(s.recusa);
        EXPECT_EQ(s.recusa->mensagem, msg);
        EXPECT_EQ(s.recusa->titulo, data::kAttentionTitle);
        n.cancel();
    }
}

TEST_F(Cadastro, SavedBondTakesThePersonAndTheCheckBoxes)
{
    pessoaDireta(1, "Ana");
    modo("02");
    commit();
    ds::Dataset& v = novoVinculo();
    v.fieldByName("CD_FUNCIONA").setAsInt(999);   // overwritten by the person
    const ResultadoSalvar r = salvarVinculo(v);
    ASSERT_TRUE(r.salvo) << qPrintable(sink.last());
    EXPECT_EQ(r.matricula, "0000001");
    const FuncaoGeral::SqlParams k{{"C", r.chave}};
    // The columns are joined into one text to compare them in one go. In SQL a null part makes the
    // whole text null, so the comparison also fails if the save leaves one of them unset.
    const QString cols = "CD_FUNCIONA||'|'||ATIVO||PIRRF||PINSS||NIVEL||DEDUZIR_INNS_OUTROVINC||INO_TETO_MAX||'|'||"
                         "AGENT_NOCIV||'|'||COD_ADM";
    // Read from the left: person 1 instead of the 999 typed; ATIVO and PIRRF 'S' from the two
    // boxes ticked in tela(); the next four 'N' from boxes left empty; 01 cut from the harmful
    // agent's text; 10 from codAdm.
    EXPECT_EQ(scalar("SELECT " + cols + " FROM VINCULOS_FUNCIONARIO WHERE CODIGO = :C", k).toString(),
              "1|SSNNNN|01|10");
    // Shown again, the check boxes read what was written.
    const TelaVinculo lida = TelaDoVinculo(dm.tblVincFunc());
    EXPECT_TRUE(lida.ativo);
    EXPECT_TRUE(lida.naoDescontaIrrf);
    EXPECT_FALSE(lida.naoDescontaInss);
    EXPECT_EQ(dm.tblVincFunc().fieldByName("CODIGO").asInt(), r.chave);
}

TEST_F(Cadastro, BranchKeptWithItsCheckCharacterAccountFilledOnTheLeftAndBancoDoBrasilChecked)
{
    pessoaDireta(1, "Ana");
    modo("02");
    commit();
    const QString semDigito = QStringLiteral("sem o seu dígito");
    const QString naoConfere = QStringLiteral("não confere");
    // As typed by an operator who saves without leaving the fields (nothing filled them yet).
    const struct
    {
        const char *banco, *agencia, *conta;
        // The form in which the values are stored: the bank filled to three digits, the branch
        // without its hyphen, the account filled to twelve characters, letters in upper case. "1",
        // "1234-3" and "1009x" become 001, 12343 and 00000001009X, with 3 on its own at the end.
        const char* gravado;   // BANCO|AGENCIA|CONTA|DV_AGENCIA; nullptr: refused
        const char* campo;     // the field a refusal names
        QString recusa;        // part of the refusal's text
    } casos[] = {
        // BB's branch 1234 has the check digit 3 (5, 4, 3, 2 from the left: 30, remainder 8).
        {"1", "12343", "123455", "001|12343|000000123455|3", nullptr, {}},
        {"1", "1234-3", "1009x", "001|12343|00000001009X|3", nullptr, {}},
        // 1584-9, and a branch whose remainder 1 gives "X" (1236) and one whose remainder 0 gives "0".
        {"1", "15849", "123455", "001|15849|000000123455|9", nullptr, {}},
        {"1", "1236x", "123455", "001|1236X|000000123455|X", nullptr, {}},
        {"1", "00000", "123455", "001|00000|000000123455|0", nullptr, {}},
        // Caixa: the check character the file carries, kept as typed, no rule to check it by.
        {"104", "01627", "99999", "104|01627|000000099999|7", nullptr, {}},
        // Other banks: the four digits, filled to four, without a check character.
        {"237", "999", "99999", "237|0999|000000099999|", nullptr, {}},
        // Refused: a wrong account; a branch without its check character; a wrong BB check digit.
        {"1", "12343", "123456", nullptr, "CONTA", kMsgContaBB},
        {"1", "1234", "123455", nullptr, "AGENCIA", semDigito},
        {"104", "0162", "99999", nullptr, "AGENCIA", semDigito},
        {"1", "12345", "123455", nullptr, "AGENCIA", naoConfere},
        {"1", "01234", "123455", nullptr, "AGENCIA", naoConfere},
    };
    for (const auto& c : casos) {
        sink.shown.clear();
        ds::Dataset& v = novoVinculo();
        v.fieldByName("BANCO").setAsString(c.banco);
        v.fieldByName("AGENCIA").setAsString(c.agencia);
        v.fieldByName("CONTA").setAsString(c.conta);
        const ResultadoSalvar r = salvarVinculo(v);
        if (!c.gravado) {
            EXPECT_FALSE(r.salvo) << c.agencia;
            ASSERT_TRUE(r.recusa) << c.agencia;
            EXPECT_EQ(r.recusa->campo, c.campo) << c.agencia;
            // The last two refusals differ in cause. 12345 has 5 where branch 1234 needs 3. 01234
            // is read as branch 0123 with digit 4: 0, 4, 6 and 6 make 16, remainder 5, so the
            // digit would be 6. Four digits filled with a zero are thus not taken for a complete
            // branch.
            EXPECT_TRUE(sink.last().contains(c.recusa)) << c.agencia << ": " << qPrintable(sink.last());
            if (QString::fromLatin1(c.campo) == u"AGENCIA")
                EXPECT_TRUE(sink.last().contains(QStringLiteral("\"Agência\""))) << qPrintable(sink.last());
            v.cancel();
            continue;
        }
        ASSERT_TRUE(r.salvo) << c.agencia << ": " << qPrintable(sink.last());
        // DV_AGENCIA is null for banks without a check character; without COALESCE that null would
        // wipe out the whole joined text.
        EXPECT_EQ(scalar("SELECT BANCO || '|' || AGENCIA || '|' || CONTA || '|' || COALESCE(DV_AGENCIA, '') "
                         "FROM VINCULOS_FUNCIONARIO WHERE CODIGO = :C",
                         {{"C", r.chave}})
                      .toString()
                      .toStdString(),
                  c.gravado);
    }
}

// A branch saved before the register asked for its check character ("00162": 0016-2, or 0162
// filled with a zero) keeps DV_AGENCIA null when its bond is saved for another field, so a payment
// file still names it; typed again by the clerk, it is the registered branch.
TEST_F(Cadastro, OlderBranchWithoutItsCharacterStaysUnmarkedUntilTheClerkTypesIt)
{
    pessoaDireta(1, "Ana");
    modo("02");
    commit();
    ds::Dataset& v = novoVinculo();
    const ResultadoSalvar r = salvarVinculo(v);
    ASSERT_TRUE(r.salvo) << qPrintable(sink.last());
    // Puts the stored bond back into the older state by SQL, since the register would write the
    // check character itself.
    sql("UPDATE VINCULOS_FUNCIONARIO SET AGENCIA = '00162', DV_AGENCIA = NULL WHERE CODIGO = :C", {{"C", r.chave}});
    commit();
    const auto dv = [&] {
        // Shows a null as "-", which cannot be mistaken for a digit or X.
        return scalar("SELECT COALESCE(DV_AGENCIA, '-') FROM VINCULOS_FUNCIONARIO WHERE CODIGO = :C", {{"C", r.chave}})
            .toString();
    };
    // Reads the bond again: the dataset still holds the branch from the save and knows nothing of
    // the update made by SQL.
    v.setSql("SELECT * FROM VINCULOS_FUNCIONARIO WHERE CODIGO = " + QString::number(r.chave));
    v.open();
    v.edit();
    // Only the hours change. The save must not work out a check character from a branch nobody
    // touched, because 00162 can be read in two ways.
    v.fieldByName("HORA_SEM").setAsInt(30);
    ASSERT_TRUE(salvarVinculo(v).salvo) << qPrintable(sink.last());
    EXPECT_EQ(dv(), "-");
    // The clerk types the branch (the form marks it on leaving the field) and saves.
    v.edit();
    v.fieldByName("AGENCIA").setAsString("00162");
    // The text typed equals the text stored, so the save alone could not tell that the clerk
    // confirmed it. This call records the last character, 2, as the check character.
    GravarDigitoAgencia(v, true);
    ASSERT_TRUE(salvarVinculo(v).salvo) << qPrintable(sink.last());
    EXPECT_EQ(dv(), "2");
    // A branch changed to four digits has no check character.
    v.edit();
    v.fieldByName("BANCO").setAsString("237");
    v.fieldByName("AGENCIA").setAsString("162");
    ASSERT_TRUE(salvarVinculo(v).salvo) << qPrintable(sink.last());
    // Both parts are checked: the branch filled to four digits, and the old 2 gone, so that it
    // does not stay behind with a branch it does not belong to.
    EXPECT_EQ(scalar("SELECT AGENCIA || COALESCE(DV_AGENCIA, '-') FROM VINCULOS_FUNCIONARIO WHERE CODIGO = :C",
                     {{"C", r.chave}})
                  .toString(),
              "0162-");
}

// The refusal of a wrong BB account shows how an account is typed; its example is an account
// that passes the check, typed as the message says.
TEST(ChecagensDigitacao, TheBancoDoBrasilAccountMessagesExamplePassesItsCheck)
{
    // Takes the account, its digit and the typed form out of the message itself, so a reworded
    // example is tested too, and a changed sentence fails at the match.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("a conta (\\d+)-(\\w) se digita (\\w+)")).match(kMsgContaBB);
    ASSERT_TRUE(m.hasMatch()) << qPrintable(kMsgContaBB);
    EXPECT_EQ(m.captured(1) + m.captured(2), m.captured(3));
    // The checks return the refusal's text, or nothing when the value passes, so false means
    // accepted here and in the next test.
    EXPECT_FALSE(VerificarContaBB("001", ContaGravada(m.captured(3))));
    // The example before: its check digit is 5, not 6.
    EXPECT_TRUE(VerificarContaBB("001", ContaGravada("123456")));
}

TEST(ChecagensDigitacao, CpfPisAndAccountsNeverRaise)
{
    // An empty CPF passes, because asking for it is the job of the required-field check and not of
    // the check while typing.
    EXPECT_FALSE(VerificarCpf(""));
    EXPECT_FALSE(VerificarCpf("52998224725"));
    for (const char* bad : {"52998224724", "529982247X5", "52998a24725", "529.982.247-25"})
        EXPECT_EQ(VerificarCpf(bad).value_or(""), kMsgCpfInvalido) << bad;
    // The number is trimmed and filled to eleven digits before it is checked. With the weights 3,
    // 2, 9 down to 2, the first ten digits give 202, remainder 4, and 11 minus 4 is the final 7.
    // The same sum for 1203456789 is 189, remainder 2, so its digit is 9 and the 8 below is
    // refused.
    EXPECT_EQ(PisGravado(" 1234567897 "), "01234567897");
    EXPECT_FALSE(VerificarPis(PisGravado("1234567897")));
    for (const char* bad : {"1203456789A", "12034567898", "PIS"})
        EXPECT_EQ(VerificarPis(PisGravado(bad)).value_or(""), kMsgPisInvalido) << bad;
    // Only bank 001 has this rule; for another bank even letters pass.
    EXPECT_FALSE(VerificarContaBB("104", "ABC"));
    EXPECT_EQ(VerificarContaBB("001", "12A").value_or(""), kMsgContaBB);
    EXPECT_EQ(MatriculaPesquisa("123"), "0000123");
    EXPECT_EQ(AgenciaGravada("12"), "0012");
    // A hyphen marks the last character as the check character and is removed, giving five
    // characters. Plain 1234 stays at four, since nothing says that its last digit is one.
    EXPECT_EQ(AgenciaGravada(" 1584-9 "), "15849");
    EXPECT_EQ(AgenciaGravada("1234"), "1234");
    // A lone zero is the exception to filling up to four: it becomes the five zeros that stand for
    // no branch.
    EXPECT_EQ(AgenciaGravada("0"), "00000");
    EXPECT_EQ(ContaGravada("345"), "000000000345");
    EXPECT_EQ(VerificarFoto("/x/foto.jpeg", 49999), FotoAceita::Sim);
    // The limit itself is already too large, and 49999 is the last size accepted. The upper-case
    // extension gives a size refusal and not one of format, so the case of the letters does not
    // matter.
    EXPECT_EQ(VerificarFoto("/x/foto.JPG", 50000), FotoAceita::Tamanho);
    EXPECT_EQ(VerificarFoto("/x/foto.png", 10), FotoAceita::Formato);
}

} // namespace cadastro_funcionario_test
