// The second employee register's rules on a throwaway database: the bond's
// checks in their order, the save's own checks and completions, the sector
// number, the copy of the previous bond and the operations history.

#include "TestDatabase.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "employees/CadastroFuncionarios.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace cadastro_funcionarios_test {

using namespace employees;

namespace {

// Each message adds one entry to both lists, so equal indexes belong to the same message. Most
// tests clear only textos between steps, which puts the two lists out of step; an index into
// titulos is reliable only while neither list has been cleared.
struct Sink : data::MessageSink
{
    QStringList textos;
    QStringList titulos;
    using data::MessageSink::show;
    // This override alone would hide the other overloads of show, so the using line above brings
    // them back. The icon is dropped, and no test can check it.
    void show(const QString& title, const QString& text, Icon) override
    {
        titulos << title;
        textos << text;
    }
};

// GoogleTest builds a new fixture object for each test, so the database, the recorded messages and
// the open datasets never carry over from one test to the next.
class Funcionarios : public ::testing::Test
{
public:
    // Member order matters here. Destruction runs in reverse, so aux goes before dm, dm before the
    // sink it points to, and the database files go last, after their user is gone.
    testsupport::TestDatabase files;
    QTemporaryDir root;
    Sink sink;
    TDm dm{&sink};
    TDmAux aux{dm};
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.connectMain(p);
        env.root = root.path();
        env.mensagens = &sink;
        // Organ 1 has SIOPE 'N' and owns unit 10 with sectors 20, 21 (inactive) and 22 (no
        // department). Organ 2 has SIOPE 'S' and owns unit 11 with sector 23. Posting 60 belongs
        // to organ 1 and 61 to organ 2. Changing one of these links or flags changes which check a
        // test case reaches.
        for (const char* s : {
                 "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, SIOPE) VALUES (1, 'Saude', '01', '01', 'N')",
                 "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, SIOPE) VALUES (2, 'Educacao', '02', '02', 'S')",
                 "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (10, 'Fundo', 1, '01', '03')",
                 "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (11, 'Escolas', 2, '01', '05')",
                 "INSERT INTO FONTE (CODIGO, NOME) VALUES (30, 'Tesouro')",
                 "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (40, 'Administracao')",
                 "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (41, 'Ensino')",
                 "INSERT INTO DISTRITO (CODIGO, NOME) VALUES (50, 'Sede')",
                 "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, INF_TCM, ATIVO) "
                 "VALUES (20, 'Hospital', 1, 10, '099', 30, 40, 'S', 'S')",
                 "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, INF_TCM, ATIVO) "
                 "VALUES (21, 'Fechado', 1, 10, '098', 30, 40, 'S', 'N')",
                 "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, INF_TCM, ATIVO) "
                 "VALUES (22, 'Sem depto', 1, 10, '097', 30, 'S', 'S')",
                 "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, INF_TCM, ATIVO) "
                 "VALUES (23, 'Escola', 2, 11, '001', 30, 41, 'S', 'S')",
                 "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (60, 'Central', 50, 1)",
                 "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO) VALUES (61, 'Outra', 50, 2)",
                 "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (70, 'Enfermeiro', "
                 "'ENF', 2500, '223505', 'N')",
                 "INSERT INTO NIVEL_SALARIO (CODIGO, SALARIO, REF, CARGA_HORARIA) VALUES (80, 3000, 'A1', 100)",
                 "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                 "VINCULO_DIRF, REG_PREV) VALUES (1, 'Celetista', 'X', 'S', '10', 'S', 1, 'N', 1, '1')",
                 "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                 "VINCULO_DIRF, REG_PREV) VALUES (2, 'Estatutario', 'X', 'S', '10', 'S', 1, 'N', 1, '2')",
                 "INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                 "VINCULO_DIRF, REG_PREV) VALUES (3, 'Especial', 'X', 'S', '10', 'S', 1, 'N', 1, '3')"})
            sql(QString::fromLatin1(s));
        pessoa(1, "Ana");
        pessoa(2, "Bruno");
        // The one bond that exists at the start of every test. It belongs to person 1; person 2
        // begins with none, and the tests of new and copied bonds rely on that.
        vinculo("0000001", 1);
        dm.commitRetaining();
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, &aux, env); }
    void sql(const QString& text, const FuncaoGeral::SqlParams& p = {}) { dm.VADIravid.execute(text, p); }
    db::Value scalar(const QString& text) { return db::scalar(dm.VADIravid, text); }

    void pessoa(int matricula, const char* nome)
    {
        // PIS_PASEP, CTPS and SERIE_CTPS are left out on purpose of the column list's users: the
        // person test expects the message that asks for them. Both people get the same CPF.
        sql("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
            "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
            "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:M, :N, '1980-01-01', "
            "'52998224725', 'Rua A', '1', 'Centro', '60000000', '2304400', '07', '1', 'SSP', '2000-01-01', '1', '1', "
            "'1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'Mae')",
            {{"M", matricula}, {"N", QString::fromLatin1(nome)}});
    }
    // The default branch and account are the same for every caller, so two bonds made without
    // these arguments share a bank account. The other values agree with the seed (sector 20 in
    // organ 1, unit 10, department 40, source 30, posting 60), so an untouched bond passes every
    // check.
    void vinculo(const char* matricula, int pessoa, const char* agencia = "00123", const char* conta = "000000012345")
    {
        sql("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
            "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, HORAS_DIA, DAT_ADMISS, ATIVO, PROCESSA, BANCO, "
            "AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
            "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, FUNCAO, OBSERVACAO) "
            "VALUES (:MAT, :P, 1, 70, 1, 10, 20, 60, 40, 30, 100, 40, 8, '2020-01-01', 'S', 'S', '104', :AG, :CC, "
            "'N', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 70, 'obs')",
            {{"MAT", QString::fromLatin1(matricula)},
             {"P", pessoa},
             {"AG", QString::fromLatin1(agencia)},
             {"CC", QString::fromLatin1(conta)}});
    }
    // The bond 0000001 in edit.
    ds::Dataset& editar()
    {
        // This is the data module's own dataset, not a copy, so references from several calls name
        // the same record buffer. Tests that call it again cancel the earlier edit first;
        // otherwise unsaved values would still be pending when the query is replaced.
        ds::Dataset& v = dm.tblVincFunc();
        v.setSql("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000001'");
        v.open();
        v.edit();
        return v;
    }
    static void set(ds::Dataset& v, const char* campo, const db::Value& valor) { v.fieldByName(campo).setValue(valor); }
};

} // namespace

