// The employee import on a throwaway database: both modes against the
// registers the synthetic entity leaves, the form's checks in order, the
// whole-list check that writes nothing, and the numbering of new bonds.

#include "EntidadeSintetica.h"
#include "TestDatabase.h"
#include "data/FuncaoGeral.h"
#include "integration/ExportaFuncionarios.h"
#include "integration/ImportaFuncionarios.h"
#include "integration/TrocaFuncionarios.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Db.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace importa_funcionarios_test {

using namespace integration;

// With false the number goes up by one and is padded to seven digits, so "0" gives 0000001. With
// true the expected value is taken from GMatricula itself, so this line pins the agreement of the
// two functions and not particular digits.
TEST(ImportaFuncionarios, NextRegistration)
{
    EXPECT_EQ(proximaMatricula(QStringLiteral("0001234"), false), QStringLiteral("0001235"));
    EXPECT_EQ(proximaMatricula(QStringLiteral("0"), false), QStringLiteral("0000001"));
    EXPECT_EQ(proximaMatricula(QStringLiteral("0000123"), true), FuncaoGeral::GMatricula(QStringLiteral("0000123")));
}

// Googletest builds a fresh object of this class for each test, so each one starts from its own
// database and its own filled-in options, and may spoil either without touching its neighbours.
class ImportaDb : public ::testing::Test
{
protected:
    // Declared before the attachment and the transaction because members are destroyed in reverse
    // order: the transaction goes first, then the attachment, and the database files only when
    // nothing uses them.
    testsupport::TestDatabase files;
    db::Attachment att;
    db::Transaction tx;
    // SetUp leaves these options complete, so that checarOpcoes accepts them. A test that needs a
    // wrong value changes a copy, and OtherSystemRows changes only the mode.
    OpcoesImportacao o;

