// The configuration form's maintenance tools on a small main database: SIM
// files with a bad line, merging persons, the DEP_IR repair, the accounts and
// the occupation list read from a Paradox table written here with pxlib.

#include "FuncaoGeralDbFixture.h"
#include "data/AppErrors.h"
#include "data/ConfigTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#if defined(ZZ_HAVE_PXLIB)
// pxlib's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}
#endif

#include <gtest/gtest.h>

namespace {

using namespace ferramentas;

TEST(ConfigToolsLines, SplitsLikeTheCourtsFiles)
{
    const struct
    {
        const char* linha;
        QStringList campos;
    } casos[] = {
        {"a,b", {"a", "b"}},
        {"\"x y\",2", {"x y", "2"}},
        {"a b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  \"say \"\"hi\"\"\" , 3", {"say \"hi\"", "3"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(dividirLinhaSIM(QString::fromUtf8(c.linha)), c.campos) << c.linha;
}

TEST(ConfigToolsLines, DatesItemsAndOldCodes)
{
    EXPECT_EQ(dataSIM("20240131"), QDate(2024, 1, 31));
    EXPECT_FALSE(dataSIM("").isValid());
    EXPECT_THROW(dataSIM("2024013"), data::ConversionError);
    EXPECT_THROW(dataSIM("20240231"), data::ConversionError);
    EXPECT_EQ(codigoItemSIM("0905"), "905");
    EXPECT_EQ(codigoAntigoIR("0905"), "K5");
    EXPECT_EQ(codigoAntigoIR("0913"), "W3");
    EXPECT_EQ(codigoAntigoIR("0920"), "Y0");
    EXPECT_EQ(codigoAntigoIR("0412"), "12");
}

TEST(ConfigToolsDepIR, ImpliedDependants)
{
    const auto c = [](std::int64_t cents) { return sys::Currency::fromCents(cents); };
    // Base = (tax + 525.19) * 100 / 27.5; excess over it / 132.05, half to even.
    // tax 100.00 -> base 2273.4182; taxable 2273.4182 + 2 * 132.05 -> 2.
    EXPECT_EQ(calcularDepIR(c(253751), c(10000), c(2750), false), 2);
    EXPECT_EQ(calcularDepIR(c(200000), c(10000), c(2750), false), 0);     // below the base
    EXPECT_EQ(calcularDepIR(c(253751), c(10000), c(2750), true), 0);      // retired: 1313.69 more off
    EXPECT_EQ(calcularDepIR(c(253751), c(10000), sys::Currency(), false), 0); // no rate
    // Rate 15 uses the parcel 197.05: base (0 + 197.05) * 100 / 15 = 1313.6667.
    EXPECT_EQ(calcularDepIR(c(131367) + c(6602), c(0), c(1500), false), 0);   // 66.0233 / 132.05 < .5
    EXPECT_EQ(calcularDepIR(c(131367) + c(19808), c(0), c(1500), false), 2);  // 198.0833 / 132.05 > 1.5
}

class ConfigToolsDb : public fgdbtest::FuncaoGeralDb
{
protected:
    QTemporaryDir pasta;

    db::Transaction& tx() { return dm.VADIravid; }

    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString p = QDir(pasta.path()).filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return p;
    }

    void pessoaCpf(int matricula, const char* nome, const char* cpf)
    {
        pessoa(matricula, nome);
        sql("UPDATE FUNCIONARIO SET CPF = :C WHERE MATRICULA = :M", {{"C", cpf}, {"M", matricula}});
    }
    std::int64_t count(const QString& text, const FuncaoGeral::SqlParams& p = {})
    {
        return db::scalar(tx(), text, p).toInt();
    }
};

TEST_F(ConfigToolsDb, APUpdatesTheCourtRowOfKnownBondsOnly)
{
    pessoaCpf(1, "Ana", "12345678901");
    vinculo("0000123", 1, "2020-01-01");
    commit();
    // Field 16 is the registration; 10, 13, 14 and 15 are dates.
    const QByteArray linha1 = "0,1,2,3,4,5,\"CONCURSO\",\"EFETIVO\",\"N1\",\"P\",20200101,\"L\",\"A1\",20200102,"
                              "20200103,20200104,123,\"1\",\"E\",\"P\",20,\"C1\"\r\n";
    const QByteArray linha2 = "0,1,2,3,4,5,\"X\",\"Y\",\"N2\",\"P\",20200101,\"L\",\"A2\",20200102,20200103,"
                              "20200104,999,\"1\",\"E\",\"P\",20,\"C1\"\r\n";
    const QString p = arquivo("AP.txt", linha1 + linha2);
    QStringList progresso;
    for (int vez = 0; vez < 2; ++vez) {
        const Resultado r = ImportaAP(tx(), p, {}, [&](const QString& t) { progresso << t; });
        EXPECT_EQ(r.linhas, 2);
        EXPECT_EQ(r.gravadas, 1);
        EXPECT_EQ(r.ignoradas, 1);
    }
    EXPECT_EQ(progresso.last(), "Funcionário 2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 1);
    db::Query q(tx(), "SELECT * FROM FUNCIONARIO_TCMCE");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("MATRICULA").toString(), "0000123");
    EXPECT_EQ(q.value("CD_FUNCIONA").toInt(), 1);
    EXPECT_EQ(q.value("F_INGRESSO").toString(), "CONCURSO");
    EXPECT_EQ(q.value("DATA_POSSE").toDate(), QDate(2020, 1, 4));
    EXPECT_EQ(q.value("TIPO_DE_CARGO").toString(), "C1");
}

TEST_F(ConfigToolsDb, APStopsAtADateThatIsNotADate)
{
    pessoaCpf(1, "Ana", "12345678901");
    vinculo("0000123", 1, "2020-01-01");
    commit();
    const QString p = arquivo("AP.txt", "0,1,2,3,4,5,\"C\",\"E\",\"N1\",\"P\",2020-01-01,\"L\",\"A1\",20200102,"
                                        "20200103,20200104,123,\"1\",\"E\",\"P\",20,\"C1\"\r\n");
    EXPECT_THROW(ImportaAP(tx(), p, {}), data::ConversionError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 0);
}

TEST_F(ConfigToolsDb, AValueTooLongForItsColumnStopsTheImportNamingLineAndField)
{
    pessoaCpf(1, "Ana", "12345678901");
    vinculo("0000123", 1, "2020-01-01");
    commit();
    const QByteArray longo = QByteArray(200, 'X');
    auto ap = [](const QByteArray& numExped) {
        return "0,1,2,3,4,5,\"CONCURSO\",\"EFETIVO\",\"" + numExped + "\",\"P\",20200101,\"L\",\"A1\",20200102,"
               "20200103,20200104,123,\"1\",\"E\",\"P\",20,\"C1\"\r\n";
    };
    struct Caso
    {
        const char* tipo;
        QByteArray conteudo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"AP", ap("N1") + ap(longo), "Linha 2, campo 8: o campo NUM_EXPED aceita no máximo"},
        {"CR", "0,1,2,3,4,123456789012345678,\"CONCURSO\",\"EFETIVO\",\"N1\",1001,\"E1\",\"P\",20200101,20200102\r\n",
         "Linha 1, campo 5: o campo CPF aceita no máximo 15 caracteres (o valor tem 18)."},
        {"IR", "0,1,1901,3,4,\"" + longo + "\",\"A1\",20200101,20200102,\"D1\",10,20200103,\"B\"\r\n",
         "Linha 1, campo 5: o campo T_AMPARO aceita no máximo"},
    };
    for (const Caso& c : casos) {
        const QString p = arquivo(QString(c.tipo) + ".txt", c.conteudo);
        try {
            const QString tipo = c.tipo;
            if (tipo == "AP")
                ImportaAP(tx(), p, {});
            else if (tipo == "CR")
                ImportaCR(tx(), p, {});
            else
                ImportaIR(tx(), p, {});
            ADD_FAILURE() << c.tipo << ": no refusal";
        } catch (const data::ConversionError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.mensagem))) << e.what();
        }
    }
    // The AP line before the long one was written whole; nothing of the refused lines was.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE WHERE NUM_EXPED = 'N1'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUNCIONARIO_TCMCE"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CONCESSAO_ITENS"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IR_TCM_CE"), 0);
}

