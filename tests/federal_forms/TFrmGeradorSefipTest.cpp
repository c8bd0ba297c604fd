#include "federal/forms/TFrmGeradorSefip.h"

#include "EntidadeSintetica.h"
#include "Printers.h"
#include "TestDatabase.h"

#include "ui/CampoData.h"
#include "ui/SavedScreens.h"

#include <QDir>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTest>

#include <optional>

#include <gtest/gtest.h>

namespace frm_gerador_sefip_test {

using federal::forms::TFrmGeradorSefip;

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

struct Sim : ui::IQuestion
{
    bool askYesNo(const QString&, const QString&) override { return true; }
};

class FrmGeradorSefip : public ::testing::Test
{
protected:
    testsupport::TestDatabase files;
    QTemporaryDir raiz;
    QTemporaryDir saida;
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    Sim sim;
    QStringList pedidos;                 // rights asked
    bool concede = true;
    std::vector<federal::ErroSefip> errosMostrados;
    QStringList buscas;                  // F2 searches opened, "list:column"
    std::optional<QString> escolhido;    // the row the operator chooses; none: cancelled
    std::unique_ptr<TFrmGeradorSefip> form;
    QString compAberta;                  // the session's open competence
    QStringList propostos;               // names the save dialog proposed
    QString arquivoEscolhido;            // what the operator chooses there

    void SetUp() override
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        entidade::Parametros p;
        p.vinculos = 20;
        p.impostos = true;
        entidade::gerar(tx, p);
        tx.execute("UPDATE ENTIDADE SET INSCRICAO = '11222333000181'");
        tx.commitRetaining();
        abrir();
    }

    void abrir()
    {
        federal::forms::GeradorSefipContext c;
        c.tx = &tx;
        c.env.root = raiz.path() + "/";
        c.env.mensagens = &mensagens;
        c.checarpermissoes = [this](const QString& codigo, const QString& direito) {
            pedidos << codigo + ":" + direito;
            return concede;
        };
        c.mostrarErros = [this](const std::vector<federal::ErroSefip>& e) { errosMostrados = e; };
        c.question = &sim;
        c.pesquisar = [this](const QString& lista, const QString& coluna) {
            buscas << lista + ":" + coluna;
            return escolhido;
        };
        c.comp_aberta = compAberta;
        c.escolherArquivo = [this](const QString& proposto) {
            propostos << proposto;
            return arquivoEscolhido;
        };
        form = std::make_unique<TFrmGeradorSefip>(std::move(c));
    }
};

// The collection codes are longer than the form: the list that drops down shows each whole (no
// wider than the screen, wrapped past it), and the code chosen is whole in the tip.
TEST_F(FrmGeradorSefip, CodigosDeRecolhimentoInteirosNaLista)
{
    form->resize(1366, 768);
    form->show();
    QApplication::processEvents();
    QComboBox* c = form->CBBCOD_REC;
    c->setCurrentIndex(3);   // 150, the longest
    EXPECT_TRUE(c->toolTip().contains(c->currentText().toHtmlEscaped())) << c->toolTip().toStdString();
    c->showPopup();
    QApplication::processEvents();
    QAbstractItemView* v = c->view();
    ASSERT_TRUE(v->isVisible());
    const int largura = v->viewport()->width();
    EXPECT_LE(v->window()->width(), 1366);
    const QFontMetrics fm(v->font());
    for (int i = 0; i < c->count(); ++i) {
        const QString texto = c->itemText(i);
        // The item's rectangle holds its text laid out in lines of the list's width.
        const QRect caixa = v->visualRect(c->model()->index(i, 0));
        const QRect precisa = fm.boundingRect(QRect(0, 0, largura - 8, 100000), Qt::TextWordWrap, texto);
        EXPECT_GE(caixa.height(), precisa.height()) << texto.toStdString();
        EXPECT_LE(precisa.width(), largura) << texto.toStdString();
    }
    if (const QString pasta = qEnvironmentVariable("ZZ_SCREENSHOT_DIR"); !pasta.isEmpty()) {
        form->grab().save(pasta + QStringLiteral("/sefip_form.png"));
        v->window()->grab().save(pasta + QStringLiteral("/sefip_codigos.png"));
    }
    c->hidePopup();
}

