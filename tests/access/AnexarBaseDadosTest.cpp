// Attaching another database: two copies of the template database, "this"
// one behind the data module and "the other" attached; its codes are mapped,
// its sectors and posts created here, and persons, bonds, pay rows and
// dependants imported twice without duplicates.

#include "AccessTestSupport.h"
#include "NomesForjados.h"
#include "TestDatabase.h"
#include "access/AnexarBaseDados.h"
#include "data/FuncaoGeral.h"
#include "data/TDm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using acesso::AnexarBaseDados;
using acesso::Vinculacao;

// Fills in the path alone, so user and password keep whatever ConnectParams starts with. SetUp
// also hands this function to AnexarBaseDados, which needs a way to turn a typed path into
// connection parameters.
db::ConnectParams paramsDe(const QString& caminho)
{
    db::ConnectParams p;
    p.database = caminho;
    return p;
}

// Each :NAME in the statement takes the value paired with that name in the list. Nothing is
// committed here: the caller owns the transaction and decides when the rows become visible to
// others.
void executar(db::Transaction& tx, const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
{
    tx.execute(sql, p);
}

// The registers both databases share, under the given codes.
void estrutura(db::Transaction& tx, int orgao, int uo, int lotacao)
{
    // Each row goes in after the rows whose codes it carries. Organ, unit and posting codes differ
    // between the two databases (7, 17, 67 there and 1, 10, 60 here), while source 30, department
    // 40 and district 50 agree, which is why prepararMapeamento maps just three codes by hand.
    executar(tx, "INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (:C, 'Prefeitura', '01', '01')",
             {{"C", orgao}});
    executar(tx, "INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (:C, 'Gabinete', :O, "
                 "'01', '01')",
             {{"C", uo}, {"O", orgao}});
    executar(tx, "INSERT INTO FONTE (CODIGO, NOME) VALUES (30, 'Tesouro')");
    executar(tx, "INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (40, 'Administração')");
    executar(tx, "INSERT INTO DISTRITO (CODIGO, NOME) VALUES (50, 'Sede')");
    executar(tx, "INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (:C, 'Lotação Central', 50)", {{"C", lotacao}});
}

// The number becomes MATRICULA, the person's key in FUNCIONARIO, and bonds point to it through
// CD_FUNCIONA. Number 1 is Ana in the attached database and Zeca in this one, so the tests tell
// persons apart by CPF and not by number.
void pessoa(db::Transaction& tx, int numero, const char* nome, const char* cpf)
{
    executar(tx, "INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
                 "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
                 "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:M, :N, '1980-01-01', "
                 ":CPF, 'Rua A', '1', 'Centro', '60000000', '2304400', '1', '1', 'SSP', '2000-01-01', '1', '1', '1', "
                 "'1', 'F', '1', '2304400', '1', 'Mãe')",
             {{"M", numero}, {"N", nome}, {"CPF", cpf}});
}

// The registration text and the person's number are separate keys: the first identifies the bond,
// the second goes to CD_FUNCIONA. Department 40 and source 30 are fixed because estrutura creates
// them under the same codes in both databases.
void vinculo(db::Transaction& tx, const char* matricula, int pessoa, int tipo, int cargo, int orgao, int uo, int setor,
             int lotacao)
{
    executar(tx, "INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
                 "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
                 "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                 "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) VALUES (:MAT, :P, :T, "
                 ":CAR, :ORG, :UO, :SET, :LOT, 40, 30, 8, 40, '2020-01-01', 'S', 'S', '001', '1', '1', 'S', '00', "
                 "'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')",
             {{"MAT", matricula}, {"P", pessoa}, {"T", tipo}, {"CAR", cargo}, {"ORG", orgao}, {"UO", uo},
                 {"SET", setor}, {"LOT", lotacao}});
}

// Only code and name vary, so event 107 of the attached database and event 101 of this one agree
// in everything but the code. vincularEventos is expected to pair exactly these two.
void evento(db::Transaction& tx, int codigo, const char* nome)
{
    executar(tx, "INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
                 "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO) VALUES "
                 "(:C, :N, 'S', 'S', 'N', 'S', 'N', 'N', 'S', 'SB', 'N', 'N', 'N', 'N', 'N', '1')",
             {{"C", codigo}, {"N", nome}});
}

// The amount comes in cents and is converted on binding, so 250000 is stored as 2500.00. The bond
// type is fixed at 99 and source and department at 30 and 40, matching the bond of registration
// 0000005 that these rows belong to.
void folha(db::Transaction& tx, const char* ano, const char* mes, const char* matricula, int pessoa, int provento,
           int orgao, int uo, int setor, int lotacao, int cargo, std::int64_t cents)
{
    executar(tx, "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                 "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, TIPODECIMO, "
                 "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
                 "VALUES ('2024-01-31', :ANO, :MES, 'outro', :P, :MAT, :PROV, 'SB', 'P', '+', 'S', 30, 0, :V, 'C', "
                 "'N', 'N', 'C', :ORG, :UO, :SET, :LOT, 30, 40, :CAR, 99)",
             {{"ANO", ano}, {"MES", mes}, {"P", pessoa}, {"MAT", matricula}, {"PROV", provento}, {"ORG", orgao},
                 {"UO", uo}, {"SET", setor}, {"LOT", lotacao}, {"CAR", cargo}, {"V", sys::Currency::fromCents(cents)}});
}

// The framework builds a new fixture for each test, so columns added or widened in one test don't
// reach the next. Members are destroyed in reverse order: anexar goes before the data module and
// sink it was built with, and the databases go last.
class AnexarTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase este{testsupport::Eventos::DoTeste};
    testsupport::TestDatabase outro{testsupport::Eventos::DoTeste};
    accesstest::RecordingSink sink;
    TDm dm {&sink};
    std::unique_ptr<AnexarBaseDados> anexar;

    // The attached database is filled first, through an attachment that lives only in the inner
    // block, and this one afterwards through the data module. The codes of the two are chosen to
    // clash or differ on purpose, so that a code copied without mapping shows up in the
    // assertions.
    void SetUp() override
    {
        {
            db::Attachment att = db::Attachment::attach(paramsDe(outro.mainPath()));
            db::Transaction tx(att);
            estrutura(tx, 7, 17, 67);
            // The doubled apostrophe is SQL quoting for the name Hospital d'Ávila. Its number 005
            // must not be carried over: this database already has a sector numbered 009 in the
            // mapped organ, so the created sector is expected to become 010.
            executar(tx, "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO) "
                         "VALUES (27, 'Hospital d''Ávila', 7, 17, '005', 30, 40)");
            executar(tx, "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (77, "
                         "'Enfermeiro', 'ENF', 2500, '223505', 'N')");
            evento(tx, 107, "Salário Base");
            pessoa(tx, 1, "Ana", "11111111111");
            pessoa(tx, 2, "Bia", "22222222222");
            // Bond type 99 is used because the import changes it to 100, which the main test
            // checks. Registration 0000005 is free in this database, while 0000006, on the next
            // line, is not.
            vinculo(tx, "0000005", 1, 99, 77, 7, 17, 27, 67);
            vinculo(tx, "0000006", 2, 1, 77, 7, 17, 27, 67);
            // Two rows belong to 2024 and one to 2023. Importing the year 2024 must therefore
            // write two rows, and the December row shows whether the year filter works.
            folha(tx, "2024", "01", "0000005", 1, 107, 7, 17, 27, 67, 77, 250000);
            folha(tx, "2024", "02", "0000005", 1, 107, 7, 17, 27, 67, 77, 250000);
            folha(tx, "2023", "12", "0000005", 1, 107, 7, 17, 27, 67, 77, 240000);
            executar(tx, "INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF) VALUES (1, 'Caio', "
                         "'Filho', '2015-05-05', 'S')");
            tx.commit();
        }
        dm.connectMain(paramsDe(este.mainPath()));
        db::Transaction& tx = dm.VADIravid;
        estrutura(tx, 1, 10, 60);
        evento(tx, 101, "Salário Base");
        // Registration 0000006 is taken here by somebody else.
        executar(tx, "INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (70, "
                     "'Vigia', 'VIG', 1500, '517420', 'N')");
        executar(tx, "INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR) VALUES (20, 'Sede', 1, 10, "
                     "'009')");
        // Zeca takes person number 1, the number Ana has in the attached database. Ana must
        // therefore arrive under another number, and her bond has to follow her to it.
        pessoa(tx, 1, "Zeca", "99999999999");
        vinculo(tx, "0000006", 1, 1, 70, 1, 10, 20, 60);
        // Makes the seeded rows permanent while VADIravid stays open for the import and for the
        // counts the tests take through it.
        dm.commitRetaining();
        anexar = std::make_unique<AnexarBaseDados>(dm, sink, paramsDe);
    }

    // Counts through the data module's own transaction, so rows written on it but not yet
    // committed are included.
    std::int64_t contar(const QString& sql) { return db::scalar(dm.VADIravid, sql).toInt(); }

    // Writes the local code into the row of one attached code. A failed ASSERT leaves only this
    // helper and not the calling test, so the test goes on with the code unmapped and fails again
    // at a later check.
    void mapear(ds::ClientDataset& cds, const QString& campoAnexar, int anexado, const QString& campo, int local)
    {
        ASSERT_TRUE(cds.locate(campoAnexar, db::Value(std::int64_t(anexado))));
        cds.edit();
        cds.fieldByName(campo).setValue(local);
        cds.post();
    }

    // The order matters: filtrar fills the mapping sets from the attached database, and mapear can
    // only locate rows that are already there. The empty filter takes in the organs without a
    // number restriction. Events, posts and sectors are left for the vincular methods.
    void prepararMapeamento()
    {
        ASSERT_TRUE(anexar->conectar(outro.mainPath()));
        ASSERT_TRUE(anexar->filtrar(""));
        mapear(anexar->cdsVincOrgaos, "CD_ORGAO_ANEXAR", 7, "CD_ORGAO", 1);
        mapear(anexar->cdsVincUO, "CD_UO_ANEXAR", 17, "CD_UO", 10);
        mapear(anexar->cdsVincLota, "CD_LOTA_ANEXAR", 67, "CD_LOTA", 60);
    }
};

