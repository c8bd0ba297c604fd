// The data files of the three mail-merge documents on a small entity: their
// columns, the codes in words, one line per pay row and alimony dependant, the
// per-diem days and total, the bank typed as a number, and the forms' flow up
// to the merged document.

#include "ReportsFixture.h"

#include "../employees/DependentesDb.h"
#include "../platform/office/OfficeFixtures.h"

#include "data/FuncaoGeral.h"
#include "platform/office/CsvReader.h"
#include "platform/office/ZipPackage.h"
#include "reports/employees/reports/MalaDiretaDocumentos.h"
#include "reports/employees/reports/TFrmFiltroRptContratoWord.h"
#include "reports/employees/reports/TFrmFiltroRptDiarias.h"
#include "reports/employees/reports/TfrmFiltroRptReciboPensao.h"
#include "ui/CampoData.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace reports_employees;

namespace mala_direta_documentos_test {

std::vector<QStringList> lerArquivo(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    return office::readCsv(bytes);
}

// Each row as column -> value.
QMap<QString, QString> linha(const std::vector<QStringList>& arquivo, std::size_t i)
{
    QMap<QString, QString> m;
    for (qsizetype c = 0; c < arquivo[0].size(); ++c)
        m.insert(arquivo[0][c], arquivo[i][c]);
    return m;
}

class MalaDireta : public reports_fixture::BaseRelatorios
{
protected:
    void SetUp() override
    {
        BaseRelatorios::SetUp();
        db::Transaction& tx = dm.VADIravid;
        deptest::estrutura(tx);
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF) VALUES (1, 'EFETIVO', 'X', 'S', '10', 'S', 1, 'N', 1)");
        deptest::pessoa(tx, 7, "ANA LIMA");
        deptest::pessoa(tx, 8, "BRUNO COSTA", "11144477735");
        tx.execute("UPDATE FUNCIONARIO SET ESTADO_CIVIL = 'S', GRAU_INSTRUCAO = '10' WHERE MATRICULA = 8");
        deptest::vinculo(tx, 1, "0000123", 7);
        deptest::vinculo(tx, 2, "0000124", 8);
        tx.execute("UPDATE VINCULOS_FUNCIONARIO SET BANCO = '104', CH_ADIC = 10 WHERE CODIGO = 2");
        tx.execute("INSERT INTO FUNCIONARIO_TCMCE (CODIGO, MATRICULA, CD_FUNCIONA, DATA_POSSE, TIPO_DE_CARGO, F_INGRESSO, "
                   "SIT_FUNC, TR_SERV_PUBLICO, REG_FUNC, REG_PREV, NUM_EXPED, DATA_EXPED, TIPO_EXPED, NUM_AMPARO, "
                   "DATA_AMPARO, DATA_PUBLI_AMPARO, TIPO_AMPARO, TIPO_DESLIG) VALUES (1, '0000123', 7, '2020-02-01', "
                   "'1', 'C', '1', 'J', 'E', 'P', '12/2020', '2020-01-20', 'P', '5/2019', '2019-03-01', '2019-03-02', "
                   "'M', 'B')");
        deptest::evento(tx, 1, "+", "M");
        deptest::evento(tx, 50, "-", "M");
        deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(1500), "0000123", 7);
        deptest::linhaFolha(tx, 1, sys::Currency::fromUnits(1500), "0000124", 8);
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = 1500");
        deptest::linhaFolha(tx, 50, sys::Currency(), "0000123", 7);
        tx.execute("UPDATE FOLHA SET VL_TOTAL_PRO = NULL, VL_TOTAL_DSP = 300.25 WHERE CD_PROVENTO = 50");
        tx.execute("UPDATE FOLHA SET VINCULO = 1");
        dm.commitRetaining();
        QDir(root.path()).mkdir("doc");
        pasta = root.filePath("doc");
    }

    data::FiltroBaseEscolhas base() const
    {
        data::FiltroBaseEscolhas b;
        b.ano = "2026";
        b.mes = "03";
        b.tipoFolha = "N";
        b.vinculos = {1};
        return b;
    }

    QString pasta;
};