TEST_F(FrmGeradorSefip, AbreComControlesIniciaisEAtalhosUnicos)
{
    form->resize(1366, 768);
    form->show();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("SEFIP"));
    EXPECT_EQ(form->CBModalidade->currentIndex(), 1);
    EXPECT_EQ(form->CBBCOD_REC->count(), 15);
    EXPECT_TRUE(form->CBBCOD_REC->currentText().startsWith(QStringLiteral("115 - RECOLHIMENTO")));
    EXPECT_EQ(form->CBBEntidades->itemText(1), QStringLiteral("MUNICIPIO SINTETICO"));
    EXPECT_EQ(form->CLBVinculo->count(), 4);
    EXPECT_EQ(form->CLBVinculo->item(0)->text(), QStringLiteral(" 1-CELETISTA"));
    EXPECT_FALSE(form->CBParcFinal->isVisible());
    form->CBBTIPOFOLHA->setCurrentIndex(2);
    EXPECT_TRUE(form->CBParcFinal->isVisible());
    for (int aba = 0; aba < 3; ++aba) {
        form->paginas->setCurrentIndex(std::min(aba, 1));
        if (aba == 2)
            form->filtros->setCurrentIndex(2);
        if (const QString pasta = qEnvironmentVariable("ZZ_KEEP_FORM"); !pasta.isEmpty())
            form->grab().save(QStringLiteral("%1/sefip_%2.png").arg(pasta).arg(aba));
        // The Alt shortcuts of what is visible on the page are unique.
        QStringList atalhos;
        const auto tomar = [&](const QString& texto) {
            const auto m = QRegularExpression(QStringLiteral("&([^&])")).match(texto);
            if (m.hasMatch())
                atalhos << m.captured(1).toUpper();
        };
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->isVisible())
                tomar(b->text());
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->isVisible())
                tomar(l->text());
        QStringList unicos = atalhos;
        unicos.removeDuplicates();
        EXPECT_EQ(atalhos.size(), unicos.size()) << atalhos.join(",").toStdString();
    }
}

TEST_F(FrmGeradorSefip, ChecagensEmOrdemEDatasPropostas)
{
    const auto falha = [&] {
        mensagens.textos.clear();
        EXPECT_FALSE(form->ValidadeForm());
        return mensagens.textos.value(0);
    };
    form->EAno->setText("2019");
    EXPECT_EQ(falha(), QStringLiteral("Informe um ano válido."));
    form->EAno->setText("2024");
    EXPECT_EQ(falha(), QStringLiteral("Informe o mês"));
    form->CBMes_ref->setCurrentIndex(4);
    // Leaving the group proposes day 7 and day 20 of the next month.
    form->GroupBox2Exit();
    EXPECT_EQ(form->dbDataFGTS->data(), QDate(2024, 6, 7));
    EXPECT_EQ(form->dbDataPS->data(), QDate(2024, 6, 20));
    form->dbDataFGTS->setData(QDate(2024, 4, 30));
    EXPECT_EQ(falha(), QStringLiteral("Data pag. FGTS Inválida"));
    form->dbDataFGTS->setData(QDate(2024, 5, 1));
    form->dbDataPS->setData(QDate(2024, 4, 1));
    EXPECT_EQ(falha(), QStringLiteral("Data pag. INSS Inválida"));
    form->dbDataPS->setData(QDate(2024, 5, 2));
    EXPECT_EQ(falha(), QStringLiteral("Informe o caminho do arquivo"));
    form->deArquivo->setText(saida.path() + "/nao_existe/SEFIP.RE");
    EXPECT_EQ(falha(), QStringLiteral("O caminho do arquivo informado é inválido."));
    form->deArquivo->setText(saida.path() + "/SEFIP.RE");
    EXPECT_TRUE(form->ValidadeForm());
    form->deArquivo->setText(saida.path());
    EXPECT_TRUE(form->ValidadeForm());

    // December proposes January of the next year.
    form->EAno->setText("2008");
    form->CBMes_ref->setCurrentIndex(11);
    form->dbDataFGTS->limpar();
    form->dbDataPS->limpar();
    form->GroupBox2Exit();
    EXPECT_EQ(form->dbDataFGTS->data(), QDate(2009, 1, 7));
    EXPECT_EQ(form->dbDataPS->data(), QDate(2009, 1, 20));
}

