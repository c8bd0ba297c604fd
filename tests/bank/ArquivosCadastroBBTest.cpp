// The Banco do Brasil account-opening file, the PASEP FOPAG file and the PASEP registration file on
// a throwaway database: whole lines compared with lines put together here from the field tables,
// the counts of the trailers, and the refusals that leave no file.

#include "RemessaDb.h"

#include "bank/UAbeturaBB.h"
#include "bank/UIncPasep.h"
#include "bank/UPasepFop.h"

namespace {
namespace cadastro_bb_test {

using namespace remessatest;

// Lines compared as text, so that a failure shows them.
std::string s(const QString& q) { return q.toStdString(); }

class CadastroBB : public ::testing::Test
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
        tx.execute("update ENTIDADE set TELEFONE = '853210123456'");
        tx.execute("update PROVENTOS set INSS = 'S' where CODIGO in (1, 2)");
        tx.commitRetaining();
        env.root = dir.path();
        env.mensagens = &mensagens;
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::DbCtx{tx, env}; }
    QString arquivo(const char* nome) const { return dir.filePath(QString::fromLatin1(nome)); }
    QStringList linhas(const QString& caminho) const
    {
        const QByteArray b = ler(caminho);
        EXPECT_TRUE(b.endsWith("\r\n"));
        QStringList l = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
};

// ------------------------------------------------------------------ MCIF460

bank::EntradaAberturaBB entradaAbertura()
{
    bank::EntradaAberturaBB e;
    e.remessa = QStringLiteral("1");
    e.processo = QStringLiteral("7");
    e.codMci = QStringLiteral("123456789");
    e.grupoSetex = QStringLiteral("AB1");
    e.agencia = QStringLiteral("43215");
    e.conta = QStringLiteral("000000987654");
    e.data = QDate(2024, 6, 10);
    e.hoje = QDate(2024, 6, 12);
    return e;
}

TEST_F(CadastroBB, AccountOpeningWritesSevenRecordsPerPersonAndSpouseOnlyForTheMarried)
{
    // Ana is single (a spouse typed in her register is not sent); Bruno, after her, is married.
    tx.execute("update FUNCIONARIO set ESTADO_CIVIL = 'SOLTEIRO', CPFCONJUGE = '12312312312', NOMECONJUGE = 'NINGUEM' "
               "where MATRICULA = 1");
    tx.execute("update FUNCIONARIO set ESTADO_CIVIL = 'CASADO', CPFCONJUGE = '99988877766', NOMECONJUGE = 'JOANA LIMA', "
               "DATA_NASCCONJUGE = '1982-03-04', TELEFONE1 = '85999887766', PAI = 'José Lima', NOME = 'BRUNO LÍMA' "
               "where MATRICULA = 2");
    // An older competence with a bigger credit: the income is the latest competence's.
    linha(tx, 2, 1, 1, "9000.00", "N");
    tx.execute("update FOLHA set MES_REF = '04' where MATRICULA = '0000002' and VL_TOTAL_PRO = 9000");
    tx.commitRetaining();
    const QString f = arquivo("MCI00001.REM");
    ASSERT_TRUE(bank::processaAbertura(ctx(), entradaAbertura(),
                                       {{QStringLiteral("0000001"), QStringLiteral("ANA MARIA")},
                                        {QStringLiteral("0000002"), QStringLiteral("BRUNO LIMA")}},
                                       f));
    const QStringList l = linhas(f);
    ASSERT_EQ(l.size(), 16);
    EXPECT_EQ(s(l[0]), s(montar(150, {{1, "0000000"}, {8, "12062024"}, {16, "MCIF460"}, {24, "123456789"}, {33, "00007"},
                                 {38, "00001"}, {43, "03"}, {45, "4321"}, {49, "5"}, {50, "00000098765"}, {61, "4"},
                                 {62, "2"}})));
    // Ana's spouse record is blank after the sequence and the code.
    EXPECT_EQ(s(l[4]), s(montar(150, {{1, "00001"}, {6, "04"}})));
    // Bruno: every record whole.
    EXPECT_EQ(s(l[8]), s(montar(150, {{1, "00002"}, {6, "01"}, {8, "1"}, {9, "1"}, {10, "00022222222222"}, {24, "01011980"},
                                 {32, "BRUNO LIMA"}, {118, "0000002"}, {135, "4321"}, {139, "5"}, {140, "AB"},
                                 {142, "1"}})));
    EXPECT_EQ(s(l[9]), s(montar(150, {{1, "00002"}, {6, "02"}, {8, "F"}, {9, "01"}, {11, "FORTALEZA"}, {36, "20"},
                                 {40, "1"}, {58, "SSP"}, {73, "01012000"}, {81, "02"}, {83, "01"}, {85, "000"},
                                 {88, "007"}, {91, "003"}, {94, "077"}, {97, "000000000250000"}, {112, "06"},
                                 {114, "2024"}})));
    EXPECT_EQ(s(l[10]), s(montar(150, {{1, "00002"}, {6, "03"}, {8, "MAE"}, {68, "JOSE LIMA"}})));
    EXPECT_EQ(s(l[11]), s(montar(150, {{1, "00002"}, {6, "04"}, {8, "1"}, {9, "99988877766"}, {20, "04031982"},
                                  {28, "JOANA LIMA"}})));
    EXPECT_EQ(s(l[12]), s(montar(150, {{1, "00002"}, {6, "05"}, {8, "1"}, {9, "1"}, {10, "12345678000195"}, {24, "012020"},
                                  {30, "PREFEITURA MUNICIPAL DE TESTE"}, {90, "AUXILIAR"}})));
    EXPECT_EQ(s(l[13]), s(montar(150, {{1, "00002"}, {6, "06"}, {8, "RUA B"}, {68, "CENTRO"}, {98, "00060123"},
                                  {106, "0085"}, {110, "999887766"}})));
    // The entity's telephone is cut to its nine positions.
    EXPECT_EQ(s(l[14]), s(montar(150, {{1, "00002"}, {6, "07"}, {8, "RUA DAS FLORES"}, {68, "CENTRO"}, {98, "60000000"},
                                  {106, "0085"}, {110, "321012345"}})));
    EXPECT_EQ(s(l[15]), s(montar(150, {{1, "9999999"}, {8, "00002"}, {13, "000000016"}})));
}

TEST_F(CadastroBB, AccountOpeningOfAnEmptyListIsHeaderAndTrailer)
{
    const QString f = arquivo("MCI.REM");
    ASSERT_TRUE(bank::processaAbertura(ctx(), entradaAbertura(), {}, f));
    const QStringList l = linhas(f);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(s(l[1]), s(montar(150, {{1, "9999999"}, {8, "00000"}, {13, "000000002"}})));
}

TEST_F(CadastroBB, AccountOpeningRefusalsLeaveNoFile)
{
    struct Caso
    {
        const char* nome;
        std::function<void(bank::EntradaAberturaBB&)> mudar;
        std::vector<bank::EntradaLista> lista;
        const char* mensagem;
    };
    const std::vector<Caso> casos = {
        {"no bond", {}, {{QStringLiteral("0000001"), {}}, {QStringLiteral("0000099"), {}}}, "0000099"},
        {"no remittance", [](bank::EntradaAberturaBB& e) { e.remessa.clear(); }, {}, "remessa"},
        {"no date", [](bank::EntradaAberturaBB& e) { e.data = {}; }, {}, "data de emissão"},
        {"short agency", [](bank::EntradaAberturaBB& e) { e.agencia = QStringLiteral("4321"); }, {}, "agência"},
        {"no account", [](bank::EntradaAberturaBB& e) { e.conta.clear(); }, {}, "conta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        bank::EntradaAberturaBB e = entradaAbertura();
        if (c.mudar)
            c.mudar(e);
        const QString f = arquivo("RECUSA.REM");
        try {
            bank::processaAbertura(ctx(), e, c.lista, f);
            ADD_FAILURE() << "run not refused";
        } catch (const textfile::Error& x) {
            EXPECT_TRUE(x.message().contains(QString::fromUtf8(c.mensagem))) << x.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(f));
    }
}

TEST_F(CadastroBB, AccountOpeningByAccountListsTheLatestCompetencesBonds)
{
    const auto l = bank::vinculosComConta(ctx(), QStringLiteral("000000987654"));
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].matricula, QStringLiteral("0000002"));
    EXPECT_EQ(l[0].nome, QStringLiteral("BRUNO LIMA"));
    EXPECT_TRUE(bank::vinculosComConta(ctx(), QStringLiteral("' OR 1=1 --")).empty());
    EXPECT_EQ(bank::aberturabb::codigoEstadoCivil(QStringLiteral("viúvo")), QStringLiteral("5"));
    EXPECT_EQ(bank::aberturabb::codigoEstadoCivil(QString()), QStringLiteral("1"));
}