    // The order matters: the entity needs a started transaction, the updates need the entity's
    // rows, and the codes for the options are read last, once the tables hold something.
    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        entidade::Parametros ep;
        // Later checks rest on this six: the rows listed, the rows skipped, the bonds added, and
        // 0000006 as the highest registration, after which new numbers begin.
        ep.vinculos = 6;
        ep.orgaos = 1;
        ep.linhasDoMes = false;
        entidade::gerar(tx, ep);
        // The entity's rows carry their own keys: the generators go past them.
        for (const char* g : {"GEN_FUNCIONARIO_ID", "GEN_VINCULOS_FUNCIONARIO_ID", "GEN_CARGOS_ID"})
            tx.execute(QStringLiteral("SET GENERATOR %1 TO 100000").arg(QLatin1String(g)));
        tx.execute(QStringLiteral("update PARAMS_SYSTEM set GER_MATRICULA = '00'"));
        // This is the code a person gets when the city of the row is in no municipality:
        // OtherSystemRows expects 1500000 for LUGAR NENHUM.
        tx.execute(QStringLiteral("update ENTIDADE set COD_IBGE = '1500000' where ENT_PADRAO = 'S'"));
        // A city that matches by name takes this row's code, 9900001, in place of the entity's.
        tx.execute(QStringLiteral("insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('9900001', "
                                  "'VILA TESTE', 'PA')"));
        // The name is longer than the birthplace text that must find it: NAT in the list is
        // expected to give 9900002, so an exact comparison would not do.
        tx.execute(QStringLiteral("insert into MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) values ('9900002', "
                                  "'NATAL DO TESTE', 'PA')"));
        // Makes the prepared data permanent while the same transaction stays usable. A rollback
        // later in a test comes back to this point and not to an empty database.
        tx.commitRetaining();
        // Gives the lowest code of a table as text. The table name is pasted into the statement
        // because an identifier cannot be a bound parameter; the callers pass only literals.
        auto primeiro = [&](const char* t) {
            return db::scalar(tx, QStringLiteral("SELECT MIN(CODIGO) FROM %1").arg(QLatin1String(t))).toString();
        };
        // The codes are read from the database and not written out, because checarOpcoes also
        // looks them up: a code that no table holds is refused like a blank one.
        o.orgao = primeiro("ORGAO");
        o.unidOrc = primeiro("UNID_ORC");
        o.setor = primeiro("SETOR");
        o.departamento = primeiro("DEPARTAMENTO");
        o.lotacao = primeiro("LOTACAO");
        o.fonte = primeiro("FONTE");
        // The bonds written by the import are later expected to carry VINCULO 1, which comes from
        // this choice.
        o.vinculo = entidade::tvRegimeGeral;
        // A fixed moment keeps the expected texts stable: a row without DATA_EMISS_RG is stored
        // with this day, 2024-06-01, whatever day the test runs.
        o.agora = QDateTime(QDate(2024, 6, 1), QTime(10, 0));
    }
    // Reads one number through the test's own transaction, so it also sees what the import has
    // written there, committed or not.
    std::int64_t n(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
    {
        return db::scalar(tx, sql, p).toInt();
    }
    // The same for text. Trimming takes off the blanks that a fixed-width column brings along,
    // which would break an exact comparison.
    QString s(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
    {
        return db::scalar(tx, sql, p).toString().trimmed();
    }
};

// The table below is in the order in which the form complains, so reordering its entries or the
// checks in checarOpcoes breaks the test.
TEST_F(ImportaDb, ChecksOfTheBoxesInOrder)
{
    // An empty text means that the options are accepted. It is checked first because the later
    // cases start from copies of these same options.
    EXPECT_EQ(checarOpcoes(tx, o), QString());
    // The pointer to member lets one loop blank, restore and falsify a different field on each
    // turn.
    struct Caso { QString OpcoesImportacao::*campo; const char* msg; };
    const Caso casos[] = {{&OpcoesImportacao::fonte, "Campo Fonte não preenchido!"},
                          {&OpcoesImportacao::lotacao, "Campo Lotação não preenchido!"},
                          {&OpcoesImportacao::orgao, "Campo Órgão não preenchido!"},
                          {&OpcoesImportacao::unidOrc, "Campo Unid. Orç. não preenchido"},
                          {&OpcoesImportacao::setor, "Campo Setor não preenchido"},
                          {&OpcoesImportacao::departamento, "Campo Departamento não preenchido"}};
    // Starts with the six fields blank, so that several complaints are possible at once and only
    // the order of the checks decides which one is returned.
    OpcoesImportacao tudoVazio = o;
    for (const Caso& c : casos)
        tudoVazio.*(c.campo) = QString();
    // Each turn expects the message of the first field still blank, then fills that field. With
    // the source restored, for example, the next turn must complain of the lotação.
    for (const Caso& c : casos) {
        EXPECT_EQ(checarOpcoes(tx, tudoVazio), QString::fromUtf8(c.msg));
        // Restored only after the check: done before it, the message would already be that of the
        // next field.
        tudoVazio.*(c.campo) = o.*(c.campo);
        // This copy has the other fields valid, so the message can come only from the code 9999,
        // which must be treated like a blank field.
        OpcoesImportacao inexistente = o;
        inexistente.*(c.campo) = QStringLiteral("9999");
        EXPECT_EQ(checarOpcoes(tx, inexistente), QString::fromUtf8(c.msg));
    }
    // The bond type is an optional value and not a text, so it stands outside the loop. Only the
    // presence of a message is required here, not its wording.
    OpcoesImportacao semTipo = o;
    semTipo.vinculo.reset();
    EXPECT_FALSE(checarOpcoes(tx, semTipo).isEmpty());
}

// The same six people are imported twice. With registrations they are recognised and skipped;
// without them the CPF finds the person, who receives a further bond.
TEST_F(ImportaDb, OwnLayoutSkipsKnownRegistrationsAndNumbersTheOthers)
{
    ds::ClientDataset lista;
    // The dataset needs the layout's fields before listarFuncionarios can fill it.
    troca::preparar(lista, troca::camposFuncionario());
    // The third argument decides whether the list carries the registrations, and so which of the
    // two paths the import takes.
    ASSERT_EQ(listarFuncionarios(tx, {}, true, lista), 6);
    // Taken before both imports and compared after the second, to show that no person was
    // duplicated.
    const auto pessoas = n(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIO"));
    // With registrations: every row is skipped, nothing changes.
    ResultadoImportacao r = importarFuncionarios(tx, lista, o);
    // Skipping is not a failure: a run in which no row had anything to write still counts as
    // carried out.
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(r.pulados, 6);
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO")), 6);

    // Without: the persons (same CPF) are updated and get new bonds, numbered on from the highest.
    tx.execute(QStringLiteral("update VINCULOS_FUNCIONARIO set MATRICULA = '0001234' where MATRICULA = '0000006'"));
    ds::ClientDataset sem;
    troca::preparar(sem, troca::camposFuncionario());
    ASSERT_EQ(listarFuncionarios(tx, {}, false, sem), 6);
    sem.first();
    sem.edit();
    // The birth date may be missing without stopping the run, unlike RUA in the next test. It is
    // stored as 1899-12-30, as the check of the person shows.
    sem.fieldByName(QStringLiteral("DATANASC")).clear();
    // The accent shows that the text survives the way into the database and back.
    sem.fieldByName(QStringLiteral("CIDADE")).setAsString(QStringLiteral("BELÉM"));
    sem.fieldByName(QStringLiteral("UF")).setAsString(QStringLiteral("PA"));
    sem.post();
    // The cursor is still on the edited row, so this is the CPF by which the changed person is
    // found again below.
    const QString cpf = sem.fieldByName(QStringLiteral("CPF")).asString();
    r = importarFuncionarios(tx, sem, o);
    EXPECT_EQ(r.vinculosIncluidos, 6);
    // The CPF is already known for each of the six rows, so the bonds are new but the persons are
    // not.
    EXPECT_EQ(r.pessoasIncluidas, 0);
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIO")), pessoas);
    // The comparison as text works because registrations have a fixed width of seven digits. The
    // inner query sorts before LIST joins, and the highest number was 0001234, so six bonds must
    // run from 0001235 to 0001240 without a gap.
    EXPECT_EQ(s(QStringLiteral("SELECT LIST(MATRICULA, ',') FROM (SELECT MATRICULA FROM VINCULOS_FUNCIONARIO WHERE "
                               "MATRICULA > '0001234' ORDER BY MATRICULA)")),
              QStringLiteral("0001235,0001236,0001237,0001238,0001239,0001240"));
    // In SQL a null in a concatenation makes the whole text null, so this one comparison also
    // proves that the three columns are filled.
    EXPECT_EQ(s(QStringLiteral("SELECT FIRST 1 CIDADE || '/' || UF || '/' || DATANASC FROM FUNCIONARIO WHERE CPF = :C"),
                {{"C", cpf}}),
              QStringLiteral("BELÉM/PA/1899-12-30"));
    // Counts the new bonds that differ from what the options and the defaults call for; zero means
    // that none of the six does.
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE MATRICULA > '0001234' AND "
                               "(ORGAO <> :O OR VINCULO <> 1 OR AGENT_NOCIV <> '00' OR PROCESSA <> 'S' OR "
                               "DATA_DESLIG IS NOT NULL)"),
                {{"O", o.orgao.toLongLong()}}),
              0);
}