TEST_F(FrmGeradorSefip, ParametrosDosControles)
{
    form->EAno->setText("2024");
    form->CBMes_ref->setCurrentIndex(11);
    form->CBBTIPOFOLHA->setCurrentIndex(2);
    form->CBParcFinal->setChecked(true);
    form->CBModalidade->setCurrentIndex(0);
    form->CBBCOD_REC->setCurrentIndex(11);
    for (int i = 0; i < form->CLBVinculo->count(); ++i)
        form->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    form->CLBVinculo->item(2)->setCheckState(Qt::Checked);
    form->CBF_AVANC->setChecked(true);
    form->selOrgao.edit->setText("2");
    form->findChild<QTreeWidget*>("LVOrg")->parentWidget()->findChildren<QPushButton*>()[0]->click();
    const federal::ParametrosSefip p = form->parametros();
    EXPECT_EQ(p.mes(), QStringLiteral("13"));
    EXPECT_EQ(p.modalidade, QStringLiteral(" "));
    EXPECT_EQ(p.codRecolhimento, 608);
    EXPECT_EQ(p.filtro.vinculos, (QList<std::int64_t>{3}));
    EXPECT_EQ(p.filtro.listaOrgao.codigos, QStringList{"2"});
    EXPECT_TRUE(p.filtro.listaOrgao.excluir);   // selection type left unchosen
    form->selOrgao.tipo->setCurrentIndex(0);
    EXPECT_FALSE(form->parametros().filtro.listaOrgao.excluir);
    // No type checked: every type.
    form->CLBVinculo->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(form->parametros().filtro.vinculos.isEmpty());
}