TEST_F(AnexarTest, ConnectingRefusesAnEmptyOrMissingPath)
{
    // A path made only of blanks and quotes counts as no path, so the first message is the request
    // for one and not the report of a missing file.
    EXPECT_FALSE(anexar->conectar(" \"\" "));
    EXPECT_FALSE(anexar->conectar(QDir(este.dir()).filePath("nada.fdb")));
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].text, "Informe o caminho do banco de dados.");
    EXPECT_EQ(sink.shown[1].text, "Banco de dados informado não existe.");
    // Quotes around an existing path are accepted, as when a path is pasted together with its
    // quotes.
    EXPECT_TRUE(anexar->conectar("\"" + outro.mainPath() + "\""));
    EXPECT_TRUE(anexar->conectado());
}

TEST_F(AnexarTest, FilteringTwiceAddsEachCodeOnceAndAnUnknownOrganIsRefused)
{
    ASSERT_TRUE(anexar->conectar(outro.mainPath()));
    // Organ number 01 and the empty filter both select the one organ there is. The second call
    // meets codes that the first already added, and the counts below stay at one per register and
    // two registrations.
    ASSERT_TRUE(anexar->filtrar("01"));
    ASSERT_TRUE(anexar->filtrar(""));
    EXPECT_EQ(anexar->cdsVincOrgaos.recordCount(), 1);
    EXPECT_EQ(anexar->cdsVincSetores.recordCount(), 1);
    EXPECT_EQ(anexar->cdsVincCargos.recordCount(), 1);
    EXPECT_EQ(anexar->cdsVincEventos.recordCount(), 1);
    EXPECT_EQ(anexar->cdsMatriculas.recordCount(), 2);
    EXPECT_FALSE(anexar->filtrar("99"));
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().text, "Nenhum órgão com o número 99 no banco de dados anexado.");
}

