// The record lines of the SIM files, against lines written by hand from the field tables, and
// the writing of a SIM file.

#include "platform/textfile/Record.h"
#include "sim/RegistrosSIM.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace registrossim_test {

// A text field as the court reads it: between quotes, blanks on the right to the width.
QString t(const QString& valor, int largura = 0)
{
    return u'"' + valor + QString(qMax(0, largura - int(valor.size())), u' ') + u'"';
}
QString t(const char* valor, int largura = 0) { return t(QString::fromUtf8(valor), largura); }
QString p(const char* valor) { return QString::fromUtf8(valor); }
QString linha(const QStringList& campos) { return campos.join(u','); }
sys::Currency dinheiro(const char* texto) { return *sys::Currency::parse(QString::fromLatin1(texto)); }

QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return "<ausente>";
    return f.readAll();
}

} // namespace registrossim_test

TEST(RegistrosSIM, AgentePublicoConvertsItsFieldsAsTheCourtReadsThem)
{
    using namespace registrossim_test;
    sim::RegistroAP r;
    r.comp = {QStringLiteral("2024"), QStringLiteral("03")};
    r.codmun = QStringLiteral("123");
    r.Versao = QStringLiteral("202401");
    r.cod_org = QStringLiteral("1");
    r.Unid_orc = QStringLiteral("2");
    r.cpf = QStringLiteral("12345678901");
    r.ingresso = QStringLiteral("C");
    r.tiporelacao = QStringLiteral("E");
    r.num_exped = QStringLiteral("N1");
    r.tipo_exped = QStringLiteral("D");
    r.data_exped = QDate(2020, 1, 2);
    r.tipoamp = QStringLiteral("L");
    r.num_amp = QStringLiteral("LEI-0000123"); // longer than its 10: written whole
    r.data_amp = QDate(2019, 5, 6);
    // data_publi_amp left without a date
    r.data_posse = QDate(2020, 2, 3);
    r.matricula = QStringLiteral("0000123");
    r.sit_func = QStringLiteral("1");
    r.reg_func = QStringLiteral("E");
    r.reg_prev = QStringLiteral("P");
    r.cbo = QStringLiteral("4110");
    r.cargo = QStringLiteral("3");
    r.horas_sem = QStringLiteral("8");
    r.tipo_pis_pasep = QStringLiteral("1");
    r.pis_pasep = QStringLiteral("12345678901");
    r.rg = QStringLiteral(" 12345 ");
    r.org_emiss = QStringLiteral("SSP");
    r.t_eleitor = QStringLiteral("  1234567890123456789 ");
    r.ecivil = QStringLiteral("1");
    r.g_instr = QStringLiteral("0");
    r.sexo = QStringLiteral("M");
    r.nome = QStringLiteral("ÁÇÉ") + QString(42, u'x'); // 45 characters
    r.mae = QStringLiteral("maria José");
    r.ENDERECO = QStringLiteral("Rua \"A\", 10");
    r.tel = QStringLiteral("859999988887");
    r.data_nasc = QDate(1980, 7, 8);
    r.nr_dep = QStringLiteral("1");

    const QString esperada = linha({
        t("951"), t("123"), p("202401"), t("01"), t("02"), t("12345678901"), t("C"), t("E"), t("N1", 10), t("D"),
        p("20200102"), t("L"), t("LEI-0000123"), p("20190506"), p("18991230"), p("20200203"), t("0000123", 15),
        t("1"), t("E"), t("P"), t("004110"), t("03"), p("08"), p("1"), t("12345678901"), t("0000000012345"),
        t("SSP", 10), t("123456789012345"), t("1"), t("9"), t("1"), t(QStringLiteral("ACE") + QString(37, u'X')),
        t("MARIA JOSE", 40), t("", 40), t("Rua 'A', 10", 255), t("85999998888"), p("19800708"), p("01"),
        p("202403"),
    });
    EXPECT_EQ(sim::SIM_AGP_MUNV2009(r), esperada);

    // The other mapped values: "F" is 2, anything else stays; another level stays.
    r.sexo = QStringLiteral("F");
    r.g_instr = QStringLiteral("4");
    const QStringList campos = sim::SIM_AGP_MUNV2009(r).split(u',');
    EXPECT_EQ(campos.at(29), t("4"));
    EXPECT_EQ(campos.at(30), t("2"));
    r.sexo = QStringLiteral("X");
    EXPECT_EQ(sim::SIM_AGP_MUNV2009(r).split(u',').at(30), t("X"));
}