TEST_F(ConfigToolsDb, IRThenAPThenCRBuildTheCourtItemsAndConcessions)
{
    pessoaCpf(1, "Ana", "12345678901");
    vinculo("0000123", 1, "2020-01-01");
    sql("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
        "VINCULO_DIRF) VALUES (1, 'Efetivo', '1', 'S', '10', 'S', 1, 'N', '2', 1)");
    evento({101, "SB"});
    sql("UPDATE PROVENTOS SET COD_PROV_OLD = 'K5' WHERE CODIGO = 101");
    commit();
    // IR: item 0905 is the old code K5; an unknown item only counts.
    const QString ir = arquivo("IR.txt", "0,1,\"0905\",3,4,\"L\",\"A1\",20200101,20200102,\"D1\",10,20200103,\"\"\r\n"
                                         "0,1,\"0777\",3,4,\"L\",\"A1\",20200101,20200102,\"D1\",10,20200103,\"C\"\r\n");
    for (int vez = 0; vez < 2; ++vez) {
        const Resultado r = ImportaIR(tx(), ir, {});
        EXPECT_EQ(r.gravadas, 1);
        EXPECT_EQ(r.ignoradas, 1);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM IR_TCM_CE"), 1);
    EXPECT_EQ(db::scalar(tx(), "SELECT CD_TCM || CLASSIFICACAO || TIPO_DEC FROM IR_TCM_CE WHERE CD_PROVENTO = 101")
                  .toString(),
              "905BP");

    ImportaAP(tx(), arquivo("AP.txt", "0,1,2,3,4,5,\"CONCURSO\",\"EFETIVO\",\"N1\",\"P\",20200101,\"L\",\"A1\","
                                      "20200102,20200103,20200104,123,\"1\",\"E\",\"P\",20,\"C1\"\r\n"),
              {});
    // CR: the bond found by CPF and the court row's admission data; the item through IR_TCM_CE.
    const QString cr = arquivo("CR.txt", "0,1,2,3,4,\"12345678901\",\"CONCURSO\",\"EFETIVO\",\"N1\",\"0905\","
                                         "\"E9\",\"P\",20210101,20210102\r\n"
                                         "0,1,2,3,4,\"99999999999\",\"CONCURSO\",\"EFETIVO\",\"N1\",\"0905\","
                                         "\"E9\",\"P\",20210101,20210102\r\n");
    const Resultado r = ImportaCR(tx(), cr, {});
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(r.ignoradas, 1);
    db::Query q(tx(), "SELECT * FROM CONCESSAO_ITENS");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("CONC_CD_PROVENTO").toInt(), 101);
    EXPECT_EQ(q.value("MATRICULA").toString(), "0000123");
    EXPECT_EQ(q.value("NUM_EXPED_CONC").toString(), "E9");
    EXPECT_EQ(q.value("DATA_PUBLI_CONC").toDate(), QDate(2021, 1, 2));
    EXPECT_EQ(q.value("FIXO").toString(), "S");
}