TEST_F(Funcionarios, BondChecksInTheirOrder)
{
    // preparar receives the fixture as well as the dataset, because some cases must insert rows in
    // other tables and not only change the bond.
    struct Caso
    {
        const char* nome;
        std::function<void(Funcionarios&, ds::Dataset&)> preparar;
        QString mensagem;   // empty: passes
    };
    // The digits in the names give the order of the checks; 10 is absent because it only warns. A
    // case must get past the lower checks: 9 sets ATIVO to 'N' so that 7 does not answer, and 11
    // and 12 move organ, sector and department together so that 4 and 5 pass. In 6 the level
    // allows 100 hours and the bond has 101.
    const Caso casos[] = {
        {"valid bond", [](Funcionarios&, ds::Dataset&) {}, {}},
        {"1 no sector before everything", [](Funcionarios&, ds::Dataset& v) {
             // The dismissal date on this active bond would be refused by check 7 too, so getting
             // the sector message proves that the sector is looked at first.
             v.fieldByName("SETOR").clear();
             set(v, "DATA_DESLIG", QDate(2024, 1, 1));
         }, kMsgInformeSetor},
        {"2 inactive sector", [](Funcionarios&, ds::Dataset& v) { set(v, "SETOR", 21); }, kMsgSetorInativo},
        {"3 a leave ending the day after the dismissal", [](Funcionarios& f, ds::Dataset& v) {
             // The leave ends on 2 February and the dismissal is on 1 February, one day too early.
             // The bond is still active, so check 7 would refuse it as well; the message shows
             // that 3 comes before 7.
             f.sql("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                   "DATA_FINAL) VALUES (1, 1, '0000001', '01', 'Licenca', '2024-01-01', "
                   "'2024-02-02')");
             set(v, "DATA_DESLIG", QDate(2024, 2, 1));
         }, kMsgDesligamentoAfastamentos},
        {"3 a leave ending on the dismissal day passes to 7", [](Funcionarios& f, ds::Dataset& v) {
             // Here both dates are 1 February. Check 3 refuses only a leave that ends after the
             // dismissal, so an equal date goes through and the active bond is caught by 7.
             f.sql("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, "
                   "DATA_FINAL) VALUES (1, 1, '0000001', '01', 'Licenca', '2024-01-01', "
                   "'2024-02-01')");
             set(v, "DATA_DESLIG", QDate(2024, 2, 1));
         }, kMsgDesligamentoAtivo},
        {"4 posting of another organ", [](Funcionarios&, ds::Dataset& v) { set(v, "LOTACAO", 61); },
         kMsgLotacaoOrgaoSetor},
        {"5 sector of another department", [](Funcionarios&, ds::Dataset& v) { set(v, "DEPARTAMENTO", 41); },
         kMsgSetorDepto},
        {"6 workload over the level's", [](Funcionarios&, ds::Dataset& v) {
             set(v, "SAL_PROP_CH", "S");
             set(v, "CD_NIVSAL", 80);
             set(v, "HORAS_TRAB", 101);
         }, kMsgCargaHoraria},
        {"7 dismissal date on an active bond", [](Funcionarios&, ds::Dataset& v) {
             set(v, "DATA_DESLIG", QDate(2024, 2, 1));
             set(v, "COD_DESLIG", "10");
         }, kMsgDesligamentoAtivo},
        {"8 code without date", [](Funcionarios&, ds::Dataset& v) { set(v, "COD_DESLIG", "10"); },
         kMsgCodigoSemDataDeslig},
        {"9 date without code", [](Funcionarios&, ds::Dataset& v) {
             set(v, "ATIVO", "N");
             set(v, "DATA_DESLIG", QDate(2024, 2, 1));
         }, kMsgDataSemCodigoDeslig},
        {"inactive with date and code passes", [](Funcionarios&, ds::Dataset& v) {
             set(v, "ATIVO", "N");
             set(v, "DATA_DESLIG", QDate(2024, 2, 1));
             set(v, "COD_DESLIG", "10");
         }, {}},
        {"11 SIOPE organ without posting", [](Funcionarios&, ds::Dataset& v) {
             set(v, "ORGAO", 2);
             set(v, "SETOR", 23);
             set(v, "DEPARTAMENTO", 41);
             set(v, "LOTACAO", "");
         }, kMsgSiopeLotacao},
        {"12 SIOPE organ without source", [](Funcionarios&, ds::Dataset& v) {
             set(v, "ORGAO", 2);
             set(v, "SETOR", 23);
             set(v, "DEPARTAMENTO", 41);
             set(v, "LOTACAO", 61);
             set(v, "FONTE", 0);
         }, kMsgSiopeSetorFonte},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ds::Dataset& v = editar();
        c.preparar(*this, v);
        sink.textos.clear();
        // The refusal reaches the caller twice, as the returned value and as a message in the
        // sink, and the assertions below compare both. The 1 is the person who owns the bond.
        const std::optional<Recusa> r = ValidaVinculoFuncionario(ctx(), v, 1, sink);
        if (c.mensagem.isEmpty()) {
            EXPECT_FALSE(r.has_value()) << (r ? r->mensagem.toStdString() : std::string());
            EXPECT_TRUE(sink.textos.isEmpty());
        } else {
            // A failed ASSERT leaves the whole test, which keeps the next line from reading an
            // empty optional.
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->mensagem, c.mensagem);
            // Comparing with a list of one entry also proves that the checks stop at the first
            // refusal.
            EXPECT_EQ(sink.textos, QStringList{c.mensagem});
        }
        // Dropping the edit gives the next case the stored row again. The leaves must go too: both
        // leave cases insert CODIGO 1, and a leave ending on 2 February would make check 3 answer
        // in the later cases that dismiss on 1 February.
        v.cancel();
        sql("DELETE FROM AFASTAMENTO");
    }
}