// The whole list is checked before the first write, so one bad row must also keep the five good
// ones out.
TEST_F(ImportaDb, ARowMissingARequiredValueWritesNothing)
{
    ds::ClientDataset lista;
    troca::preparar(lista, troca::camposFuncionario());
    listarFuncionarios(tx, {}, false, lista);
    lista.first();
    lista.next();
    lista.next();
    lista.edit();
    lista.fieldByName(QStringLiteral("RUA")).clear();
    // Fifty-one characters are too long for the name. Together with the cleared street the row has
    // two faults of different kinds.
    lista.fieldByName(QStringLiteral("NOME")).setAsString(QString(51, QLatin1Char('X')));
    lista.post();
    const auto antes = n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"));
    const ResultadoImportacao r = importarFuncionarios(tx, lista, o);
    EXPECT_FALSE(r.gravado);
    // Faults are gathered by row: two in the same row give one entry, with the missing values
    // named before the long ones.
    ASSERT_EQ(r.erros.size(), 1u);
    // Only the beginning is fixed, so the message may go on. The full text is printed if the
    // comparison fails.
    EXPECT_TRUE(r.erros[0].mensagem.startsWith(QStringLiteral("Linha 3 do arquivo: falta preencher RUA; texto longo "
                                                              "demais em NOME")))
        << r.erros[0].mensagem.toStdString();
    // The count in the database backs up the flag: nothing was left behind by the rows that
    // precede the faulty one.
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO")), antes);
}