TEST_F(MalaDireta, ContractFileColumnsAndCodesInWords)
{
    EscolhaContrato e;
    e.base = base();
    const ArquivoMalaDireta r = gerarContrato(ctx(), e, pasta, mensagens);
    ASSERT_FALSE(r.vazio);
    EXPECT_EQ(r.linhas, 2);
    const auto arquivo = lerArquivo(r.arquivo);
    const QStringList esperado = QStringLiteral(
        "NOME MAE PAI CPF BAIRRO PIS_PASEP T_ELEITOR ZONA_ELEITORAL SECAO_ELEITORAL DATANASC DATANASC_EXTENSO RG "
        "ORG_EMISSOR ESTADO_CIVIL GRAU_INSTRUCAO SEXO RUA NRUA COMPLEMENTO NOME_MUNICIPIO TELEFONE1 TELEFONE2 MATRICULA "
        "VINCULO DAT_ADMISS DAT_ADMISS_EXTENSO CONTA AGENCIA POREM HORAS_TRAB LOTACAO ORGAO CARGO DEPARTAMENTO FONTE "
        "SETOR NCARGO NORGAO RESP_ORGAO CPF_RESP_ORGAO CARGO_RESP_ORGAO NSETOR NLOTA ORGAO1 NDEPTO NFONTE DATA_AMP_RA "
        "DATA_AMP_RA_EXTENSO DATA_AMPARO DATA_AMPARO_EXTENSO DATA_EXPED DATA_EXPED_EXTENSO DATA_EXPED_DESLIG "
        "DATA_EXPED_DESLIG_EXTENSO DATA_EXPED_RA DATA_EXPED_RA_EXTENSO DATA_POSSE DATA_POSSE_EXTENSO DATA_PUBLI_AMPARO "
        "DATA_PUBLI_AMPARO_EXTENSO DATA_PUBLI_DESLIG DATA_PUBLI_DESLIG_EXTENSO DATA_PUBLI_EXPED_RA "
        "DATA_PUBLI_EXPED_RA_EXTENSO DATA_PUBLI_RA DATA_PUBLI_RA_EXTENSO FORMA_INGRESSO NUM_AMP_RA NUM_AMPARO NUM_EXPED "
        "NUM_EXPED_DESLIG NUM_EXPED_RA RELACAO_FUNCIONAL REG_PREV SITUCAO_FUNCIONAL TIPO_REINGRESSO TIPO_AMP_REING "
        "TIPO_AMPARO TIPO_DESLIG TIPO_EXPED_NOMEACAO TIPO_EXPED_DESLIG TIPO_EXPED_RA TIPO_REL_SERV_PUBLICO "
        "NUM_EXP_CCOMISS DTA_EXP_CCOMISS DTA_EXP_CCOMISS_EXTENSO TIPO_EXP_CCOMISS NOME_MUNICIPIO1 COD_UF CODVINC VNOME "
        "DATA_DESLIG DATA_DESLIG_EXTENSO SALARIO_BASE SALARIO_BASE_EXTENSO ENT_NOME CNPJ_ENT END_ENT BAIRRO_ENT "
        "MUNI_ENT REMUNERACAO REMUNERACAO_EXTENSO FUNCOD FUNNOME").split(u' ');
    EXPECT_EQ(arquivo[0], esperado);
    ASSERT_EQ(arquivo.size(), 3u);
    const auto ana = linha(arquivo, 1);
    EXPECT_EQ(ana["NOME"], "ANA LIMA");
    EXPECT_EQ(ana["DATANASC"], "01/01/1980");
    EXPECT_EQ(ana["DATANASC_EXTENSO"], "1 de Janeiro de 1980");
    EXPECT_EQ(ana["ESTADO_CIVIL"], "CASADO(A)");
    EXPECT_EQ(ana["GRAU_INSTRUCAO"], "ENSINO MÉDIO");
    EXPECT_EQ(ana["SEXO"], "FEMININO");
    EXPECT_EQ(ana["FORMA_INGRESSO"], "CARGO EFETIVO");
    EXPECT_EQ(ana["TIPO_DESLIG"], "PERDA DE BENEFÍCIO");
    EXPECT_EQ(ana["TIPO_EXPED_NOMEACAO"], "PORTARIA");
    EXPECT_EQ(ana["TIPO_AMPARO"], "LEI MUNICIPAL");
    EXPECT_EQ(ana["SITUCAO_FUNCIONAL"], "ATIVO");
    EXPECT_EQ(ana["DATA_EXPED_EXTENSO"], "20 de Janeiro de 2020");
    EXPECT_EQ(ana["HORAS_TRAB"], "200");
    EXPECT_EQ(ana["ORGAO1"], "1");
    EXPECT_EQ(ana["NOME_MUNICIPIO1"], "FORTALEZA");
    EXPECT_EQ(ana["SALARIO_BASE"], "R$ 1.500,00");
    EXPECT_EQ(ana["SALARIO_BASE_EXTENSO"], "UM MIL, QUINHENTOS REAIS");
    EXPECT_EQ(ana["REMUNERACAO"], "R$ 1.500,00");
    EXPECT_EQ(ana["ENT_NOME"], "CÂMARA MUNICIPAL DE TESTE");
    EXPECT_EQ(ana["DATA_DESLIG"], "");
    EXPECT_EQ(ana["DATA_DESLIG_EXTENSO"], "");
    const auto bruno = linha(arquivo, 2);
    EXPECT_EQ(bruno["ESTADO_CIVIL"], "SOLTEIRO(A)");
    EXPECT_EQ(bruno["GRAU_INSTRUCAO"], "");
    EXPECT_EQ(bruno["HORAS_TRAB"], "210");
    EXPECT_EQ(bruno["FORMA_INGRESSO"], "");

    // Ordered by registration, by admission and by act number too.
    e.ordem = "2 - Matrícula";
    EXPECT_EQ(linha(lerArquivo(gerarContrato(ctx(), e, pasta, mensagens).arquivo), 1)["MATRICULA"], "0000123");

    // A competence without remuneration: nothing written.
    QFile::remove(r.arquivo);
    e.base.mes = "04";
    EXPECT_TRUE(gerarContrato(ctx(), e, pasta, mensagens).vazio);
    EXPECT_FALSE(QFile::exists(r.arquivo));
    // Half an admission period applies none; a whole one does.
    e.base.mes = "03";
    e.inicioAdmissao = QDate(2021, 1, 1);
    EXPECT_EQ(gerarContrato(ctx(), e, pasta, mensagens).linhas, 2);
    e.fimAdmissao = QDate(2021, 12, 31);
    EXPECT_TRUE(gerarContrato(ctx(), e, pasta, mensagens).vazio);
}