TEST_F(ConfigToolsDb, AFWritesPayRowsAndKeepsUnknownItemsInTheErrorFile)
{
    pessoaCpf(1, "Ana", "12345678901");
    vinculo("0000123", 1, "2020-01-01");
    evento({101, "SB"});
    sql("UPDATE PROVENTOS SET TIPO = '+', OPERACAO = '+', FIXO = 'S', COD_PROV_OLD = '7,12' WHERE CODIGO = 101");
    commit();
    const QByteArray boa = "0,1,2,3,4,\"202403\",\"1N\",\"1D\",\"12345678901\",9,10,11,\"0012\",1500.50\r\n";
    const QByteArray ruim = "0,1,2,3,4,\"202403\",\"1N\",\"1N\",\"12345678901\",9,10,11,\"0099\",10.00\r\n";
    const QString p = arquivo("AF.txt", boa + ruim);
    OpcoesSIM o;
    o.usuario = "maria";
    o.hoje = QDate(2026, 3, 7);
    const Resultado r = ImportaAF(tx(), p, o);
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(r.ignoradas, 1);

    db::Query q(tx(), "SELECT * FROM FOLHA");
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("MATRICULA").toString(), "0000123");
    EXPECT_EQ(q.value("CD_PROVENTO").toInt(), 101);
    EXPECT_EQ(q.value("ANO_REF").toString(), "2024");
    EXPECT_EQ(q.value("MES_REF").toString(), "03");
    EXPECT_EQ(q.value("VL_TOTAL_PRO").toCurrency(), sys::Currency::fromCents(150050));
    EXPECT_TRUE(q.value("VL_TOTAL_DSP").isNull());
    EXPECT_EQ(q.value("TIPOPROV").toString(), "P");
    EXPECT_EQ(q.value("QUANTIDADE").toCurrency(), sys::Currency::fromUnits(30));
    EXPECT_EQ(q.value("TIPOFOLHA").toString(), "N");
    EXPECT_EQ(q.value("TIPODECIMO").toString(), "F");
    EXPECT_EQ(q.value("USUARIO").toString(), "maria");
    EXPECT_EQ(q.value("CD_UNID_ORC").toInt(), 10);   // the bond's, not a fixed code
    EXPECT_FALSE(q.next());

    const QString erro = QDir(pasta.path()).filePath(kArquivoErroAF);
    QFile f(erro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ruim);
    f.close();
    ImportaAF(tx(), p, o);   // the error file grows across runs
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ruim + ruim);
}