// ------------------------------------------------------------------ FPSF900

bank::EntradaPasepFop entradaPasep(const char* ano = "2024")
{
    bank::EntradaPasepFop e;
    e.remessa = QStringLiteral("12");
    e.codRepasse = QStringLiteral("1");
    e.dataPagamento = QDate(2025, 3, 20);
    e.anoBase = QString::fromLatin1(ano);
    e.hoje = QDate(2025, 3, 1);
    return e;
}

data::FiltroBaseEscolhas vinculosTodos()
{
    data::FiltroBaseEscolhas e;
    e.vinculos = {1};
    return e;
}

class PasepFopag : public CadastroBB
{
protected:
    void SetUp() override
    {
        CadastroBB::SetUp();
        tx.execute("update FUNCIONARIO set PIS_PASEP = '1000000000' || MATRICULA");
        tx.execute("update FUNCIONARIO set CEP = '60123000' where MATRICULA = 2");
        tx.execute("update FUNCIONARIO set NOME = 'ANA MÁRIA' where MATRICULA = 1");
        // Carla's second bond, also paid in 2024.
        tx.execute("insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
                   "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
                   "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
                   "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) select 5, '0000005', "
                   "CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, "
                   "HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, "
                   "INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, "
                   "INFSEFIP, NIVEL from VINCULOS_FUNCIONARIO where CODIGO = 3");
        linha(tx, 3, 2, 1, "100.00");
        tx.execute("update FOLHA set MATRICULA = '0000005' where VL_TOTAL_PRO = 100 and CD_PROVENTO = 1");
        tx.commitRetaining();
    }
};

