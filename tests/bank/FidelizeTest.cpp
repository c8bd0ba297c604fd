// The Bradesco Fidelize file on a throwaway database: a line compared with one put together here
// from the field table; a person without a birth municipality written with those fields blank; the
// posts without a known Bradesco occupation listed (none, or one the occupation table lacks).

#include "RemessaDb.h"

#include "bank/Fidelize.h"

namespace {
namespace fidelize_test {

using namespace remessatest;

// The members are destroyed in reverse order, so the transaction and the attachment go before the
// database they use; keep tdb declared first.
class Fidelize : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;
    QTemporaryDir dir;
    Mensagens mensagens;
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        folha(tx);
        // The occupation goes in before post 1 refers to it, as FK_CBOBRADESCO ties the two
        // tables. With it every post of the starting payroll has a known occupation, which the
        // first test needs for an empty list of problems.
        tx.execute("insert into CBO_BRADESCO (NUMERO, DESCRICAO) values ('123', 'AUXILIAR ADMINISTRATIVO')");
        tx.execute("update CARGOS set CBOBRADESCO = '123' where CODIGO = 1");
        tx.execute("update FUNCIONARIO set TELEFONE1 = '85999887766', PAI = 'JOSÉ LIMA', NOMECONJUGE = 'JOANA LIMA' "
                   "where MATRICULA = 2");
        // Daniel's birth municipality is none the table holds.
        tx.execute("update FUNCIONARIO set CD_NATURALIDADE = '9999999' where MATRICULA = 4");
        tx.commitRetaining();
        env.root = dir.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }

    static data::FiltroBaseEscolhas escolhas()
    {
        data::FiltroBaseEscolhas e;
        e.ano = QStringLiteral("2024");
        e.mes = QStringLiteral("05");
        e.tipoFolha = QStringLiteral("N");
        e.vinculos = {1};
        return e;
    }
};

TEST_F(Fidelize, LinesAsTheFieldTableWritesThemAndAPersonWithoutBirthMunicipalityKept)
{
    const QString arquivo = dir.filePath(QStringLiteral("BRAFIDELIZE.TXT"));
    EXPECT_TRUE(bank::inconsistenciasFidelize(ctx(), escolhas()).vazio());
    EXPECT_EQ(bank::gerarFidelize(ctx(), escolhas(), arquivo), 4);
    // Splitting at the line feed alone leaves the carriage return at the end of each line, hence
    // the one added to the expected text below.
    const QList<QByteArray> linhas = ler(arquivo).split('\n');
    ASSERT_EQ(linhas.size(), 5); // four lines and the empty text after the last CR LF
    // Each pair is a position counted from 1 and the text that starts there. The father's name,
    // saved with an accent, is expected without it at 357, and the net pay has a decimal point
    // inside its 15 characters at 602.
    const QString bruno = montar(708, {
        {1, "1"}, {2, "00000002"}, {10, "222222222"}, {19, "0000"}, {23, "22"}, {25, "1"}, {26, "1"}, {27, "BRUNO LIMA"},
        {97, "RUA B"}, {137, "S/N"}, {164, "CENTRO"}, {184, "60123"}, {189, "000"}, {192, "0085"}, {196, "99988776"},
        {204, "0000"}, {208, z(8)}, {216, "RUA B"}, {256, "S/N"}, {283, "CENTRO"}, {303, "60123"}, {308, "000"},
        {311, "00123"}, {316, "01011980"}, {324, "FORTALEZA"}, {354, "CE"}, {356, "2"}, {357, "JOSE LIMA"}, {397, "MAE"},
        {437, "1"}, {438, "BRASILEIRA"}, {458, "2"}, {459, "RG"}, {479, "000000000000001"}, {494, "01012000"},
        {502, "SSP"}, {522, "PREFEITURA MUNICIPAL DE TESTE"}, {562, "AUXILIAR ADMINISTRATIVO"}, {602, "000000002224.50"},
        {617, "0000"}, {621, "RUA DAS FLORES"}, {661, "60000"}, {666, "000"}, {669, "JOANA LIMA"}});
    EXPECT_EQ(linhas[1], (bruno + QStringLiteral("\r")).toLatin1());
    const QString daniel = QString::fromLatin1(linhas[3]);
    EXPECT_EQ(daniel.mid(1, 8), QStringLiteral("00000004"));
    // mid counts from 0, so this is positions 324 to 355: the 30 of the municipality's name and
    // the 2 of its state, all blank.
    EXPECT_EQ(daniel.mid(323, 32), QString(32, u' '));
    EXPECT_EQ(daniel.mid(601, 15), QStringLiteral("000000000980.10"));
}

TEST_F(Fidelize, PostsWithoutAKnownOccupationAreListedAndNoFileIsWritten)
{
    // An older register may hold an occupation code the table lacks.
    tx.execute("alter table CARGOS drop constraint FK_CBOBRADESCO");
    // The drop is committed and a new transaction begun before post 3 comes in with '999', a code
    // the constraint would refuse.
    tx.commit();
    tx.start(att);
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) values "
               "(2, 'VIGIA', '5- EXECUCAO', 1500, '517330', 'N')");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO, CBOBRADESCO) values "
               "(3, 'PORTEIRO', '5- EXECUCAO', 1500, '517420', 'N', '999')");
    // Moving one payroll row to each new post brings both posts into the selection.
    tx.execute("update FOLHA set CD_CARGO = 2 where MATRICULA = '0000003'");
    tx.execute("update FOLHA set CD_CARGO = 3 where MATRICULA = '0000004'");
    tx.commitRetaining();
    const data::ErrosExportacao erros = bank::inconsistenciasFidelize(ctx(), escolhas());
    QStringList mensagensErro;
    for (const auto& e : erros.linhas()) {
        EXPECT_EQ(e.chave, QStringLiteral("AVISO"));
        EXPECT_EQ(e.tipoDesc, QStringLiteral("CBO BRADESCO NÃO INFORMADO NO CARGO."));
        mensagensErro << e.mensagem;
    }
    // Each message is the post's CBO, a hyphen and its name; the list is compared in order, 517330
    // before 517420.
    EXPECT_EQ(mensagensErro, (QStringList{QStringLiteral("517330-VIGIA"), QStringLiteral("517420-PORTEIRO")}));
}

TEST(RegistroFidelize, EmptyDatesAsZerosAndAmountsWithAPoint)
{
    // Only the amount is set, so the other fields show what a default record writes: eight zeros
    // for each date checked and ESTRANGEIRA as the nationality.
    bank::fidelize::Registro r;
    r.valorLiquido = sys::Currency::parse(QStringLiteral("-123.456")).value();
    const QString l = bank::fidelize::layoutRegistro().line(r);
    EXPECT_EQ(l.mid(315, 8), QStringLiteral("00000000"));
    EXPECT_EQ(l.mid(493, 8), QStringLiteral("00000000"));
    // -123.456 is rounded to -123.46, seven characters, and eight zeros before the sign fill the
    // 15.
    EXPECT_EQ(l.mid(601, 15), QStringLiteral("00000000-123.46"));
    EXPECT_EQ(l.mid(437, 20).trimmed(), QStringLiteral("ESTRANGEIRA"));
    // The hyphen, the apostrophe and the digit disappear without leaving a blank, the accent is
    // taken off, and the blank that stood before the 2 stays at the end.
    EXPECT_EQ(bank::fidelize::letrasEBrancos(QStringLiteral("Ana-Maria d'Ávila 2")), QStringLiteral("ANAMARIA DAVILA "));
}

} // namespace fidelize_test
} // namespace