TEST(RegistrosSIM, DesligamentoAndReingressoKeepOrganAndUnitUnpadded)
{
    using namespace registrossim_test;
    const sim::CompetenciaSIM comp{QStringLiteral("2024"), QStringLiteral("12")};
    sim::RegistroDS ds;
    ds.comp = comp;
    ds.codmun = QStringLiteral("045");
    ds.V_ORC = QStringLiteral("202401");
    ds.cod_org = QStringLiteral("1");
    ds.Unid_orc = QStringLiteral("3");
    ds.cpf = QStringLiteral("98765432100");
    ds.ingresso = QStringLiteral("C");
    ds.tiporelacao = QStringLiteral("E");
    ds.num_exped_posse = QStringLiteral("P1");
    ds.num_exped_deslig = QStringLiteral("D9");
    ds.tipo_deslig = QStringLiteral("3");
    ds.t_exped_deslig = QStringLiteral("P");
    ds.data_exped_deslig = QDate(2024, 12, 1);
    ds.data_publi_deslig = QDate(2024, 12, 2);
    ds.nome_pen = QStringLiteral("Jo\"ao");
    EXPECT_EQ(sim::SIM_DESLIG_AGPM(ds),
              linha({t("952"), t("045"), p("202401"), t("1"), t("3"), t("98765432100"), t("C"), t("E"), t("P1", 10),
                     t("D9", 10), t("3"), t("P"), p("20241201"), p("20241202"), t(""), t("Jo'ao", 40), t("", 255),
                     t("", 11), p("202412")}));

    sim::RegistroRA ra;
    ra.comp = comp;
    ra.CODMUN = QStringLiteral("045");
    ra.VORC = QStringLiteral("202401");
    ra.COD_ORG = QStringLiteral("1");
    ra.UNID_ORC = QStringLiteral("3");
    ra.CPF = QStringLiteral("98765432100");
    ra.INGRESSO = QStringLiteral("C");
    ra.TIPORELACAO = QStringLiteral("E");
    ra.NUM_EXPED_POSSE = QStringLiteral("P1");
    ra.NUM_EXPED_DESLIG = QStringLiteral("D9");
    ra.NUM_EXPED_REING = QStringLiteral("R2");
    ra.TIPO_REING = QStringLiteral("1");
    ra.TEXP_REING = QStringLiteral("P");
    ra.DATA_EXPED_REING = QDate(2024, 12, 10);
    ra.T_AMP_REING = QStringLiteral("L");
    ra.NUM_AMP = QStringLiteral("L5");
    ra.DATA_AMPARO = QDate(2024, 11, 30);
    ra.DATA_PUBLI_AMPARO = QDate(2024, 12, 1);
    EXPECT_EQ(sim::SIM_REING_AGPM(ra),
              linha({t("953"), t("045"), p("202401"), t("1"), t("3"), t("98765432100"), t("C"), t("E"), t("P1", 10),
                     t("D9", 10), t("R2", 10), t("1"), t("P"), p("20241210"), p("18991230"), t("L"), t("L5", 10),
                     p("20241130"), p("20241201"), p("202412")}));
}