TEST_F(PasepFopag, OneDetailPerBondPaidInTheBaseYear)
{
    const QString f = arquivo("FPSF900.REM");
    const bank::ResultadoPasepFop r = bank::processaPasepFoP(ctx(), vinculosTodos(), entradaPasep(), f);
    EXPECT_TRUE(r.invalidos.isEmpty());
    EXPECT_EQ(r.detalhes, 5);
    const QStringList l = linhas(f);
    ASSERT_EQ(l.size(), 7);
    // Agency, launch account and bank fields are zeros: the form has no input for them.
    EXPECT_EQ(s(l[0]), s(montar(228, {{1, "1"}, {2, "FPSF900"}, {9, "01032025"}, {17, "12345678000195"}, {31, "000012"},
                                 {37, "0000"}, {41, "0"}, {42, "20032025"}, {50, "000001"}, {56, "1"}, {57, "0000"},
                                 {61, "0"}, {62, z(11)}, {73, "0"}, {74, z(14)}, {88, "000"}, {91, "0"}})));
    // Ana: accented name in unaccented capitals, no complement.
    EXPECT_EQ(s(l[1]), s(montar(228, {{1, "2"}, {2, "10000000001"}, {13, "ANA MARIA"}, {63, "000000000000001"},
                                 {78, "RUA A"}, {128, "00001"}, {148, "CENTRO"}, {178, "FORTALEZA"}, {208, "CE"},
                                 {210, "60000000"}})));
    // Carla twice, with the same PIS.
    const QString carla = montar(228, {{1, "2"}, {2, "10000000003"}, {13, "CARLA SOUZA"}, {63, "000000000000003"},
                                       {78, "AVENIDA C"}, {128, "00012"}, {133, "APTO 101"}, {148, "ALDEOTA"},
                                       {178, "FORTALEZA"}, {208, "CE"}, {210, "60000000"}});
    EXPECT_EQ(s(l[3]), s(carla));
    EXPECT_EQ(s(l[5]), s(carla));
    EXPECT_EQ(s(l[6]), s(montar(228, {{1, "9"}, {223, "000005"}})));
}

