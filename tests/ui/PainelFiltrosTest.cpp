// The run forms' shared filter panel over a throwaway database: the field
// table (both layouts, names by code, a name kept when the field is emptied,
// F2 writing the list's column, a field hidden with its caption and name) and
// the bond-type list with its "Marcar todos" / "Desmarcar Todos" box.

#include "ui/PainelFiltros.h"

#include "data/TDm.h"
#include "platform/db/Db.h"

#include "TestDatabase.h"
#include "UiTestSupport.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PainelFiltrosTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    uitest::RecordingSink sink;
    TDm dm{&sink};
    QStringList pesquisas;
    std::optional<QString> resposta;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = files.mainPath();
        dm.connectMain(p);
        uitest::inserirVinculos(dm.VADIravid, {"Efetivo", "Contratado", "Comissionado"});
        dm.VADIravid.execute("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'SAUDE', '01', '01')");
        dm.VADIravid.execute("INSERT INTO FONTE (CODIGO, NOME) VALUES (5, 'TESOURO')");
        dm.commitRetaining();
    }
    ui::PainelFiltros* painel(QDialog& dono)
    {
        return new ui::PainelFiltros(
            &dono,
            [this](const QString& lista, const QString& coluna) {
                pesquisas << lista + u':' + coluna;
                return resposta;
            },
            {});
    }
};

TEST_F(PainelFiltrosTest, FieldsShowNamesSearchAndHide)
{
    QDialog dono;
    auto* grade = new QGridLayout(&dono);
    ui::PainelFiltros* p = painel(dono);
    const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(dm, nullptr, {});
    QLineEdit *org = nullptr, *fonte = nullptr, *numero = nullptr;
    int linha = p->colocarCampos({ui::campoCadastro(ui::Cadastro::Orgao, &org, "EOrg", ctx),
                                  {&numero, "ENUM_ORGAO", "Órgão", "cdsFindOrgaoNUM", "NUM_ORGAO", {}}},
                                 grade, 0, &dono);
    EXPECT_EQ(linha, 2);
    linha = p->colocarCampos({{&fonte, "EFonte", "Fonte", "", "", ui::campoCadastro(ui::Cadastro::Fonte, &fonte, "x", ctx).nomeDe, true}},
                             grade, linha, &dono, ui::DisposicaoCampos::NomeAoLado);
    EXPECT_EQ(linha, 3);
    EXPECT_EQ(org->objectName(), "EOrg");
    EXPECT_EQ(p->nome(org)->objectName(), "LEOrg");
    EXPECT_EQ(grade->itemAtPosition(0, 2)->widget(), p->nome(org)) << "caption | edit | name";
    EXPECT_NE(grade->itemAtPosition(2, 1)->layout(), nullptr) << "edit and name side by side";

    org->setText("1");
    EXPECT_EQ(p->nomeDe(org), "SAUDE");
    for (const char* sem : {"9", "x'; DELETE FROM ORGAO --", "99999999999"}) {
        org->setText(QString::fromLatin1(sem));
        EXPECT_EQ(p->nomeDe(org), "") << sem;
    }
    EXPECT_EQ(db::scalar(dm.VADIravid, "SELECT COUNT(*) FROM ORGAO").toInt(), 1);
    org->setText("1");
    org->clear();
    EXPECT_EQ(p->nomeDe(org), "") << "emptied: the name goes";
    fonte->setText("5");
    fonte->clear();
    EXPECT_EQ(p->nomeDe(fonte), "TESOURO") << "a field that keeps its last name";

    resposta = QStringLiteral("1");
    QTest::keyClick(org, Qt::Key_F2);
    EXPECT_EQ(pesquisas, QStringList{"cdsFindOrgao:CODIGO"});
    EXPECT_EQ(org->text(), "1");
    EXPECT_EQ(p->nomeDe(org), "SAUDE");
    QTest::keyClick(fonte, Qt::Key_F2);
    EXPECT_EQ(pesquisas.size(), 1) << "a field without list searches nothing";

    dono.show();
    p->mostrarCampo(numero, false);
    EXPECT_FALSE(numero->isVisible());
    EXPECT_FALSE(p->nome(numero)->isVisible());
    EXPECT_FALSE(grade->itemAtPosition(1, 0)->widget()->isVisible()) << "its caption too";
    EXPECT_TRUE(org->isVisible());
}

TEST_F(PainelFiltrosTest, BondTypesTickedAndTheBoxTellsWhichHolds)
{
    QDialog dono;
    ui::PainelFiltros* p = painel(dono);
    QGroupBox* g = p->criarVinculos(QStringLiteral("Vínculos"), QStringLiteral("CBMarcar"), &dono);
    EXPECT_EQ(g->title(), "Vínculos");
    EXPECT_EQ(p->marcar()->objectName(), "CBMarcar");
    EXPECT_EQ(p->vinculos()->objectName(), "CLBVinculo");
    p->carregarVinculos(dm.VADIravid, [](std::int64_t c, const QString& n) { return QString::number(c) + " - " + n; });
    ASSERT_EQ(p->vinculos()->count(), 3);
    EXPECT_EQ(p->vinculos()->item(1)->text(), "2 - Contratado");
    EXPECT_EQ(p->vinculosMarcados(), (QList<std::int64_t>{1, 2, 3}));

    p->marcar()->activated(1); // "Desmarcar Todos"
    EXPECT_TRUE(p->vinculosMarcados().isEmpty());
    p->vinculos()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(p->vinculosMarcados(), QList<std::int64_t>{3});
    EXPECT_EQ(p->marcar()->currentIndex(), -1) << "some ticked: neither line";
    p->vinculos()->item(0)->setCheckState(Qt::Checked);
    p->vinculos()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(p->marcar()->currentText(), "Marcar todos");
    p->carregarVinculos(dm.VADIravid);
    EXPECT_EQ(p->vinculos()->count(), 3) << "loaded again, not added";
}

} // namespace