TEST(RegistrosSIM, ItensAndConcessoesShareTheirLayoutsUnderTheirOwnTypes)
{
    using namespace registrossim_test;
    sim::RegistroItem it;
    it.comp = {QStringLiteral("2024"), QStringLiteral("03")};
    it.municipio = QStringLiteral("123");
    it.cod_item = QStringLiteral("7");
    it.tipo_item = QStringLiteral("R");
    it.descricao_item = QStringLiteral("Gratificação");
    it.tipo_amp = QStringLiteral("L");
    it.num_amp = QStringLiteral("L1");
    it.data_amp = QDate(2021, 3, 4);
    it.num_ato = QStringLiteral("D2");
    it.data_ato = QDate(2021, 3, 5);
    it.data_pato = QDate(2021, 3, 6);
    it.classe = QStringLiteral("O");
    const QStringList corpoItem{t("123"), p("007"), t("R"), t("GRATIFICACAO", 150), t("L"), t("L1", 10),
                                p("20210304"), p("20210304"), t("D2", 10), p("20210305"), p("20210306"),
                                t("O"), p("202403")};
    EXPECT_EQ(sim::SIM_ITENSREM(it), linha(QStringList{t("954")} + corpoItem));
    EXPECT_EQ(sim::SIM_ER(it), linha(QStringList{t("955")} + corpoItem));

    sim::RegistroConcessao cr;
    cr.comp = it.comp;
    cr.municipio = QStringLiteral("123");
    cr.versao = QStringLiteral("202401");
    cr.orgao = QStringLiteral("1");
    cr.unid_org = QStringLiteral("12");
    cr.Cpf = QStringLiteral("12345678901");
    cr.FIngresso = QStringLiteral("Concurso");
    cr.RelServPub = QStringLiteral("Efetivo");
    cr.Num_Exped = QStringLiteral("N1");
    cr.CodItem = QStringLiteral("1001");
    cr.NUmExped_conc = QStringLiteral("C1");
    cr.TExpedConc = QStringLiteral("Decreto");
    cr.DataExped = QDate(2024, 3, 1);
    cr.DaPubli = QDate(2024, 3, 2);
    const QStringList corpoConcessao{t("123"), p("202401"), t("1 "), t("12"), t("12345678901"), t("C"), t("E"),
                                     t("N1", 10), p("1001"), t("C1", 10), t("D"), p("20240301"), p("20240302"),
                                     p("202403")};
    EXPECT_EQ(sim::SIM_CONS_ITEMREM(cr), linha(QStringList{t("956")} + corpoConcessao));
    EXPECT_EQ(sim::SIM_SUS_ITEMREM(cr), linha(QStringList{t("957")} + corpoConcessao));
}

TEST(RegistrosSIM, FolhaAndAgenteDaFolhaWriteTheirAmounts)
{
    using namespace registrossim_test;
    sim::RegistroFP fp;
    fp.comp = {QStringLiteral("2024"), QStringLiteral("03")};
    fp.municipio = QStringLiteral("123");
    fp.versao = QStringLiteral("202401");
    fp.orgao = QStringLiteral("1");
    fp.unidade_orc = QStringLiteral("2");
    fp.tipo = QStringLiteral("AN");
    fp.emissao = QDate(2024, 3, 31);
    fp.datareferencia = QStringLiteral("202403");
    fp.valortotalproventos = dinheiro("1234.5");
    fp.valortotaldeducoes = dinheiro("-12.5");
    fp.TOTAL_BASE_PM = dinheiro("12345678901.5");
    fp.TOTAL_PM = dinheiro("0.005");
    fp.TOTAL_PAT_PM = dinheiro("-0.005");
    fp.TOTAL_PERC_PM = dinheiro("5.5");
    fp.TOTAL_PERC_PAT_PM = dinheiro("100");
    EXPECT_EQ(sim::SIM_FOLHA(fp), linha({t("958"), t("123"), p("202401"), t("01"), t("02"), p("202403"), t("AN"),
                                         p("20240331"), p("202403"), p("0000001234.50"), p("-000000012.50"),
                                         p("0000000000.00"), p("12345678901.50"), p("0000000000.01"),
                                         p("-000000000.01"), p("05.50"), p("100.00")}));

    sim::RegistroAF af;
    af.comp = fp.comp;
    af.municipio = QStringLiteral("123");
    af.versao = QStringLiteral("202401");
    af.orgao = QStringLiteral("1");
    af.unidade_orc = QStringLiteral("2");
    af.tipo = QStringLiteral("AN");
    af.cpf = QStringLiteral("12345678901");
    af.f_ingresso = QStringLiteral("C");
    af.trspublico = QStringLiteral("E");
    af.num_exped = QStringLiteral("N1");
    af.coditem = QStringLiteral("7");
    af.valoritem = dinheiro("1.2345");
    af.classe = QStringLiteral("B");
    af.CH_MENSAL = QStringLiteral("200");
    const auto esperada = [&](const QString& classe) {
        return linha({t("959"), t("123"), p("202401"), t("1"), t("2"), p("202403"), t("AN"), p("18991230"),
                      t("12345678901"), t("C"), t("E"), t("N1", 10), p("007"), p("0000000001.23"), classe,
                      p("202403"), p("200")});
    };
    EXPECT_EQ(sim::SIM_AGP_FOLHA(af), esperada(t("")));
    af.classe = QStringLiteral("A");
    EXPECT_EQ(sim::SIM_AGP_FOLHA(af), esperada(t("A")));
}