TEST_F(PasepFopag, BadLengthsListThePersonsAndWriteNothingAndNobodyWritesNothing)
{
    tx.execute("update FUNCIONARIO set PIS_PASEP = '1234567890' where MATRICULA = 1");
    tx.execute("update FUNCIONARIO set CEP = '60123' where MATRICULA = 4");
    tx.commitRetaining();
    const QString f = arquivo("FPSF900.REM");
    bank::ResultadoPasepFop r = bank::processaPasepFoP(ctx(), vinculosTodos(), entradaPasep(), f);
    ASSERT_EQ(r.invalidos.size(), 2);
    EXPECT_TRUE(r.invalidos[0].contains(QStringLiteral("PIS/PASEP \"1234567890\""))) << r.invalidos[0].toStdString();
    EXPECT_TRUE(r.invalidos[1].startsWith(QStringLiteral("Matrícula 4 - DANIEL SEM CONTA: CEP")));
    EXPECT_FALSE(QFile::exists(f));

    r = bank::processaPasepFoP(ctx(), vinculosTodos(), entradaPasep("2023"), f);
    EXPECT_EQ(r.detalhes, 0);
    EXPECT_TRUE(r.invalidos.isEmpty());
    EXPECT_FALSE(QFile::exists(f));
}

TEST_F(PasepFopag, OlderFormListsEachPersonOnceByUnit)
{
    const QString f = arquivo("FPSF900.REM");
    bank::ResultadoPasepFop r = bank::processaPasepFoPPessoas(ctx(), bank::FiltroPasepFop::Orgao, 2, entradaPasep(), f);
    EXPECT_EQ(r.detalhes, 1);
    QStringList l = linhas(f);
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[1].mid(12, 11), QStringLiteral("CARLA SOUZA"));
    r = bank::processaPasepFoPPessoas(ctx(), bank::FiltroPasepFop::Nenhum, 0, entradaPasep(), f);
    EXPECT_EQ(r.detalhes, 4);
    l = linhas(f);
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[1].mid(12, 9), QStringLiteral("ANA MARIA")); // by name
    EXPECT_EQ(s(l[5]), s(montar(228, {{1, "9"}, {223, "000004"}})));
}

// ------------------------------------------------------------------ FPSFP056