TEST_F(Funcionarios, SharedAccountOnlyWarnsAndTheChecksGoOn)
{
    // Two bonds of the other person with the branch and account of 0000001, so that the warning
    // has more than one number to list.
    vinculo("0000002", 2, "00123", "000000012345");
    vinculo("0000003", 2, "00123", "000000012345");
    ds::Dataset& v = editar();
    set(v, "COD_DESLIG", "10");
    const std::optional<Recusa> r = ValidaVinculoFuncionario(ctx(), v, 1, sink);
    ASSERT_EQ(sink.textos.size(), 1);
    EXPECT_EQ(r->mensagem, kMsgCodigoSemDataDeslig);   // 8 refuses before the warning of 10
    v.fieldByName("COD_DESLIG").clear();
    sink.textos.clear();
    // The warning is sent to the sink while the result stays empty, so a caller that looks only at
    // the result would not notice it. The text lists each other bond followed by a semicolon and
    // leaves out the bond being edited.
    EXPECT_FALSE(ValidaVinculoFuncionario(ctx(), v, 1, sink).has_value());
    EXPECT_EQ(sink.textos, QStringList{kMsgContaCompartilhada + "0000002;0000003;"});
    // "00000" as branch: no warning.
    set(v, "AGENCIA", "00000");
    sink.textos.clear();
    EXPECT_FALSE(ValidaVinculoFuncionario(ctx(), v, 1, sink).has_value());
    EXPECT_TRUE(sink.textos.isEmpty());
}

