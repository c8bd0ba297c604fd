#include "federal/forms/TFrmDirf.h"

#include "EntidadeSintetica.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace frm_dirf_test {

using federal::forms::TFrmDirf;

struct Mensagens : data::MessageSink
{
    QStringList textos;
    QList<Icon> icones;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon icon) override
    {
        textos << text;
        icones << icon;
    }
};

class FrmDirf : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir pasta;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    int recibosPedidos = 0;
    std::unique_ptr<TFrmDirf> form;

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 20;
        p.linhasDoMes = false;
        entidade::gerar(tx, p);
        tx.execute("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
                   "NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, ENT_PADRAO, DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, "
                   "CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, "
                   "NOMEENTCONF) SELECT 2, 'CAMARA SINTETICA', '99888777000166', TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, "
                   "PORTE, NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, FAP, INSS_EMPRESA, 'N', DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, "
                   "CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, "
                   "NOMEENTCONF FROM ENTIDADE WHERE CODIGO = 1");
        tx.execute("UPDATE PROVENTOS SET IR = 'S' WHERE CODIGO = 1");
        tx.execute("UPDATE PROVENTOS SET IR = 'N', PENSAO_ALIMENTICIA = 'S', CPROV = 'PA' WHERE CODIGO = 3");
        pagar(1, 1, "SB", "1000", "0");
        pagar(1, 3, "PA", "0", "100");
        pagar(2, 1, "SB", "1000", "0");
        tx.commitRetaining();

        federal::forms::DirfContext c;
        c.tx = &tx;
        c.env.mensagens = &mensagens;
        // No check file named: it goes beside the declaration, in the folder chosen.
        c.pesquisar = [](const QString& lista, const QString&) -> std::optional<QString> {
            return lista == QLatin1String("TBLSUBENTIDADES") ? std::optional<QString>(QStringLiteral("2"))
                                                             : std::nullopt;
        };
        c.pedirRecibo = [this]() -> std::optional<QString> {
            ++recibosPedidos;
            return std::nullopt;
        };
        form = std::make_unique<TFrmDirf>(std::move(c));
        form->resize(1366, 768);
        form->show();
    }

    void pagar(int vinculo, int evento, const char* cprov, const char* pro, const char* dsp)
    {
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                   "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
                   "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
                   "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2024', '03', 'T', VF.CD_FUNCIONA, VF.MATRICULA, :E, :CP, 'P', "
                   "'+', 'M', 1, 0, 'C', 'N', 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
                   "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, :PRO, :DSP FROM VINCULOS_FUNCIONARIO VF WHERE VF.MATRICULA = :MAT",
                   {{"E", evento}, {"CP", cprov}, {"PRO", *sys::Currency::parse(QString::fromLatin1(pro))},
                    {"DSP", *sys::Currency::parse(QString::fromLatin1(dsp))},
                    {"MAT", QString::number(vinculo).rightJustified(7, u'0')}});
    }

    void preencher()
    {
        form->EAnoCal->setText(QStringLiteral("2024"));
        form->CBBNatureza->setCurrentIndex(2);
        form->MeCPFRespCNPJ->setText(QStringLiteral("98765432100"));
        form->MeRespDecl->setText(QStringLiteral("12345678901"));
        form->ENomeRespDecl->setText(QStringLiteral("MARIA"));
        form->Ecaminho->setText(pasta.filePath(QStringLiteral("DIRF.TXT")));
        form->RBTODOS_FUNC->setChecked(true);
    }

    QStringList linhas()
    {
        QFile f(pasta.filePath(QStringLiteral("DIRF.TXT")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(FrmDirf, AberturaEntidadeEMensagensJuntas)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Dirf"));
    EXPECT_EQ(form->ENomeEmp->text(), QStringLiteral("MUNICIPIO SINTETICO"));
    EXPECT_EQ(form->MeCNPJ->text(), QStringLiteral("12.345.678/0001-90"));
    EXPECT_TRUE(form->RbTipoDeclNAO->isChecked());
    EXPECT_TRUE(form->RBTODOS->isChecked());
    EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(form->PageControl1->isTabVisible(2));
    EXPECT_FALSE(form->CbPensoes->isVisible());

    // F2 on the entity writes the chosen code; clearing it keeps the CNPJ shown.
    QTest::keyClick(form->ECodEnt, Qt::Key_F2);
    EXPECT_EQ(form->ECodEnt->text(), QStringLiteral("2"));
    EXPECT_EQ(form->ENomeEmp->text(), QStringLiteral("CAMARA SINTETICA"));
    EXPECT_EQ(form->MeCNPJ->text(), QStringLiteral("99.888.777/0001-66"));
    form->ECodEnt->clear();
    EXPECT_TRUE(form->ENomeEmp->text().isEmpty());
    EXPECT_EQ(form->MeCNPJ->text(), QStringLiteral("99.888.777/0001-66"));

    // Digits only in the phone fields.
    QTest::keyClicks(form->EDDD, QStringLiteral("8a5"));
    EXPECT_EQ(form->EDDD->text(), QStringLiteral("85"));

    // Every missing input in one box, in order; a CPF showing only its separators is empty.
    form->BtnOK->click();
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_EQ(mensagens.textos[0],
              QStringLiteral("\rPreencha o campo \"Ano Calendário\".\rPreencha o campo \"Natureza Declarante\"."
                             "\rPreencha o CPF do \"Responsável pelo CNPJ\".\rPreencha o CPF do \"Responsável pela "
                             "declaração\".\rPreencha o \"Nome Responsável pela Declaração\".\rPreencha o \"O caminho "
                             "da geração\"."));
    EXPECT_EQ(mensagens.icones[0], data::MessageSink::Icon::Warning);
    EXPECT_TRUE(linhas().isEmpty());

    preencher();
    form->MeRespDecl->clear();
    mensagens.textos.clear();
    form->BtnOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("\rPreencha o CPF do \"Responsável pela declaração\".")});

    form->grab().save(QStringLiteral("/tmp/i78_frmdirf.png"));
}