TEST_F(AnexarTest, MapsCreatesAndImportsTwiceWithoutDuplicates)
{
    // The steps build on each other: organ, unit and posting are mapped first, then events, posts
    // and sectors, and only then are registrations filled and rows imported. Persons come before
    // bonds, because a bond needs the local number of its person.
    prepararMapeamento();
    EXPECT_EQ(anexar->vincularEventos(), 1);
    EXPECT_EQ(anexar->codigoLocal(Vinculacao::Eventos, 107).toInt(), 101);

    const auto cargos = anexar->vincularCargos();
    EXPECT_TRUE(cargos.avisos.isEmpty()) << qPrintable(cargos.avisos.join("\n"));
    // This database has only the post Vigia, so Enfermeiro has no counterpart and is created. The
    // new code is not fixed by the test; it is read back from the mapping and compared further
    // down.
    const db::Value cargo = anexar->codigoLocal(Vinculacao::Cargos, 77);
    ASSERT_FALSE(cargo.isNull());
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT NOME FROM CARGOS WHERE CODIGO = :C", {{"C", cargo}}).toString(),
              "Enfermeiro");

    // A name with an apostrophe travels as a parameter; the number follows the organ's highest.
    const auto setores = anexar->vincularSetores();
    EXPECT_TRUE(setores.avisos.isEmpty()) << qPrintable(setores.avisos.join("\n"));
    const db::Value setor = anexar->codigoLocal(Vinculacao::Setores, 27);
    ASSERT_FALSE(setor.isNull());
    // The highest number in organ 1 is 009, so the next is 10, padded to three digits as 010.
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT NUM_SETOR FROM SETOR WHERE CODIGO = :C", {{"C", setor}}).toString(),
              "010");
    EXPECT_EQ(anexar->vincularSetores().gravados, 0);   // found by name the second time

    anexar->preencher();
    ds::ClientDataset& m = anexar->cdsMatriculas;
    ASSERT_TRUE(m.locate("MATRICULA_ANEXAR", "0000005"));
    EXPECT_EQ(m.fieldByName("MATRICULA_BANCO_ATUAL").asString(), "0000005");   // free here: kept
    ASSERT_TRUE(m.locate("MATRICULA_ANEXAR", "0000006"));
    const QString nova = m.fieldByName("MATRICULA_BANCO_ATUAL").asString();
    // A drawn registration keeps the seven characters of the others, such as 0000006. Its value is
    // not fixed, so the test only checks the length and that it differs from the taken one.
    EXPECT_EQ(nova.size(), 7);
    EXPECT_NE(nova, "0000006");                                                 // taken here: drawn

    // The second pass meets its own rows from the first. Persons, pay rows and dependants must
    // then report nothing written; for bonds only the absence of warnings is checked here, and the
    // table count below shows that none was doubled.
    for (int vez = 0; vez < 2; ++vez) {
        const auto f = anexar->importarFuncionarios();
        const auto v = anexar->importarVinculos();
        const auto fo = anexar->importarFolhas("2024");
        const auto d = anexar->importarDependentes();
        EXPECT_TRUE(f.avisos.isEmpty()) << qPrintable(f.avisos.join("\n"));
        EXPECT_TRUE(v.avisos.isEmpty()) << qPrintable(v.avisos.join("\n"));
        EXPECT_TRUE(fo.avisos.isEmpty()) << qPrintable(fo.avisos.join("\n"));
        EXPECT_EQ(f.gravados, vez == 0 ? 2 : 0);
        EXPECT_EQ(fo.gravados, vez == 0 ? 2 : 0);
        EXPECT_EQ(d.gravados, vez == 0 ? 1 : 0);
    }
    // Zeca, Ana and Bia make three persons, with one bond each.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"), 3);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA"), 2);          // 2024 only, once
    EXPECT_EQ(contar("SELECT COUNT(*) FROM DEPENDENTES"), 1);

    // The join goes through CD_FUNCIONA to the CPF. It proves that Ana's bond points to Ana's new
    // number and not to number 1, which is Zeca here.
    db::Query q(dm.VADIravid, "SELECT VF.*, F.CPF FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F ON F.MATRICULA = "
                              "VF.CD_FUNCIONA WHERE VF.MATRICULA = '0000005'");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("CPF").toString(), "11111111111");
    EXPECT_EQ(q.value("VINCULO").toInt(), 100);                  // 99 arrives as 100
    EXPECT_EQ(q.value("ORGAO").toInt(), 1);
    EXPECT_EQ(q.value("CD_UNID_ORC").toInt(), 10);
    EXPECT_EQ(q.value("LOTACAO").toInt(), 60);
    EXPECT_EQ(q.value("SETOR").toInt(), setor.toInt());
    EXPECT_EQ(q.value("CARGO").toInt(), cargo.toInt());
    // The attached bond was inserted without FUNCAO, yet it arrives filled with the local code of
    // the post.
    EXPECT_EQ(q.value("FUNCAO").toInt(), cargo.toInt());
    // Both 2024 rows must carry translated codes: event 107 became 101 and organ 7 became 1.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FOLHA WHERE MATRICULA = '0000005' AND CD_PROVENTO = 101 AND CD_ORGAO = 1"), 2);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '%1'").arg(nova)), 1);
}