TEST_F(FrmGeradorSefip, F2AbreAPesquisaDoCampoEAEscolhaPreencheONome)
{
    // The sectors numbered by organ, budget unit and sector (each organ's unit has the organ's code).
    tx.execute("UPDATE SETOR SET CD_UNID_ORC = CD_ORGAO");
    const auto primeiro = [&](const char* sql) {
        db::Query q(tx, QString::fromLatin1(sql));
        q.execute();
        EXPECT_TRUE(q.next()) << sql;
        return std::pair{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    };
    const auto rotulo = [&](const char* nome) { return form->findChild<QLabel*>(QString::fromLatin1(nome)); };
    struct Caso
    {
        QLineEdit* edit;
        QLabel* nome;
        const char* busca;
        const char* sql;   // the value the search gives and the name it shows
    };
    const char* const kSetorPorNumero = "SELECT FIRST 1 O.NUM_ORGAO || U.NUM_UO || S.NUM_SETOR, S.NOME, S.CODIGO FROM "
                                        "SETOR S JOIN UNID_ORC U ON U.CODIGO = S.CD_UNID_ORC JOIN ORGAO O ON O.CODIGO = "
                                        "U.CD_ORGAO ORDER BY S.CODIGO DESC";
    const char* const vinculo = "SELECT FIRST 1 VF.MATRICULA, F.NOME FROM VINCULOS_FUNCIONARIO VF JOIN FUNCIONARIO F "
                                "ON F.MATRICULA = VF.CD_FUNCIONA ORDER BY VF.MATRICULA DESC";
    const Caso casos[] = {
        {form->EFuncionario, rotulo("LEFuncionario"), "cdsFindFuncionario:MATRICULA",
         "SELECT FIRST 1 MATRICULA, NOME FROM FUNCIONARIO ORDER BY MATRICULA DESC"},
        {form->EMatricula, rotulo("LEMatricula"), "cdsFindVincFunc:MATRICULA", vinculo},
        {form->EOrg, rotulo("LEOrg"), "cdsFindOrgao:CODIGO", "SELECT FIRST 1 CODIGO, NOME FROM ORGAO ORDER BY CODIGO DESC"},
        {form->ESetor, rotulo("LESetor"), "cdsFindSetor:CODIGO", "SELECT FIRST 1 CODIGO, NOME FROM SETOR ORDER BY CODIGO DESC"},
        {form->EDepto, rotulo("LEDepto"), "cdsFindDepto:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM DEPARTAMENTO ORDER BY CODIGO DESC"},
        {form->ELotacao, rotulo("LELotacao"), "cdsFindLotacao:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM LOTACAO ORDER BY CODIGO DESC"},
        {form->ECargo, rotulo("LECargo"), "cdsFindCargo:CODIGO", "SELECT FIRST 1 CODIGO, NOME FROM CARGOS ORDER BY CODIGO DESC"},
        {form->Efonte, rotulo("LEfonte"), "cdsFindFonte:CODIGO", "SELECT FIRST 1 CODIGO, NOME FROM FONTE ORDER BY CODIGO DESC"},
        {form->selFunc.edit, form->selFunc.nome, "cdsFindVincFunc:MATRICULA", vinculo},
        {form->selOrgao.edit, form->selOrgao.nome, "cdsFindOrgao:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM ORGAO ORDER BY CODIGO DESC"},
        {form->selUO.edit, form->selUO.nome, "cdsFindUnidOrc:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM UNID_ORC ORDER BY CODIGO DESC"},
        {form->selSetor.edit, form->selSetor.nome, "cdsFindSetorNUM:CODIGO",
         kSetorPorNumero},
        {form->selFonte.edit, form->selFonte.nome, "cdsFindFonte:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM FONTE ORDER BY CODIGO DESC"},
        {form->selLota.edit, form->selLota.nome, "cdsFindLotacao:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM LOTACAO ORDER BY CODIGO DESC"},
        {form->selDepto.edit, form->selDepto.nome, "cdsFindDepto:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM DEPARTAMENTO ORDER BY CODIGO DESC"},
        {form->selCargo.edit, form->selCargo.nome, "cdsFindCargo:CODIGO",
         "SELECT FIRST 1 CODIGO, NOME FROM CARGOS ORDER BY CODIGO DESC"},
    };
    for (const Caso& c : casos) {
        ASSERT_NE(c.nome, nullptr) << c.busca;
        const auto [valor, nome] = primeiro(c.sql);
        ASSERT_FALSE(nome.isEmpty()) << c.sql;
        c.edit->setText("x");
        buscas.clear();
        escolhido.reset();   // cancelled: the edit keeps its text
        QTest::keyClick(c.edit, Qt::Key_F2);
        EXPECT_EQ(buscas, QStringList{QString::fromLatin1(c.busca)}) << qPrintable(c.edit->objectName());
        EXPECT_EQ(c.edit->text(), "x") << qPrintable(c.edit->objectName());
        escolhido = valor;
        QTest::keyClick(c.edit, Qt::Key_F2);
        EXPECT_EQ(c.edit->text(), valor) << qPrintable(c.edit->objectName());
        EXPECT_EQ(c.nome->text().trimmed(), nome) << qPrintable(c.edit->objectName());
    }
    // The sector chosen by its number is held by its code too.
    db::Query setor(tx, QString::fromLatin1(kSetorPorNumero));
    setor.execute();
    ASSERT_TRUE(setor.next());
    EXPECT_EQ(form->ESelSetor->text(), setor.value(2).toString().trimmed());
}

TEST_F(FrmGeradorSefip, OkGeraArquivoEMostraErros)
{
    tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = NULL");
    tx.commitRetaining();
    form->EAno->setText("2024");
    form->CBMes_ref->setCurrentIndex(4);
    form->GroupBox2Exit();
    form->deArquivo->setText(saida.path());
    form->BTNOKClick();
    // No worker can be declared: no file, and the message says so instead of naming one.
    EXPECT_FALSE(QFile::exists(saida.filePath("SEFIP.RE")));
    ASSERT_FALSE(mensagens.textos.isEmpty());
    EXPECT_TRUE(mensagens.textos.last().startsWith(
        QStringLiteral("Nenhum trabalhador pôde ser gravado: o arquivo SEFIP não foi gerado.")))
        << mensagens.textos.last().toStdString();
    EXPECT_FALSE(mensagens.textos.last().contains(QStringLiteral("Arquivo gravado")));
    ASSERT_FALSE(errosMostrados.empty());
    EXPECT_EQ(errosMostrados.front().mensagem, QStringLiteral("Campo Pis/Pasep em Branco ou Inválido."));
    EXPECT_EQ(form->GProg->value(), form->resultado().totalFuncionarios);
    EXPECT_TRUE(form->BTNOK->isEnabled());
}

// The form starts on the open competence: its year and month, the normal payroll, the entity in
// use and the payment dates of the next month; "..." is a save dialog proposing SEFIP.RE, and the
// file chosen there is the one written.
TEST_F(FrmGeradorSefip, ComecaNaCompetenciaAbertaEGravaNoArquivoEscolhido)
{
    EXPECT_TRUE(form->EAno->text().isEmpty());  // no open competence: nothing proposed
    compAberta = QStringLiteral("202405");
    abrir();
    EXPECT_EQ(form->EAno->text(), QStringLiteral("2024"));
    EXPECT_EQ(form->CBMes_ref->currentText(), QStringLiteral("05 - Maio"));
    EXPECT_EQ(form->CBBTIPOFOLHA->currentText(), QStringLiteral("N-Normal"));
    EXPECT_EQ(form->CBBEntidades->currentText(), QStringLiteral("MUNICIPIO SINTETICO"));
    EXPECT_EQ(form->dbDataFGTS->data(), QDate(2024, 6, 7));
    EXPECT_EQ(form->dbDataPS->data(), QDate(2024, 6, 20));

    auto* procurar = form->findChild<QPushButton*>(QStringLiteral("BtnPasta"));
    ASSERT_NE(procurar, nullptr);
    arquivoEscolhido = saida.filePath(QStringLiteral("MAIO.RE"));
    procurar->click();
    EXPECT_EQ(propostos, QStringList{QStringLiteral("SEFIP.RE")});
    EXPECT_EQ(form->deArquivo->text(), QDir::toNativeSeparators(arquivoEscolhido));
    procurar->click();  // again: proposed in the folder chosen
    EXPECT_EQ(propostos.value(1), saida.filePath(QStringLiteral("SEFIP.RE")));
    // Workers SEFIP takes (a file of no worker is not written).
    tx.execute("UPDATE FUNCIONARIO SET PIS_PASEP = '100000' || LPAD(MATRICULA, 5, '0'), CTPS = '1234', "
               "SERIE_CTPS = '001', DATANASC = '1980-02-03'");
    tx.execute("UPDATE VINCULOS_FUNCIONARIO SET DAT_ADMISS = '2010-03-01', DATA_DESLIG = NULL, COD_DESLIG = NULL");
    // Bond 12 paid in May 2024.
    tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
               "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, "
               "CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO, VL_TOTAL_PRO, "
               "VL_TOTAL_DSP) SELECT CURRENT_DATE, '2024', '05', 'T', VF.CD_FUNCIONA, VF.MATRICULA, 1, 'SB', 'P', "
               "'+', 'M', 1, 0, 'C', 'N', 'N', '1', VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.FONTE, "
               "VF.DEPARTAMENTO, VF.CARGO, VF.VINCULO, 1500, 0 FROM VINCULOS_FUNCIONARIO VF "
               "WHERE VF.MATRICULA = '0000012'");
    tx.commitRetaining();
    form->BTNOKClick();
    QStringList achados;
    for (const federal::ErroSefip& e : errosMostrados)
        achados << e.matricula + QLatin1Char(' ') + e.mensagem;
    EXPECT_TRUE(QFile::exists(arquivoEscolhido)) << mensagens.textos.join(u'|').toStdString()
                                                 << achados.join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(saida.filePath(QStringLiteral("SEFIP.RE"))));
}