TEST_F(FrmDirf, RetificadoraSemReciboEEntidadeRecusada)
{
    preencher();
    form->RbTipoDeclSIM->setChecked(true);
    form->BtnOK->click();
    EXPECT_EQ(recibosPedidos, 1);
    // The database holds March only: the other months are named, as a warning.
    EXPECT_EQ(mensagens.textos,
              QStringList{QStringLiteral("Arquivo gerado:\r%1\r\r2 beneficiário(s) declarado(s).\r\rO banco de dados "
                                         "não tem folha normal de janeiro, fevereiro, abril, maio, junho, julho, agosto, "
                                         "setembro, outubro, novembro e dezembro de 2024 (a primeira folha desta "
                                         "instalação é a de 03/2024; a última é a de 03/2024): o arquivo declara só os "
                                         "meses que ele tem.")
                              .arg(pasta.filePath(QStringLiteral("DIRF.TXT")))});
    EXPECT_EQ(mensagens.icones, QList<data::MessageSink::Icon>{data::MessageSink::Icon::Warning});
    // The check file beside the declaration, in the folder chosen (never the program's folder).
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("errodirf.txt"))));
    const QStringList l = linhas();
    ASSERT_GE(l.size(), 3);
    EXPECT_EQ(l[0], QStringLiteral("DIRF|2018|2024|S||Q84FV63|"));
    EXPECT_EQ(l[1], QStringLiteral("RESPO|12345678901|MARIA|00|||||"));
    EXPECT_EQ(l[2], QStringLiteral("DECPJ|12345678000190|MUNICIPIO SINTETICO|2|98765432100|N|N|N|N|N|N|N|N||"));
    EXPECT_EQ(l.filter(QStringLiteral("BPFDEC|")).size(), 2);

    mensagens.textos.clear();
    form->ECodEnt->setText(QStringLiteral("2 OR 1=1"));
    form->BtnOK->click();
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("O código da entidade \"2 OR 1=1\" não é um número.")});
}

TEST_F(FrmDirf, ListaOcultaDePensoes)
{
    preencher();
    form->EDescPensao->setText(QStringLiteral("3"));
    EXPECT_EQ(form->LDescPensao->text(), QStringLiteral("RESSARCIMENTO PARCELADO"));
    form->BtnAdicionar->click();
    form->EDescPensao->setText(QStringLiteral("1"));
    form->BtnAdicionar->click();
    ASSERT_EQ(form->LVDescPen->topLevelItemCount(), 2);
    EXPECT_EQ(form->LVDescPen->topLevelItem(1)->text(1), QStringLiteral("SALARIO BASE"));
    form->LVDescPen->topLevelItem(1)->setSelected(true);
    form->BtnExcluir->click();
    EXPECT_EQ(form->parametros().pensoes, QStringList{QStringLiteral("3")});
    EXPECT_FALSE(form->parametros().soPensao);

    // Only the beneficiaries with rows of the listed events.
    form->CbPensoes->setChecked(true);
    form->BtnOK->click();
    const QStringList bpf = linhas().filter(QStringLiteral("BPFDEC|"));
    EXPECT_EQ(bpf, QStringList{QStringLiteral("BPFDEC|10000000001|SERVIDOR||N|N|")});
}

} // namespace frm_dirf_test