TEST_F(Funcionarios, SaveChecksAndCompletions)
{
    PassosPreparo passos;
    passos.usuario = "ana";
    // A fixed day keeps the results independent of the date on which the tests run.
    passos.hoje = QDate(2026, 3, 1);
    int validacoes = 0;
    // The counter shows whether the preparation got as far as the form's required-field check.
    passos.validarFormulario = [&] {
        ++validacoes;
        return true;
    };

    // Unticked "Ativo ?" without date and code: refused, nothing counted.
    ds::Dataset& v = editar();
    set(v, "ATIVO", "N");
    set(v, "CATEGORIA_SITUACAO", 0);
    PreparoVinculo r = PrepararVinculoFuncionarios(ctx(), v, 1, "CE", sink, passos);
    ASSERT_TRUE(r.recusa);
    EXPECT_EQ(sink.textos.last(), kMsgDesativarSemDesligamento);
    // The zero has become null although the save was refused, so this completion runs before the
    // refusal and a refused record may already be changed.
    EXPECT_TRUE(v.fieldByName("CATEGORIA_SITUACAO").isNull());
    EXPECT_EQ(validacoes, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTAGEM").toInt(), 0);
    // With both: counted as a deactivation; the ceiling flag of an inactive bond elsewhere becomes 'N'.
    set(v, "DATA_DESLIG", QDate(2026, 2, 1));
    set(v, "COD_DESLIG", "10");
    set(v, "TETO_MUNICIPAL", "S");
    // The same edit goes on from the refused attempt, now with date and code. In CE the ceiling
    // flag of an inactive bond is corrected silently; the PA case further down refuses it.
    r = PrepararVinculoFuncionarios(ctx(), v, 1, "CE", sink, passos);
    EXPECT_FALSE(r.recusa);
    EXPECT_TRUE(r.desativacao);
    EXPECT_EQ(v.fieldByName("TETO_MUNICIPAL").asString(), "N");
    // Joining the columns checks them in one comparison. In SQL a null in one of them would make
    // the whole text null and fail the test.
    EXPECT_EQ(scalar("SELECT TIPO || '|' || DESTINO || '|' || QTD FROM CONTAGEM").toString(), "DESATIVACAO|DSTVFUNC|1.00");
    v.cancel();

    // The remuneration-ceiling base in PI and PA.
    vinculo("0000002", 2);
    // The flagged bond belongs to person 2, while the one being saved belongs to person 1; PI and
    // PA still refuse the second flag.
    sql("UPDATE VINCULOS_FUNCIONARIO SET TETO_MUNICIPAL = 'S' WHERE MATRICULA = '0000002'");
    for (const char* uf : {"PI", "PA", "CE"}) {
        SCOPED_TRACE(uf);
        ds::Dataset& e = editar();
        set(e, "TETO_MUNICIPAL", "S");
        sink.textos.clear();
        r = PrepararVinculoFuncionarios(ctx(), e, 1, QString::fromLatin1(uf), sink, passos);
        EXPECT_EQ(bool(r.recusa), QString::fromLatin1(uf) != "CE");
        // The CE run must leave no text at all, even though the two bonds share the default
        // account: the shared-account warning comes from ValidaVinculoFuncionario, not from this
        // preparation.
        EXPECT_EQ(sink.textos, QString::fromLatin1(uf) == "CE" ? QStringList{} : QStringList{kMsgTetoUnico});
        if (r.recusa)
            EXPECT_EQ(r.recusa->titulo, kTituloAlerta);
        e.cancel();
    }
    // With the other flagged bond inactive, the text expected below concerns the state of the bond
    // being saved and not a second flag.
    sql("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N' WHERE MATRICULA = '0000002'");
    {
        ds::Dataset& e = editar();
        set(e, "TETO_MUNICIPAL", "S");
        set(e, "ATIVO", "N");
        set(e, "DATA_DESLIG", QDate(2026, 2, 1));
        set(e, "COD_DESLIG", "10");
        r = PrepararVinculoFuncionarios(ctx(), e, 1, "PA", sink, passos);
        EXPECT_EQ(sink.textos.last(), kMsgTetoInativo);
        e.cancel();
    }

    // Contribution over every bond: refused for own-scheme regimes "2" and "3".
    for (int tipo : {1, 2, 3}) {
        SCOPED_TRACE(tipo);
        ds::Dataset& e = editar();
        set(e, "INSS_BRUTO_2VINCULOS", "S");
        set(e, "VINCULO", tipo);
        r = PrepararVinculoFuncionarios(ctx(), e, 1, "BA", sink, passos);
        // In the seed, bond types 1, 2 and 3 have REG_PREV '1', '2' and '3', so the loop value
        // stands for both the type and its regime.
        EXPECT_EQ(bool(r.recusa), tipo != 1);
        if (r.recusa)
            EXPECT_EQ(r.recusa->mensagem, kMsgInssTodosVinculosRpps);
        e.cancel();
    }

    // A new bond: the person, the next number and the payslip flag.
    ds::Dataset& n = dm.tblVincFunc();
    // Appending leaves nearly every column empty. The preparation can still succeed because the
    // form check passed in here returns true without looking.
    n.append();
    set(n, "AGENCIA", "00000");
    set(n, "CONTA", "000000099999");
    r = PrepararVinculoFuncionarios(ctx(), n, 2, "BA", sink, passos);
    EXPECT_FALSE(r.recusa);
    EXPECT_EQ(n.fieldByName("CD_FUNCIONA").asInt(), 2);
    // 0000001 and 0000002 are stored, so the next number is 0000003, kept at seven digits with
    // leading zeros.
    EXPECT_EQ(n.fieldByName("MATRICULA").asString(), "0000003");
    // The payslip flag becomes 'S' for branch "00000". The steps below show the second way to get
    // it: with a real branch, bancoSemConta alone decides between 'S' and 'N'.
    EXPECT_EQ(n.fieldByName("CONTRA_CHEQUE").asString(), "S");
    set(n, "AGENCIA", "01234");
    passos.bancoSemConta = true;
    PrepararVinculoFuncionarios(ctx(), n, 2, "BA", sink, passos);
    EXPECT_EQ(n.fieldByName("CONTRA_CHEQUE").asString(), "S");
    passos.bancoSemConta = false;
    PrepararVinculoFuncionarios(ctx(), n, 2, "BA", sink, passos);
    EXPECT_EQ(n.fieldByName("CONTRA_CHEQUE").asString(), "N");
    // Without account, an empty branch and account are no missing fields: they take the
    // placeholders of "no account" before the required-field check.
    set(n, "AGENCIA", db::Value());
    set(n, "CONTA", db::Value());
    passos.bancoSemConta = true;
    QStringList vazios;
    // The callback reads the fields at the moment it is called, so it sees whether the
    // placeholders are already there. The names it collects appear in the failure text.
    passos.validarFormulario = [&] {
        for (const char* c : {"AGENCIA", "CONTA"})
            if (n.fieldByName(c).asString().isEmpty())
                vazios << c;
        return vazios.isEmpty();
    };
    r = PrepararVinculoFuncionarios(ctx(), n, 2, "BA", sink, passos);
    EXPECT_FALSE(r.recusa);
    EXPECT_TRUE(vazios.isEmpty()) << vazios.join(',').toStdString();
    EXPECT_EQ(n.fieldByName("AGENCIA").asString(), "00000");
    EXPECT_EQ(n.fieldByName("CONTA").asString(), "000000000000");
    EXPECT_EQ(n.fieldByName("CONTRA_CHEQUE").asString(), "S");
    n.cancel();
}

// The first register refuses a BB or Caixa branch without its check character and a wrong BB
// one, naming the field, before anything is saved; one that passes keeps its character.
TEST_F(Funcionarios, BranchWithoutItsCheckCharacterOrAWrongOneIsRefusedNamingTheField)
{
    PassosPreparo passos;
    passos.usuario = "ana";
    passos.hoje = QDate(2026, 3, 1);
    // For branch 1234, modulus 11 with weights 5, 4, 3, 2 gives 5+8+9+8 = 30, remainder 8, and
    // 11-8 = 3. So 12343 is accepted, 12345 has a wrong character and 1234 has none.
    const struct
    {
        const char *banco, *agencia;
        bool aceita;
    } casos[] = {{"001", "1234", false}, {"001", "12345", false}, {"104", "0162", false},
                 {"001", "12343", true},  {"104", "01627", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.agencia);
        ds::Dataset& v = editar();
        set(v, "BANCO", c.banco);
        set(v, "AGENCIA", c.agencia);
        sink.textos.clear();
        const PreparoVinculo r = PrepararVinculoFuncionarios(ctx(), v, 1, "CE", sink, passos);
        EXPECT_EQ(!r.recusa, c.aceita);
        if (r.recusa) {
            // campo holds the column name, while the message quotes the label a user sees, with
            // its accent. The two differ and are checked apart.
            EXPECT_EQ(r.recusa->campo, "AGENCIA");
            EXPECT_TRUE(r.recusa->mensagem.contains(QStringLiteral("\"Agência\""))) << qPrintable(r.recusa->mensagem);
        } else {
            // The last character of the branch is copied to its own column, so 12343 gives "3".
            EXPECT_EQ(v.fieldByName("DV_AGENCIA").asString(), QString::fromLatin1(c.agencia).right(1));
        }
        v.cancel();
    }
}

TEST_F(Funcionarios, SectorNumberFillsTheStructureWhileEditing)
{
    // The number joins NUM_ORGAO '01', NUM_UO '03' and NUM_SETOR '099'; it is not the sector's
    // CODIGO, which is 20.
    EXPECT_EQ(NumeroDoSetor(dm.VADIravid, "20"), "0103099");
    ds::Dataset& v = editar();
    set(v, "SETOR", 23);
    // The bond is first moved to sector 23, so the 20 found below can only come from this lookup.
    const auto s = PreencherSetorPorNumero(dm.VADIravid, v, "0103099");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->nomeSetor, "Hospital");
    EXPECT_EQ(s->nomeDepto, "Administracao");
    EXPECT_EQ(v.fieldByName("SETOR").asInt(), 20);
    EXPECT_EQ(v.fieldByName("ORGAO").asInt(), 1);
    EXPECT_EQ(v.fieldByName("CD_UNID_ORC").asInt(), 10);
    EXPECT_EQ(v.fieldByName("FONTE").asInt(), 30);
    EXPECT_EQ(v.fieldByName("DEPARTAMENTO").asInt(), 40);
    // No match (a sector without department included): the five columns empty.
    for (const char* numero : {"0103097", "9999999", ""}) {
        set(v, "SETOR", 20);
        // SETOR is set again before each try, so a null afterwards proves that the failed lookup
        // emptied it. 0103097 belongs to sector 22, which exists but has no department.
        EXPECT_FALSE(PreencherSetorPorNumero(dm.VADIravid, v, QString::fromLatin1(numero)));
        for (const char* c : {"SETOR", "FONTE", "CD_UNID_ORC", "ORGAO", "DEPARTAMENTO"})
            EXPECT_TRUE(v.fieldByName(c).isNull()) << numero << c;
    }
    v.cancel();
    // Browsing: only the names.
    ds::Dataset& b = dm.tblVincFunc();
    // 0205001 is organ '02', unit '05', sector '001', that is sector 23. The lookup succeeds, but
    // the cancelled dataset is no longer in edit, so the record keeps sector 20.
    EXPECT_TRUE(PreencherSetorPorNumero(dm.VADIravid, b, "0205001"));
    EXPECT_EQ(b.fieldByName("SETOR").asInt(), 20);
}