// One path is used for three successive contents: a list with a faulty row, the same list mended,
// and a packet with foreign fields. Each stage counts the bonds from where the one before left
// them.
TEST_F(ImportaDb, FromTheFileCheckedWholeThenWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("FUNCIONARIOS.XML"));
    ds::ClientDataset lista;
    troca::preparar(lista, troca::camposFuncionario());
    // Listed without registrations, so that once the file is accepted each row must produce a new
    // bond instead of being skipped.
    ASSERT_EQ(listarFuncionarios(tx, {}, false, lista), 6);
    const auto pessoas = n(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIO"));
    const auto vinculos = n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"));

    // A row missing a required value: named by its line, nothing written.
    lista.first();
    lista.next();
    lista.next();
    lista.edit();
    // Kept before the field is cleared, so that the mended file differs from the faulty one in
    // nothing but this value.
    const db::Value rua = lista.fieldByName(QStringLiteral("RUA")).value();
    lista.fieldByName(QStringLiteral("RUA")).clear();
    lista.post();
    // The import reads the file and not this dataset, so each change has to be posted and saved
    // before it counts.
    lista.saveToFile(arquivo);
    ResultadoImportacao r = importarArquivoFuncionarios(tx, arquivo, o);
    EXPECT_FALSE(r.gravado);
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_TRUE(r.erros[0].mensagem.startsWith(QStringLiteral("Linha 3 do arquivo: falta preencher RUA")))
        << r.erros[0].mensagem.toStdString();
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO")), vinculos);

    // Mended: every row written in the file's order, told row by row.
    lista.edit();
    // The cursor has not moved since the fault was made, so this restores the street of the same
    // third row.
    lista.fieldByName(QStringLiteral("RUA")).setValue(rua);
    lista.post();
    lista.saveToFile(arquivo);
    QList<int> vistos;
    // The callback gets the number of the row, counted from one, and a total that must stay at six
    // on each call.
    r = importarArquivoFuncionarios(tx, arquivo, o, [&](int i, int total) {
        EXPECT_EQ(total, 6);
        vistos << i;
    });
    EXPECT_TRUE(r.gravado);
    // Comparing the whole list catches a row told twice, left out or out of order, which a bare
    // count would miss.
    EXPECT_EQ(vistos, (QList<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r.vinculosIncluidos, 6);
    // The persons are found by CPF and updated, so they count as altered while their bonds count
    // as added.
    EXPECT_EQ(r.pessoasAlteradas, 6);
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIO")), pessoas);
    // Each new bond belongs to the person of its row's CPF.
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO V JOIN VINCULOS_FUNCIONARIO A ON "
                               "A.CD_FUNCIONA = V.CD_FUNCIONA AND A.MATRICULA <> V.MATRICULA WHERE V.MATRICULA > "
                               "'0000006'")),
              6);

    // A file of another layout: refused before anything is written.
    QFile f(arquivo);
    // Opening with Truncate replaces the mended list under the same name, so the path stays valid
    // and only the content is foreign.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The packet is well formed and has one row, so what is refused is its field X and not broken
    // XML.
    f.write("<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"X\" "
            "fieldtype=\"i4\"/></FIELDS></METADATA><ROWDATA><ROW X=\"1\"/></ROWDATA></DATAPACKET>");
    // Closing writes out the buffered bytes before the import opens the file by its name.
    f.close();
    // A wrong layout throws, whereas a wrong row comes back in the result's errors: callers have
    // to handle both.
    EXPECT_THROW(importarArquivoFuncionarios(tx, arquivo, o), ds::DatasetError);
    // The six bonds of the mended run are still there and none was added.
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO")), vinculos + 6);
}