TEST_F(ConfigToolsDb, MergeMovesTheBondAndKeepsPersonsThatStillHaveBonds)
{
    pessoaCpf(1, "Ana", "11111111111");
    pessoaCpf(2, "Ana Dup", "11111111111");
    pessoaCpf(3, "Bia", "22222222222");
    vinculo("0000001", 1, "2020-01-01");
    vinculo("0000002", 2, "2020-01-01");
    vinculo("0000003", 3, "2020-01-01");
    vinculo("0000004", 3, "2021-01-01");
    sql("INSERT INTO DEPENDENTES (COD_FUNCIO, NOME, PARENTE, DAT_NASC, IRRF) VALUES (2, 'Filho', 'Filho', "
        "'2010-01-01', 'S')");
    folha({"2024", "01", "N", "0000002", 1, 70, "SB", 1000});
    commit();

    EXPECT_EQ(VINCULA_MATRICULA(tx(), "0000001", "0000002"), ResultadoVinculo::Vinculado);
    EXPECT_EQ(count("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000002'"), 1);
    EXPECT_EQ(count("SELECT CD_FUNCIONA FROM FOLHA WHERE MATRICULA = '0000002'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUNCIONARIO WHERE MATRICULA = 2"), 0);
    EXPECT_EQ(count("SELECT COD_FUNCIO FROM DEPENDENTES"), 1);

    // Person 3 keeps its other bond, so it stays.
    EXPECT_EQ(VINCULA_MATRICULA(tx(), "0000001", "0000003"), ResultadoVinculo::Vinculado);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUNCIONARIO WHERE MATRICULA = 3"), 1);
    EXPECT_EQ(count("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000004'"), 3);

    // Two bonds of one person, an unknown one, the same one: nothing happens.
    EXPECT_EQ(VINCULA_MATRICULA(tx(), "0000002", "0000001"), ResultadoVinculo::MesmoFuncionario);
    EXPECT_EQ(VINCULA_MATRICULA(tx(), "0000001", "0000999"), ResultadoVinculo::MatriculaInexistente);
    EXPECT_EQ(VINCULA_MATRICULA(tx(), "0000001", "0000001"), ResultadoVinculo::MesmaMatricula);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FUNCIONARIO WHERE MATRICULA = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEPENDENTES"), 1);
}

TEST_F(ConfigToolsDb, DuplicatesListingMergesEachGroupIntoItsFirstRegistration)
{
    pessoaCpf(1, "Ana", "11111111111");
    pessoaCpf(2, "Ana Dup", "11111111111");
    pessoaCpf(3, "Bia", "22222222222");
    vinculo("0000001", 1, "2020-01-01");
    vinculo("0000002", 2, "2020-01-01");
    vinculo("0000003", 3, "2020-01-01");
    commit();
    const auto linhaPrimeira = [](const char* mat, const char* cpf) {
        return QByteArray("   ") + mat + QByteArray(61, ' ') + cpf + "\r\n";   // 4..10 and 72..82
    };
    const auto linha = [](const char* mat, const char* cpf) {
        return QByteArray(mat) + QByteArray(61, ' ') + cpf + "\r\n";          // 1..7 and 69..79
    };
    const QString p = arquivo("dup.txt", linhaPrimeira("0000001", "11111111111") + linha("0000002", "11111111111")
                                             + linha("0000003", "22222222222"));
    QStringList progresso;
    const ResultadoDuplicados r = FuncionarioDuplica(tx(), p, [&](const QString& t) { progresso << t; });
    EXPECT_EQ(r.vinculados, 1);
    EXPECT_EQ(progresso.last(), "Reg 3 de 3");
    EXPECT_EQ(count("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000002'"), 1);
    EXPECT_EQ(count("SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = '0000003'"), 3);
}