TEST_F(MalaDireta, BankTypedAsANumberAndHostileTextRefused)
{
    const struct
    {
        const char* banco;
        int linhas; // -1: refused
    } casos[] = {{"", 2}, {"1", 1}, {"001", 1}, {"01", 1}, {"104", 1}, {"2", 0}, {"1'", -1}, {"1 OR 1=1", -1},
                 {"x", -1}, {"1000", -1}};
    for (const auto& c : casos) {
        EscolhaContrato e;
        e.base = base();
        e.banco = QString::fromLatin1(c.banco);
        try {
            const ArquivoMalaDireta r = gerarContrato(ctx(), e, pasta, mensagens);
            EXPECT_EQ(r.vazio ? 0 : r.linhas, c.linhas) << c.banco;
        } catch (const data::FiltroBaseErro& erro) {
            EXPECT_EQ(c.linhas, -1) << c.banco;
            EXPECT_FALSE(erro.message().isEmpty());
        }
    }
    // With the advanced filter on, the typed bank is ignored.
    EscolhaContrato e;
    e.base = base();
    e.base.avancado = true;
    e.banco = "2";
    EXPECT_EQ(gerarContrato(ctx(), e, pasta, mensagens).linhas, 2);
}

TEST_F(MalaDireta, ReceiptHasALinePerPayRowAndAlimonyDependant)
{
    db::Transaction& tx = dm.VADIravid;
    deptest::dependente(tx, 7, "CAIO", QDate(2015, 5, 1));
    deptest::dependente(tx, 7, "DORA", QDate(2016, 5, 1));
    deptest::dependente(tx, 7, "ELIS", QDate(2017, 5, 1));
    tx.execute("UPDATE DEPENDENTES SET TIPO_DEP = '03', CPF = '39053344705' WHERE NOME IN ('CAIO', 'DORA')");
    dm.commitRetaining();
    EscolhaRecibo e;
    e.base = base();
    e.evento = "50";
    const ArquivoMalaDireta r = gerarRecibo(ctx(), e, pasta, mensagens);
    const auto arquivo = lerArquivo(r.arquivo);
    EXPECT_EQ(QFileInfo(r.arquivo).fileName(), "rpa.csv");
    EXPECT_EQ(arquivo[0], QStringLiteral("RAZAO_SOCIAL NOME_DEP NOME_FUNC DEPCPF DEPRG VL_TOTAL_DSP "
                                         "VL_TOTAL_DSP_EXTENSO NOME DATA MES_EXTENSO ANO_REF")
                              .split(u' '));
    ASSERT_EQ(arquivo.size(), 3u);
    QStringList dependentes;
    for (std::size_t i = 1; i < arquivo.size(); ++i) {
        const auto l = linha(arquivo, i);
        dependentes << l["NOME_DEP"];
        EXPECT_EQ(l["VL_TOTAL_DSP"], "R$ 300,25");
        EXPECT_EQ(l["VL_TOTAL_DSP_EXTENSO"], "TREZENTOS REAIS E VINTE E CINCO CENTAVOS");
        EXPECT_EQ(l["MES_EXTENSO"], "Março de 2026");
        EXPECT_EQ(l["DATA"], FuncaoGeral::dataextenso(QDate::currentDate()));
        EXPECT_EQ(l["NOME"], "EVENTO 50");
    }
    dependentes.sort();
    EXPECT_EQ(dependentes, (QStringList{"CAIO", "DORA"}));
    // An event without pay rows: the header alone, still written.
    e.evento = "99";
    EXPECT_EQ(lerArquivo(gerarRecibo(ctx(), e, pasta, mensagens).arquivo).size(), 1u);
    EXPECT_EQ(mesExtensoRecibo("02", "2026"), "Fevereiro de 2026");
}