TEST_F(FrmGeradorSefip, TelasSalvasGuardamSoOsComponentesDaLista)
{
    // Exactly the listed controls are saved.
    QStringList salvos;
    for (const ui::telas::Componente& c : ui::telas::componentesSalvos(form.get()))
        salvos << c.objeto->objectName();
    QStringList esperados = TFrmGeradorSefip::componentes();
    salvos.sort();
    esperados.sort();
    EXPECT_EQ(salvos, esperados);

    form->EMatricula->setText("0000012");
    form->CBFuncExcluidos->setChecked(true);
    form->selFunc.edit->setText("0000013");
    form->findChild<QTreeWidget*>("LVFunc")->parentWidget()->findChildren<QPushButton*>()[0]->click();
    form->selLota.edit->setText("1");
    form->findChild<QTreeWidget*>("LVLOT")->parentWidget()->findChildren<QPushButton*>()[0]->click();
    form->CLBVinculo->item(1)->setCheckState(Qt::Unchecked);
    form->EAno->setText("2024");

    // The title is required; a refused right saves nothing.
    form->EdtTituloRel->clear();
    form->BTNInserirRptClick();
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Informe o título do relatório."));
    form->EdtTituloRel->setText("MEU FILTRO");
    concede = false;
    form->BTNInserirRptClick();
    EXPECT_EQ(form->DBGRelSalvos->rowCount(), 0);
    concede = true;
    form->BTNInserirRptClick();
    EXPECT_EQ(pedidos, (QStringList{"U000022S:INSERIR", "U000022S:INSERIR", "U000022S:INSERIR"}));
    ASSERT_EQ(form->DBGRelSalvos->rowCount(), 1);
    EXPECT_EQ(form->DBGRelSalvos->item(0, 1)->text(), QStringLiteral("MEU FILTRO"));

    // A new form restores the selection, not the year nor the postings.
    abrir();
    ASSERT_EQ(form->DBGRelSalvos->rowCount(), 1);
    EXPECT_TRUE(form->CarregarTelaSalva(0));
    EXPECT_EQ(form->EMatricula->text(), QStringLiteral("0000012"));
    EXPECT_TRUE(form->CBFuncExcluidos->isChecked());
    ASSERT_EQ(form->selFunc.lista->topLevelItemCount(), 1);
    EXPECT_EQ(form->selFunc.lista->topLevelItem(0)->text(0), QStringLiteral("0000013"));
    EXPECT_EQ(form->selLota.lista->topLevelItemCount(), 0);
    EXPECT_EQ(form->CLBVinculo->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(form->EAno->text(), QString());

    // Delete asks the right and the confirmation.
    form->DBGRelSalvos->setCurrentCell(0, 0);
    form->BtnExcluirRptClick();
    EXPECT_EQ(form->DBGRelSalvos->rowCount(), 0);
    EXPECT_FALSE(form->BTNAlterarRpt->isEnabled());
    EXPECT_EQ(pedidos.last(), QStringLiteral("U000022S:EXCLUIR"));
}

} // namespace frm_gerador_sefip_test