TEST_F(AnexarTest, ABondWithoutItsMappingsIsLeftOutAndReported)
{
    ASSERT_TRUE(anexar->conectar(outro.mainPath()));
    ASSERT_TRUE(anexar->filtrar(""));
    anexar->preencher();
    // Persons need no mapped codes and can be imported at this point. The two bonds cannot,
    // because no organ, unit or posting was mapped, so each one yields a warning and the only bond
    // left is Zeca's.
    anexar->importarFuncionarios();
    const auto v = anexar->importarVinculos();
    EXPECT_EQ(v.gravados, 0);
    ASSERT_EQ(v.avisos.size(), 2);
    EXPECT_TRUE(v.avisos[0].contains("sem vinculação de órgão 7")) << qPrintable(v.avisos[0]);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO"), 1);
}

TEST_F(AnexarTest, ValuesTooLongForTheirColumnsAreRefusedByTheFieldsName)
{
    // An attached database whose street column is wider than ours.
    {
        db::Attachment att = db::Attachment::attach(paramsDe(outro.mainPath()));
        db::Transaction ddl(att);
        executar(ddl, "ALTER TABLE FUNCIONARIO ALTER COLUMN RUA TYPE VARCHAR(200)");
        // Firebird puts a structure change into effect at commit, so the wider column needs its
        // own committed transaction before a second one can store 45 characters in it.
        ddl.commit();
        db::Transaction tx(att);
        executar(tx, "UPDATE FUNCIONARIO SET RUA = :R WHERE MATRICULA = 2", {{"R", QString(45, u'R')}});
        tx.commit();
    }
    // A typed organ number longer than its column.
    ASSERT_TRUE(anexar->conectar(outro.mainPath()));
    // Three characters are refused against the two that the column holds, before any row reaches
    // the mapping sets, which is why the organ set is still empty below.
    EXPECT_FALSE(anexar->filtrar("123"));
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().text, "O campo Órgão aceita no máximo 2 caracteres (o valor tem 3).");
    EXPECT_EQ(anexar->cdsVincOrgaos.recordCount(), 0);

    ASSERT_TRUE(anexar->filtrar(""));
    const acesso::ResultadoAnexar r = anexar->importarFuncionarios();
    EXPECT_EQ(r.gravados, 1);   // Ana
    ASSERT_EQ(r.avisos.size(), 1) << r.avisos.join("|").toStdString();
    // The limit quoted is this database's 30 and not the attached column's 200. Only the person
    // with the long value is left out: Ana is written and Bia, with 45 characters, is not, rather
    // than being cut short.
    EXPECT_EQ(r.avisos[0], "Bia: o campo RUA aceita no máximo 30 caracteres (o valor tem 45).");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO WHERE CPF = '22222222222'"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO WHERE CPF = '11111111111'"), 1);
}