TEST_F(Funcionarios, CopyOfThePreviousBondLeavesSixColumns)
{
    // Person 1 now has two bonds with different accounts. Finding branch 07777 after the copy
    // shows that 0000009 was the source, even though it is inactive.
    vinculo("0000009", 1, "07777", "000000077777");
    sql("UPDATE VINCULOS_FUNCIONARIO SET ATIVO = 'N', PROCESSA = 'N', DATA_DESLIG = '2024-01-01', COD_DESLIG = '10', "
        "CD_NIVSAL = 80 WHERE MATRICULA = '0000009'");
    EXPECT_TRUE(TemVinculoAnterior(dm.VADIravid, 1));
    EXPECT_FALSE(TemVinculoAnterior(dm.VADIravid, 2));
    ds::Dataset& v = dm.tblVincFunc();
    // No bond has a null MATRICULA, so this opens the columns without any row, ready for the
    // append.
    v.setSql("SELECT * FROM VINCULOS_FUNCIONARIO WHERE MATRICULA IS NULL");
    v.open();
    v.append();
    set(v, "ATIVO", "S");
    set(v, "PROCESSA", "S");
    ASSERT_TRUE(CopiarVinculoAnteriorFuncionarios(dm.VADIravid, v, 1));
    EXPECT_EQ(v.fieldByName("AGENCIA").asString(), "07777");
    EXPECT_EQ(v.fieldByName("CD_NIVSAL").asInt(), 80);
    EXPECT_EQ(v.fieldByName("OBSERVACAO").asString(), "obs");
    EXPECT_EQ(v.fieldByName("CD_FUNCIONA").asInt(), 1);
    // The source has 'N' in both columns; the 'S' set before the copy must survive, or the new
    // bond would start out inactive.
    EXPECT_EQ(v.fieldByName("ATIVO").asString(), "S");
    EXPECT_EQ(v.fieldByName("PROCESSA").asString(), "S");
    // The other four of the six columns. Copying them would give the new bond the old one's
    // identity and its dismissal.
    for (const char* c : {"CODIGO", "MATRICULA", "DATA_DESLIG", "COD_DESLIG"})
        EXPECT_TRUE(v.fieldByName(c).isNull()) << c;
    EXPECT_FALSE(CopiarVinculoAnteriorFuncionarios(dm.VADIravid, v, 2));
    v.cancel();
}