TEST_F(ConfigToolsDb, DepIRAndAccountsRepairStoredRows)
{
    pessoaCpf(1, "Ana", "11111111111");
    vinculo("0000001", 1, "2020-01-01");
    sql("UPDATE VINCULOS_FUNCIONARIO SET CONTA = '12.345-X', APOSENTADO = 'N' WHERE MATRICULA = '0000001'");
    evento({101, "SB", "N", "S"});
    evento({102, "IR"});
    folha({"2024", "01", "N", "0000001", 1, 101, "SB", 253751});
    folha({"2024", "01", "N", "0000001", 1, 102, "IR", 0, 10000});
    sql("UPDATE FOLHA SET BASE_CALCULO = 27.5 WHERE CPROV = 'IR'");
    commit();

    std::vector<int> passos;
    const Resultado r = CorrigirDepIR(tx(), [&](int pos, int total) { passos.push_back(pos * 10 + total); });
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(passos, std::vector<int>({11}));
    EXPECT_EQ(count("SELECT DEP_IR FROM FOLHA WHERE CPROV = 'IR'"), 2);

    EXPECT_EQ(CorrigirContas(tx()).gravadas, 1);
    EXPECT_EQ(db::scalar(tx(), "SELECT CONTA FROM VINCULOS_FUNCIONARIO").toString(), "00000012345X");
    EXPECT_EQ(CorrigirContas(tx()).gravadas, 0);
}

#if defined(ZZ_HAVE_PXLIB)
// Writes a Paradox table with the fields of the occupation table.
void escreverParadox(const QString& caminho, const std::vector<std::pair<QByteArray, QByteArray>>& linhas)
{
    pxdoc_t* doc = PX_new();
    pxfield_t* campos = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "campos"));
    campos[0].px_fname = PX_strdup(doc, "CoCbo");
    campos[0].px_ftype = pxfAlpha;
    campos[0].px_flen = 6;
    campos[0].px_fdc = 0;
    campos[1].px_fname = PX_strdup(doc, "NoCbo");
    campos[1].px_ftype = pxfAlpha;
    campos[1].px_flen = 200;
    campos[1].px_fdc = 0;
    ASSERT_GE(PX_create_file(doc, campos, 2, QFile::encodeName(caminho).constData(), pxfFileTypNonIndexDB), 0);
    std::vector<char> registro(206);
    for (const auto& [codigo, nome] : linhas) {
        std::fill(registro.begin(), registro.end(), 0);
        QByteArray c = codigo, n = nome;
        PX_put_data_alpha(doc, registro.data(), 6, c.data());
        PX_put_data_alpha(doc, registro.data() + 6, 200, n.data());
        ASSERT_GE(PX_put_record(doc, registro.data()), 0);
    }
    PX_close(doc);
    PX_delete(doc);
}
#endif

TEST_F(ConfigToolsDb, OccupationsComeFromTheParadoxTable)
{
#if !defined(ZZ_HAVE_PXLIB)
    GTEST_SKIP() << "built without pxlib";
#else
    sql("UPDATE OR INSERT INTO CBO (ID_CBO, NOME) VALUES ('223505', 'Enfermeiro') MATCHING (ID_CBO)");
    commit();
    const QString p = QDir(pasta.path()).filePath("tb8CBO.DB");
    escreverParadox(p, {{"223505", "Outro nome"}, {"517499", "Porteiro"}, {"999999", ""}});
    const Resultado r = CorrigirCBO(tx(), p);
    EXPECT_EQ(r.linhas, 3);
    EXPECT_EQ(r.gravadas, 1);
    EXPECT_EQ(db::scalar(tx(), "SELECT NOME FROM CBO WHERE ID_CBO = '517499'").toString(), "Porteiro");
    EXPECT_EQ(db::scalar(tx(), "SELECT NOME FROM CBO WHERE ID_CBO = '223505'").toString(), "Enfermeiro");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CBO WHERE ID_CBO = '999999'"), 0);
    EXPECT_THROW(CorrigirCBO(tx(), QDir(pasta.path()).filePath("falta.DB")), std::runtime_error);
#endif
}

} // namespace