TEST(RegistrosSIM, FieldsKeepTheirQuotesFillingAndDates)
{
    sim::CampoSIM c;
    c.texto(QStringLiteral("a\"b"), 5)
        .texto(QStringLiteral("abcdef"), 3)
        .texto(QStringLiteral("abcdef"), 3, true)
        .codigo(QStringLiteral("7\""), 4)
        .codigo(QStringLiteral("12345"), 3)
        .primeiraLetra(QString())
        .primeiraLetra(QStringLiteral("\"x"))
        .simples(QStringLiteral("5"), 3)
        .texto(QString());
    EXPECT_EQ(c.linha(), QStringLiteral("\"a'b  \",\"abcdef\",\"abc\",\"007'\",\"12345\",\"\",\"'\",005,\"\""));
    // An empty first field still has its comma after it.
    sim::CampoSIM v;
    v.simples(QString()).simples(QStringLiteral("1"));
    EXPECT_EQ(v.linha(), QStringLiteral(",1"));

    for (const QDate& d : {QDate(2024, 5, 31), QDate(1905, 1, 1), QDate(1000, 1, 1), QDate(9999, 12, 31),
                           QDate(999, 12, 3), QDate(10000, 1, 1)})
        EXPECT_EQ(sim::dataSIM(d), d.toString(QStringLiteral("yyyyMMdd"))) << qPrintable(d.toString(Qt::ISODate));
    EXPECT_EQ(sim::dataSIM(QDate()), QStringLiteral("18991230"));
}

TEST(RegistrosSIM, FileNamesByCode)
{
    EXPECT_EQ(sim::nomeArquivoSIM(QStringLiteral("AP"), QStringLiteral("2024"), QStringLiteral("03")),
              QStringLiteral("AP202403.CPF"));
    EXPECT_EQ(sim::nomeArquivoSIM(QStringLiteral("BS"), QStringLiteral("2024"), QStringLiteral("03")),
              QStringLiteral("BS202403.RPP"));
    EXPECT_EQ(sim::nomeArquivoSIM(QStringLiteral("PN"), QStringLiteral("2024"), QStringLiteral("12")),
              QStringLiteral("PN202412.RPP"));
}

TEST(RegistrosSIM, WritesWindows1252LinesEndedByCrLfAndKeepsTheOldFileOnFailure)
{
    using namespace registrossim_test;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("FP202403.CPF"));

    sim::GeraArquivoSIM({}, caminho);
    EXPECT_EQ(lerArquivo(caminho), QByteArray("")); // an empty list: a file of zero bytes
    EXPECT_TRUE(QFile::exists(caminho));

    sim::GeraArquivoSIM({QStringLiteral("\"Ação€\""), QStringLiteral("2")}, caminho);
    EXPECT_EQ(lerArquivo(caminho), QByteArray("\"A\xE7\xE3o\x80\"\r\n2\r\n"));

    // A character the file's code page lacks stops the run: the earlier file stays as it was,
    // nothing half-written is left in the folder.
    EXPECT_THROW(sim::GeraArquivoSIM({QStringLiteral("1"), QStringLiteral("\"Łódź\"")}, caminho), textfile::Error);
    EXPECT_EQ(lerArquivo(caminho), QByteArray("\"A\xE7\xE3o\x80\"\r\n2\r\n"));
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{QStringLiteral("FP202403.CPF")});

    // A folder that does not exist is an error, not a silent nothing.
    EXPECT_THROW(sim::GeraArquivoSIM({QStringLiteral("1")}, pasta.filePath(QStringLiteral("nada/AP202403.CPF"))),
                 textfile::Error);
}