TEST_F(Funcionarios, OperationsHistoryOfAdmissionsActivationsAndDeactivations)
{
    // The arguments are whether the record is new, then ATIVO before and after. Without a change
    // of ATIVO there is no operation, and so nothing to write in the history.
    EXPECT_EQ(OperacaoDoSalvar(true, "", "S"), OperacaoVinculo::Admissao);
    EXPECT_EQ(OperacaoDoSalvar(false, "S", "N"), OperacaoVinculo::Desativacao);
    EXPECT_EQ(OperacaoDoSalvar(false, "N", "S"), OperacaoVinculo::Ativacao);
    EXPECT_FALSE(OperacaoDoSalvar(false, "S", "S").has_value());
    EXPECT_FALSE(OperacaoDoSalvar(false, "N", "N").has_value());

    // One-digit day, month, hour, minute and second, so the texts below also check the leading
    // zeros.
    const QDateTime momento(QDate(2024, 3, 5), QTime(9, 7, 3));
    // Each of the three values is filled with blanks to ten characters: 7+3, 1+9 and 2+8, thirty
    // in all. The trailing blanks are part of the expected value.
    EXPECT_EQ(MetadadosVinculo("0000123", "3", "12"), "0000123   3         12        ");
    EXPECT_EQ(DescricaoOperacao(OperacaoVinculo::Admissao, "0000123", momento),
              "Admissão do funcionário: 0000123 Data: 05/03/2024 Hora: 09:07:03");
    EXPECT_EQ(DescricaoOperacao(OperacaoVinculo::Ativacao, "0000123", momento),
              "Ativação de Vínculo. Funcionário: 0000123 Data: 05/03/2024 Hora: 09:07:03");
    EXPECT_EQ(DescricaoOperacao(OperacaoVinculo::Desativacao, "0000123", momento),
              "Desativação de Vínculo. Funcionário: 0000123 Data: 05/03/2024 Hora: 09:07:03");

    // The apostrophe in the name would end a quoted SQL literal early, so reading the name back
    // whole shows that it is handled as data.
    GravarHistoricoVinculo(dm.VADIravid, OperacaoVinculo::Desativacao, "ana", "0000123", "3", "12", "Maria D'Ávila",
                           momento);
    db::Query q(dm.VADIravid, "SELECT USUARIO, METADADOS, CAMPO_CHAVE, DESCRICAO_CAMPO, DESC_OPERACAO, TIPO, HORA, "
                              "DATA FROM HISTORICO_REGISTROS");
    q.execute();
    ASSERT_TRUE(q.next());
    QStringList c;
    for (int i = 0; i < 8; ++i)
        c << q.value(i).toString();
    // 0x7c is the '|' character. The parts follow the order of the SELECT, so a column added or
    // moved there must be moved here too.
    EXPECT_EQ(c.join(QLatin1Char(0x7c)).toStdString(), "ana|0000123   3         12        |0000123|Maria D'Ávila|Desativação de Vínculo. "
                           "Funcionário: 0000123 Data: 05/03/2024 Hora: 09:07:03|   |09:07:03|2024-03-05");
}