// Only this database's column names reach the insert, and one that is not a
// plain identifier is refused by name before anything is written; the attached
// database's names, whatever they hold, are only looked up.
TEST_F(AnexarTest, AColumnNameNotPlainIsRefusedByNameAndTheAttachedNamesAreNeverPasted)
{
    {
        db::Attachment att = db::Attachment::attach(paramsDe(outro.mainPath()));
        // Each forged name becomes a real column of the attached table, committed one at a time.
        // The names need double quotes because they are not plain identifiers.
        for (const QString& nome : testsupport::nomesForjados()) {
            db::Transaction ddl(att);
            ddl.executeImmediate(QStringLiteral("ALTER TABLE FUNCIONARIO ADD \"%1\" INTEGER").arg(nome));
            ddl.commit();
        }
    }
    dm.VADIravid.executeImmediate(QStringLiteral("ALTER TABLE FUNCIONARIO ADD \"A)THEN--\" INTEGER"));
    dm.commitRetaining();
    ASSERT_TRUE(anexar->conectar(outro.mainPath()));
    ASSERT_TRUE(anexar->filtrar(""));

    acesso::ResultadoAnexar r = anexar->importarFuncionarios();
    EXPECT_EQ(r.gravados, 0);
    // Both Ana and Bia are refused, with one warning each, since the odd column belongs to the
    // table they would be written to. Zeca stays the only person.
    ASSERT_EQ(r.avisos.size(), 2) << r.avisos.join("|").toStdString();
    EXPECT_EQ(r.avisos[0], QStringLiteral("Ana: a tabela FUNCIONARIO do banco atual tem uma coluna de nome inválido "
                                          "(\"A)THEN--\"): a linha não foi copiada."));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM FUNCIONARIO"), 1);

    dm.VADIravid.executeImmediate(QStringLiteral("ALTER TABLE FUNCIONARIO DROP \"A)THEN--\""));
    dm.commitRetaining();
    // With the odd column gone from this database, the same import copies both persons, although
    // the attached table still has its forged columns.
    r = anexar->importarFuncionarios();
    EXPECT_EQ(r.gravados, 2);
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join("|").toStdString();
}