TEST_F(CadastroBB, PasepRegistrationSequencesTheDetailsFromTwo)
{
    tx.execute("update FUNCIONARIO set CTPS = '1234', SERIE_CTPS = '12', UF_CTPS = 'CE', DATA_EMISS_CTPS = '2001-02-03', "
               "ANOADIMISS = '2020', RG_UFORGEMIS = 'CE', PAI = 'JOSÉ', T_ELEITOR = '12345678901234' where MATRICULA = 3");
    tx.commitRetaining();
    bank::EntradaInscPasep e;
    e.convenio = QStringLiteral("321");
    e.remessa = QStringLiteral("4");
    e.agencia = QStringLiteral("1234");
    e.hoje = QDate(2024, 7, 1);
    const QString f = arquivo("FPSFP056.TXT");
    ASSERT_TRUE(bank::processaInscPasep(ctx(), e,
                                        {{QStringLiteral("0000003"), QStringLiteral("CARLA")},
                                         {QStringLiteral("0000001"), QStringLiteral("ANA")}},
                                        f));
    const QStringList l = linhas(f);
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(s(l[0]), s(montar(608, {{1, "1"}, {2, "FPSFP056"}, {10, "12345678000195"}, {24, "01072024"},
                                 {32, "PREFEITURA MUNICIPAL DE TESTE"}, {87, "00321"}, {92, "1234"}, {96, "00004"},
                                 {101, "01"}, {103, "0"}, {602, "0000001"}})));
    EXPECT_EQ(s(l[1]), s(montar(608, {{1, "2"}, {2, "000000000000003"}, {17, "CARLA SOUZA"}, {67, "33333333333"},
                                 {78, "01011980"}, {86, "F"}, {87, "00000000000000000001"}, {107, "SSP"}, {117, "CE"},
                                 {119, "01012000"}, {127, "AVENIDA C"}, {177, "FORTALEZA"}, {207, "ALDEOTA"},
                                 {237, "CE"}, {239, "60000000"}, {247, "MAE"}, {287, "JOSE"}, {327, "10"}, {329, "CE"},
                                 {331, "1234567890123"}, {344, "00012"}, {356, "APTO 101"}, {364, "0001234"},
                                 {371, "00012"}, {376, "03022001"}, {384, "CE"}, {386, "FORTALEZA"}, {406, "2020"},
                                 {602, "0000002"}})));
    EXPECT_EQ(l[2].mid(601, 7), QStringLiteral("0000003"));
    EXPECT_EQ(l[2].mid(375, 8), QStringLiteral("00000000")); // no work-card date
    EXPECT_EQ(s(l[3]), s(montar(608, {{1, "9"}, {2, "00002"}, {602, "0000004"}})));

    // An empty list: header and a trailer of 0 participants and 2 lines.
    ASSERT_TRUE(bank::processaInscPasep(ctx(), e, {}, f));
    EXPECT_EQ(s(linhas(f).value(1)), s(montar(608, {{1, "9"}, {2, "00000"}, {602, "0000002"}})));

    // An entry naming no bond refuses the run; the earlier file stays as it was.
    const QByteArray antes = ler(f);
    EXPECT_THROW(bank::processaInscPasep(ctx(), e, {{QStringLiteral("0000077"), {}}}, f), textfile::Error);
    EXPECT_EQ(ler(f), antes);
}

TEST(RegistroInscPasep, NoBirthDateGivesZerosAndALongStreetNumberIsCut)
{
    bank::inscpasep::Detalhe d;
    d.cpf = QStringLiteral("12345678901");
    d.sexo = QStringLiteral("M");
    d.numero = QStringLiteral("1234567");
    d.sequencial = QStringLiteral("2");
    const QString l = bank::inscpasep::layoutDetalhe().line(d);
    EXPECT_EQ(l.mid(77, 8), QStringLiteral("00000000"));
    EXPECT_EQ(l.mid(343, 5), QStringLiteral("12345"));
    EXPECT_EQ(l.mid(601, 7), QStringLiteral("0000002"));
}

TEST_F(CadastroBB, PasepRegistrationListsTheBondsWithoutPisOfTheTickedTypes)
{
    tx.execute("update FUNCIONARIO set PIS_PASEP = '12345678901' where MATRICULA = 2");
    tx.execute("update FUNCIONARIO set PIS_PASEP = '' where MATRICULA = 3");
    tx.commitRetaining();
    const auto l = bank::vinculosSemPasep(ctx(), {1});
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].matricula, QStringLiteral("0000001"));
    EXPECT_EQ(l[1].matricula, QStringLiteral("0000003"));
    EXPECT_EQ(l[2].nome, QStringLiteral("DANIEL SEM CONTA"));
    EXPECT_TRUE(bank::vinculosSemPasep(ctx(), {2}).empty());
    EXPECT_TRUE(bank::vinculosSemPasep(ctx(), {}).empty());
}

} // namespace cadastro_bb_test
} // namespace