// Four rows with four fates: a known registration with its own CPF is updated, one with another
// CPF is reported, a blank registration is numbered, and an unknown one is padded and added.
TEST_F(ImportaDb, OtherSystemRows)
{
    ds::ClientDataset lista;
    troca::preparar(lista, troca::camposOutros());
    // In the join, the MATRICULA of FUNCIONARIO is the person's key, while that of the bond is the
    // registration number: the same column name with two meanings.
    const QString cpfExistente = s(QStringLiteral("SELECT F.CPF FROM FUNCIONARIO F JOIN VINCULOS_FUNCIONARIO V ON "
                                                  "V.CD_FUNCIONA = F.MATRICULA WHERE V.MATRICULA = '0000002'"));
    // When nasc is false the birth date is left unset, to reach the fall-back date.
    struct Linha { const char* mat; QString cpf; const char* cidade; const char* natural; const char* cargo; bool nasc; };
    const Linha linhas[] = {
        {"2", cpfExistente, "VILA TESTE", "NATAL", "CARGO NOVO", true},   // 0000002, same CPF: updated
        {"3", QStringLiteral("99988877766"), "VILA TESTE", "NATAL", "CARGO NOVO", true},   // another CPF: reported
        {"", QStringLiteral("11122233344"), "LUGAR NENHUM", "XYZ", "CARGO NOVO", false},   // new, fall-backs
        {"77", QStringLiteral("11122233355"), "VILA TESTE", "NAT", "CARGO NOVO", true}};
    for (const Linha& l : linhas) {
        lista.append();
        // Each text field gets a filler first, so that none is blank; the fields under test are
        // overwritten afterwards. In the opposite order the filler would wipe them out.
        for (int i = 0; i < lista.fieldCount(); ++i) {
            ds::Field& f = lista.field(i);
            if (f.kind() == ds::FieldKind::Text)
                f.setAsString(QStringLiteral("1"));
        }
        lista.fieldByName("NOME").setAsString(QStringLiteral("PESSOA ") + l.cpf);
        // The registrations are given short, as 2 or 77, and must come out as 0000002 and 0000077.
        lista.fieldByName("MATRICULA").setAsString(QString::fromLatin1(l.mat));
        lista.fieldByName("CPF").setAsString(l.cpf);
        lista.fieldByName("UF").setAsString(QStringLiteral("PA"));
        lista.fieldByName("CIDADE").setAsString(QString::fromLatin1(l.cidade));
        lista.fieldByName("CD_NATURALIDADE").setAsString(QString::fromLatin1(l.natural));
        lista.fieldByName("CARGO").setAsString(QString::fromLatin1(l.cargo));
        lista.fieldByName("DEPENDENTE").setAsString(QStringLiteral("2"));
        lista.fieldByName("HORAS_TRAB").setAsInt(150);
        // Left blank in the four rows, so that the persons written show the day of the options'
        // clock.
        lista.fieldByName("DATA_EMISS_RG").clear();
        lista.fieldByName("DAT_ADMISS").setAsDate(QDate(2020, 1, 2));
        if (l.nasc)
            lista.fieldByName("DATANASC").setAsDate(QDate(1990, 1, 1));
        lista.post();
    }
    // The other tests leave the mode at its default; this one needs the import that reads the
    // other system's layout.
    o.modo = ModoImportacao::Outros;
    const auto cargos = n(QStringLiteral("SELECT COUNT(*) FROM CARGOS"));
    const ResultadoImportacao r = importarFuncionarios(tx, lista, o);
    // A CPF that clashes with the registration is the fault of one row: it is reported and the
    // others are still written.
    ASSERT_TRUE(r.gravado);
    ASSERT_EQ(r.erros.size(), 1u);
    // The registration is reported as the list gives it, without the padding, so that the user
    // finds it in the source.
    EXPECT_EQ(r.erros[0].matricula, QStringLiteral("3"));
    EXPECT_EQ(r.erros[0].mensagem, kMsgOutroServidor);
    EXPECT_EQ(r.vinculosAlterados, 1);
    // The blank registration and 77 are added, 2 is altered and 3 is reported, which accounts for
    // the four rows.
    EXPECT_EQ(r.vinculosIncluidos, 2);
    // The rows written all name the same post, so it must be created by the first and found by the
    // others.
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM CARGOS")), cargos + 1);
    EXPECT_EQ(s(QStringLiteral("SELECT NCARGO || '/' || CBO FROM CARGOS WHERE NOME = 'CARGO NOVO'")),
              QStringLiteral("5-EXECUCAO/000000"));
    // Puts six columns into one text. COALESCE is needed because the dismissal date is expected to
    // be null, and a null would make the whole text null.
    auto pessoa = [&](const QString& cpf) {
        return s(QStringLiteral("SELECT COD_IBGE || '/' || CD_NATURALIDADE || '/' || CIDADE || '/' || DATANASC || '/' "
                                "|| DATA_EMISS_RG || '/' || COALESCE(DAT_DESLIGA, '-') FROM FUNCIONARIO WHERE CPF = :C"),
                 {{"C", cpf}});
    };
    // The row of the fall-backs: the entity's code for the unknown city, zeros for the birthplace
    // XYZ, the oldest date for the missing birth, while the city's name is kept as given.
    EXPECT_EQ(pessoa(QStringLiteral("11122233344")), QStringLiteral("1500000/0000000/LUGAR NENHUM/1899-12-30/2024-06-01/-"));
    EXPECT_EQ(pessoa(QStringLiteral("11122233355")), QStringLiteral("9900001/9900002/VILA TESTE/1990-01-01/2024-06-01/-"));
    // The reported row leaves no trace: its person was not created before the clash was found.
    EXPECT_EQ(n(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIO WHERE CPF = '99988877766'")), 0);
    // The padded registration, the post found by name, the new bond numbered on.
    EXPECT_EQ(s(QStringLiteral("SELECT C.NOME FROM VINCULOS_FUNCIONARIO V JOIN CARGOS C ON C.CODIGO = V.CARGO WHERE "
                               "V.MATRICULA = '0000077'")),
              QStringLiteral("CARGO NOVO"));
    // An existing bond takes the post of the row too; the update is not limited to the person.
    EXPECT_EQ(s(QStringLiteral("SELECT C.NOME FROM VINCULOS_FUNCIONARIO V JOIN CARGOS C ON C.CODIGO = V.CARGO WHERE "
                               "V.MATRICULA = '0000002'")),
              QStringLiteral("CARGO NOVO"));
    // The blank registration becomes 0000007, the one after the entity's highest, and is not
    // pushed past 0000077 of the later row.
    EXPECT_EQ(s(QStringLiteral("SELECT F.CPF FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = "
                               "V.CD_FUNCIONA WHERE V.MATRICULA = '0000007'")),
              QStringLiteral("11122233344"));
}

} // namespace importa_funcionarios_test