TEST_F(AnexarTest, SettingsSavedBesideTheAttachedDatabaseLoadBack)
{
    prepararMapeamento();
    anexar->preencher();
    // Nothing has been saved yet, so loading returns no value and tells the operator, instead of
    // returning an empty set of settings.
    EXPECT_FALSE(anexar->carregarConfiguracoes().has_value());
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().text, "Não há informações a carregar.");

    ASSERT_TRUE(anexar->salvarConfiguracoes({{"EDNUMORGAO", "01"}, {"CBGERANOVAS", "S"}}));
    EXPECT_EQ(sink.shown.back().text, "Relatório salvo com sucesso.");
    EXPECT_TRUE(QFile::exists(QDir(outro.dir()).filePath("dados/temp/bdanexo.zip")));

    // The sets are emptied so that the mappings checked below can only come from the saved file:
    // organ 7 to 1, posting 67 to 60, and the two registrations that preencher had filled.
    for (auto& [nome, cds] : anexar->todosConjuntos())
        cds->emptyDataset();
    const auto tela = anexar->carregarConfiguracoes();
    ASSERT_TRUE(tela.has_value());
    EXPECT_EQ(tela->value("EDNUMORGAO"), "01");
    EXPECT_EQ(tela->value("CBGERANOVAS"), "S");
    EXPECT_EQ(anexar->codigoLocal(Vinculacao::Orgaos, 7).toInt(), 1);
    EXPECT_EQ(anexar->codigoLocal(Vinculacao::Lotacoes, 67).toInt(), 60);
    EXPECT_EQ(anexar->cdsMatriculas.recordCount(), 2);
}