TEST_F(MalaDireta, PerDiemDaysTotalAndTypedValues)
{
    const struct
    {
        QDate saida, retorno;
        std::int64_t diaria, antes, depois;
        int dias;
    } casos[] = {
        {QDate(2026, 3, 2), QDate(2026, 3, 5), 150, 0, 450, 3},
        {QDate(2026, 3, 5), QDate(2026, 3, 2), 150, 99, 99, -3}, // departure after return: kept
        {QDate(2026, 3, 2), QDate(2026, 3, 2), 150, 99, 99, 0},
        {QDate(2026, 3, 2), QDate(2026, 3, 5), 0, 99, 99, 3},
        {QDate(), QDate(2026, 3, 5), 150, 99, 99, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(calculaTotalDiarias(c.saida, c.retorno, sys::Currency::fromUnits(c.diaria),
                                      sys::Currency::fromUnits(c.antes)),
                  sys::Currency::fromUnits(c.depois));
        EXPECT_EQ(diasDiarias(c.saida, c.retorno), c.dias);
    }

    EscolhaDiarias e;
    e.base = base();
    e.portaria = "PORTARIA 7/2026";
    e.dataPortaria = QDate(2026, 3, 1);
    e.saida = QDate(2026, 3, 2);
    e.retorno = QDate(2026, 3, 5);
    e.motivo = "Curso; \"capacitação\"";
    e.valorDiaria = sys::Currency::fromCents(15050);
    e.valorTotal = sys::Currency::fromCents(45150);
    const auto arquivo = lerArquivo(gerarDiarias(ctx(), e, pasta, mensagens).arquivo);
    EXPECT_EQ(arquivo[0], QStringLiteral("CAR_CONTRATADO ORG_CONTRATADO MUNICIPIO_CONTRATANTE NOME_CONTRATADO "
                                         "CPF_CONTRATADO CONTRANTE ENDERECO_CONTRANTE BAIRRO_CONTRATANTE "
                                         "CNPJ_CONTRATANTE RESP_CONTRATANTE CARGO_RESP_CONTRATANTE VALOR_DIARIA "
                                         "VALOR_DIARIA_EXTENSO VALOR_TOTAL VALOR_TOTAL_EXTENSO QTDE_DIAS NR_PORTARIA "
                                         "DTA_PORTARIA DTA_SAIDA DTA_RETORNO MOTIVO DATA")
                              .split(u' '));
    ASSERT_EQ(arquivo.size(), 3u);
    const auto ana = linha(arquivo, 1);
    EXPECT_EQ(ana["NOME_CONTRATADO"], "ANA LIMA");
    EXPECT_EQ(ana["CNPJ_CONTRATANTE"], "12.345.678/0001-95");
    EXPECT_EQ(ana["VALOR_DIARIA"], "R$ 150,50");
    EXPECT_EQ(ana["VALOR_TOTAL_EXTENSO"], "QUATROCENTOS E CINQUENTA E UM REAIS E CINQUENTA CENTAVOS");
    EXPECT_EQ(ana["QTDE_DIAS"], "3");
    EXPECT_EQ(ana["DTA_SAIDA"], "2 de Março de 2026");
    EXPECT_EQ(ana["MOTIVO"], "Curso; \"capacitação\"");
    EXPECT_EQ(linha(arquivo, 2)["NOME_CONTRATADO"], "BRUNO COSTA");

    // Empty dates: no days and empty date columns.
    e.saida = e.retorno = e.dataPortaria = QDate();
    const auto semDatas = linha(lerArquivo(gerarDiarias(ctx(), e, pasta, mensagens).arquivo), 1);
    EXPECT_EQ(semDatas["QTDE_DIAS"], "0");
    EXPECT_EQ(semDatas["DTA_SAIDA"], "");
}

class MalaDiretaForm : public MalaDireta
{
protected:
    template <class Form>
    Form* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        auto* f = new Form(c);
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        formulario.reset(f);
        f->pastaDados = pasta;
        f->EAno->setText("2026");
        f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText("03", Qt::MatchStartsWith));
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText("N", Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
        f->word().abrirDocumento = [this](const QUrl& u) { return abertos << u.toLocalFile(), true; };
        f->show();
        const QString fotos = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
        if (!fotos.isEmpty())
            f->grab().save(fotos + "/" + f->objectName() + ".png");
        return f;
    }
    std::unique_ptr<QWidget> formulario;
    QStringList abertos;
};