TEST_F(Funcionarios, PersonChecksAllRunBeforeTheSaveStops)
{
    ds::Dataset& p = dm.TblFuncionario();
    p.setSql("SELECT * FROM FUNCIONARIO WHERE MATRICULA = 1");
    p.open();
    p.edit();
    set(p, "NOME", "  Maaaria   da Silva");
    set(p, "DATANASC", QDate(2010, 3, 2));
    set(p, "ALVARA_16ANOS", "N");
    set(p, "CNH", "12A");
    set(p, "NACIONALIDADE", "2-ESTRANGEIRO C/ V.PERMANENTE");
    set(p, "CD_NATURALIDADE", "2304400");
    int contagens = 0;
    PassosPessoaFuncionarios passos;
    passos.contar = [&] { ++contagens; };
    // The birth date is 2 March 2010, so this is one day before the sixteenth birthday.
    const QDate hoje(2026, 3, 1);   // 15 years old
    // Unlike the bond's checks, these do not stop at the first failure: one call reports all five
    // problems, and the order of the texts is the order of the checks.
    ResultadoSalvar r = SalvarPessoaFuncionarios(dm.VADIravid, p, hoje, sink, passos);
    EXPECT_FALSE(r.salvo);
    // A foreigner's voter title must be the foreigners' one; the bond of category 01 asks for the PIS/PASEP and
    // the work card that SEFIP needs.
    ASSERT_EQ(sink.textos.size(), 5) << sink.textos.join('|').toStdString();
    EXPECT_EQ(sink.textos.mid(0, 4), (QStringList{kMsgTresCaracteresFuncionarios, kMsgMenor16Funcionarios,
                                                  kMsgCnhInvalida, kMsgTituloEleitorEstrangeiro}));
    EXPECT_TRUE(sink.textos.at(4).startsWith(
        QStringLiteral("Preencha os campos \"PIS/PASEP\", \"CTPS\" e \"Série da CTPS\": a SEFIP os exige")))
        << sink.textos.at(4).toStdString();
    EXPECT_EQ(sink.titulos.value(1), data::kAttentionTitle);
    // With five failures, the refusal returned is that of the first one, the name.
    EXPECT_EQ(r.recusa->campo, "NOME");
    EXPECT_EQ(contagens, 0);
    EXPECT_TRUE(p.isEditing());
    // The outer blanks are gone and the inner run is reduced to one, so the name is tidied in the
    // record even when the save is refused. The record stays in edit for another try.
    EXPECT_EQ(p.fieldByName("NOME").asString(), "Maaaria da Silva");
    EXPECT_EQ(p.fieldByName("CD_NATURALIDADE").asString(), "2304400");   // kept: only an empty one takes 0000000

    // Sixteen on the day, a valid name, no licence: the permit flag becomes 'N' and the person is saved.
    sink.textos.clear();
    set(p, "NOME", "Maria");
    set(p, "CNH", "");
    set(p, "ALVARA_16ANOS", "S");
    set(p, "T_ELEITOR", "999999999999999");
    set(p, "PIS_PASEP", "12034567899");
    set(p, "CTPS", "1234567");
    set(p, "SERIE_CTPS", "00123");
    p.fieldByName("CD_NATURALIDADE").clear();
    // On the birthday itself the person counts as sixteen and needs no permit, so the 'S' set
    // above must turn into 'N'.
    r = SalvarPessoaFuncionarios(dm.VADIravid, p, QDate(2026, 3, 2), sink, passos);
    EXPECT_TRUE(r.salvo) << sink.textos.join('|').toStdString();
    EXPECT_EQ(contagens, 1);
    // Reading the table and not the dataset proves that the row was really written: 'N' for the
    // permit followed by the seven zeros that fill an empty birthplace code.
    EXPECT_EQ(scalar("SELECT ALVARA_16ANOS || CD_NATURALIDADE FROM FUNCIONARIO WHERE MATRICULA = 1").toString(),
              "N0000000");
}

} // namespace cadastro_funcionarios_test