// The attached file lies where the installation keeps its own databases in
// dados/: saving and loading the settings touch nothing but their own files.
TEST_F(AnexarTest, SettingsNeverRemoveOrReplaceOtherFilesOfTheFolder)
{
    const QDir dados(QDir(outro.dir()).filePath("dados"));
    ASSERT_TRUE(QDir().mkpath(dados.path()));
    auto escrever = [](const QString& caminho, const QByteArray& conteudo) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    };
    // A file that cannot be opened reads as a marker text, so one that was removed is told apart
    // from one that was emptied.
    auto ler = [](const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sumiu>");
    };
    // These three files stand in the folder before anything is saved. Their contents are compared
    // after saving, and folha.fdb again after loading.
    escrever(dados.filePath("folha.fdb"), "banco vivo");
    escrever(dados.filePath("auditoria.fdb"), "auditoria viva");
    escrever(dados.filePath("notas.txt"), "do operador");

    prepararMapeamento();
    ASSERT_TRUE(anexar->salvarConfiguracoes({{"EDNUMORGAO", "01"}}));
    ASSERT_FALSE(sink.shown.empty());
    EXPECT_EQ(sink.shown.back().text, "Relatório salvo com sucesso.");
    EXPECT_EQ(ler(dados.filePath("folha.fdb")), "banco vivo");
    EXPECT_EQ(ler(dados.filePath("auditoria.fdb")), "auditoria viva");
    EXPECT_EQ(ler(dados.filePath("notas.txt")), "do operador");

    // A pack carrying a file of another name does not reach the folder.
    QTemporaryDir outroLado;
    escrever(outroLado.filePath("folha.fdb"), "substituto");
    // The pack is rebuilt with a foreign folha.fdb beside the real CDSTELA.xml. Loading must take
    // the screen values from the second and leave the folder's own folha.fdb as it was.
    FuncaoGeral::Comprimir(dados.filePath("temp/bdanexo.zip"),
                           {outroLado.filePath("folha.fdb"), dados.filePath("CDSTELA.xml")});
    const auto tela = anexar->carregarConfiguracoes();
    ASSERT_TRUE(tela.has_value());
    EXPECT_EQ(tela->value("EDNUMORGAO"), "01");
    EXPECT_EQ(ler(dados.filePath("folha.fdb")), "banco vivo");
    // No entry whose name begins with carga- may stay behind after loading; hidden ones are listed
    // too.
    EXPECT_EQ(dados.entryList({"carga-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

TEST_F(AnexarTest, AFailedPackShowsTheErrorAndNoSuccess)
{
    ASSERT_TRUE(anexar->conectar(outro.mainPath()));
    // A folder where the archive goes: the pack cannot be written.
    ASSERT_TRUE(QDir().mkpath(QDir(outro.dir()).filePath("dados/temp/bdanexo.zip")));
    EXPECT_FALSE(anexar->salvarConfiguracoes({}));
    // Exactly one message is expected, so a success text shown before or after the error would
    // fail here.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, "Erro ao tentar salvar o relatório.");
}

} // namespace