TEST_F(MalaDiretaForm, ContractWritesTheFileAndMergesTheChosenTemplate)
{
    const QString modelo = root.filePath("modelo.docx");
    office_test::Parts parts = office_test::docxParts();
    // The template's fields named like the contract file's columns.
    for (auto& [nome, dados] : parts)
        if (nome == "word/document.xml" || nome == "word/header1.xml")
            dados.replace("CARGO", "NCARGO").replace("Car</w:instrText>", "NCar</w:instrText>");
    office_test::writePackage(modelo, parts);
    auto* f = abrir<TFrmFiltroRptContratoWord>();
    f->word().escolherModelo = [&] { return modelo; };
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    ASSERT_EQ(abertos.size(), 1) << mensagens.textos.join(" | ").toStdString();
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("contrato.csv")));
    const QByteArray corpo = *office::ZipPackage::readFile(abertos[0]).find("word/document.xml");
    EXPECT_TRUE(corpo.contains("ANA LIMA"));
    EXPECT_TRUE(corpo.contains("BRUNO COSTA"));
    EXPECT_TRUE(corpo.contains("AUXILIAR"));
    EXPECT_EQ(mensagens.textos.first(), "Operação Completada com sucesso.");

    // No bond with remuneration in April: the message, no file, no merge.
    QFile::remove(QDir(pasta).filePath("contrato.csv"));
    mensagens.textos.clear();
    f->CBMes_ref->setCurrentIndex(f->CBMes_ref->findText("04", Qt::MatchStartsWith));
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos, QStringList{"Essa consulta não retornou nenhum registro"});
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("contrato.csv")));
    EXPECT_EQ(abertos.size(), 1);
}

TEST_F(MalaDiretaForm, ReceiptWithoutEventAsksForIt)
{
    auto* f = abrir<TfrmFiltroRptReciboPensao>();
    bool escolheu = false;
    f->word().escolherModelo = [&] { return escolheu = true, QString(); };
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(mensagens.textos, QStringList{"Selecione o evento"});
    EXPECT_FALSE(QFile::exists(QDir(pasta).filePath("rpa.csv")));
    EXPECT_FALSE(escolheu);
    mensagens.textos.clear();
    f->EEve->setText("50");
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath("rpa.csv")));
    EXPECT_TRUE(escolheu);
}

TEST_F(MalaDiretaForm, PerDiemFormComputesTheTotalAsTheFieldsChange)
{
    auto* f = abrir<TFrmFiltroRptDiarias>();
    QTest::keyClicks(f->DeDtaSaida, "02032026");
    QTest::keyClicks(f->DeDtaRetorno, "05032026");
    f->ceValordiaria->setText("150,50");
    EXPECT_EQ(f->CeValorTotal->text(), "451,50");
    EXPECT_EQ(f->escolha().valorTotal, sys::Currency::fromCents(45150));
    // A return before the departure leaves the total as it was.
    f->DeDtaRetorno->setText("01/03/2026");
    EXPECT_EQ(f->CeValorTotal->text(), "451,50");
}

} // namespace mala_direta_documentos_test
