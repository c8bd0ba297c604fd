// The central payroll-report filter offscreen: it fits the screen with unique Alt
// shortcuts, adapts its caption and options to the mode, pads the registration,
// refuses a short bank code on leaving, sets the partial percentage only through
// F10 "001" with a number, refuses choices that cannot make a statement, says when
// nothing is found and hands the mode's report one value of choices.

#include "reports/listings/reports/TFrmFiltroRptFolha.h"

#include "FiltroListagemFixture.h"
#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "platform/report/Painter.h"
#include "platform/system/Installation.h"
#include "platform/textprint/Canvas.h"
#include "reports/listings/reports/LiquidosNegativos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <gtest/gtest.h>

#include <deque>

namespace frm_folha_central_test {

using listings::EscolhasFolhaCentral;
using listings::ModoFolhaCentral;
using listings::reports::TFrmFiltroRptFolha;

class FiltroFolhaCentralTest : public filtro_listagem_fixture::FiltroListagem<TFrmFiltroRptFolha>
{
protected:
    std::vector<EscolhasFolhaCentral> entregues;
    std::vector<report::Document> documentos;
    std::vector<textprint::TextDocument> textos;
    std::deque<std::optional<QString>> respostas;
    QStringList perguntas;

    TFrmFiltroRptFolha* abrir(ModoFolhaCentral modo, bool comRelatorio = true)
    {
        listings::reports::FolhaCentralContext c;
        c.dm = &dm;
        c.env = env;
        c.comp_aberta = QStringLiteral("202603");
        if (comRelatorio)
            c.relatorios[modo] = [this](const EscolhasFolhaCentral& e, QWidget*) { entregues.push_back(e); };
        auto* f = new TFrmFiltroRptFolha(c, modo);
        forms << f;
        f->mostrarDocumento = [this](const report::Document& d) { documentos.push_back(d); };
        f->mostrarTexto = [this](const textprint::TextDocument& d) { textos.push_back(d); };
        f->perguntar = [this](const QString& titulo, const QString& texto, const QString& padrao) {
            perguntas << titulo + u'|' + texto + u'|' + padrao;
            auto r = respostas.front();
            respostas.pop_front();
            return r;
        };
        f->show();
        QApplication::processEvents();
        return f;
    }

    static void normal(TFrmFiltroRptFolha* f)
    {
        f->CBBMov->setCurrentIndex(f->CBBMov->findText(QStringLiteral("N"), Qt::MatchStartsWith));
    }
};

TEST_F(FiltroFolhaCentralTest, FitsTheScreenWithUniqueShortcutsAndDefaults)
{
    TFrmFiltroRptFolha* f = abrir(ModoFolhaCentral::ResFolhaSetor);
    f->resize(f->sizeHint().boundedTo(QSize(1366, 768)));
    QApplication::processEvents();
    EXPECT_LE(f->frameGeometry().width(), 1366);
    EXPECT_LE(f->frameGeometry().height(), 768);
    QStringList atalhos;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString texto;
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            texto = b->text();
            EXPECT_TRUE(f->rect().contains(QRect(b->mapTo(f, QPoint(0, 0)), b->size()))) << texto.toStdString();
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            texto = g->title();
        }
        const qsizetype amp = texto.indexOf(u'&');
        if (amp >= 0 && amp + 1 < texto.size())
            atalhos << texto.mid(amp + 1, 1).toLower();
    }
    EXPECT_EQ(atalhos.size(), QSet<QString>(atalhos.begin(), atalhos.end()).size()) << atalhos.join(",").toStdString();
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        f->grab().save(keep + QStringLiteral("/filtro-folha-central.png"));

    // The open competence; no payroll type chosen; every bond type checked.
    EXPECT_EQ(f->EAno->text(), QStringLiteral("2026"));
    EXPECT_EQ(f->CBMes_ref->currentText(), QStringLiteral("03 - Março"));
    EXPECT_EQ(f->CBBMov->currentIndex(), -1);
    ASSERT_EQ(f->CLBVinculo->count(), 2);
    EXPECT_EQ(f->CLBVinculo->item(0)->text(), QStringLiteral("3  -  ESTATUTARIO"));
    EXPECT_EQ(f->CLBVinculo->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(f->CBBNIVEL->currentIndex(), -1);
}

TEST_F(FiltroFolhaCentralTest, CaptionAndOptionsFollowTheMode)
{
    struct Caso
    {
        ModoFolhaCentral modo;
        const char* titulo;
        bool assinaturas; // group A enabled and shown
        bool evento;      // the event row shown
    };
    const Caso casos[] = {
        {ModoFolhaCentral::FolhaLotacao, "Folha de Pagamento por Lotação ", true, true},
        {ModoFolhaCentral::ContraCheque, "Contra-Cheques por Folha de Pagamento  ", false, true},
        {ModoFolhaCentral::ResFolhaSetor, "Resumo da Folha de Pagamento por Setor  ", false, true},
        {ModoFolhaCentral::ResFolhaFonte, "Relatório de Folha de Pagamento", true, true},
        {ModoFolhaCentral::GpsSetor, "GPS - Guia da Previdência Social ", false, false},
        {ModoFolhaCentral::Gpm, "GPM - Guia da Previdência Municipal ", false, false},
        {ModoFolhaCentral::Inconsistencia, "Relatório de Inconsistências da Folha", false, true},
    };
    for (const Caso& c : casos) {
        TFrmFiltroRptFolha* f = abrir(c.modo);
        EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo)) << c.titulo;
        EXPECT_EQ(f->CBAssFunc->isVisible() && f->CBAssFunc->isEnabled(), c.assinaturas) << c.titulo;
        EXPECT_EQ(f->EEve->isVisible(), c.evento) << c.titulo;
        EXPECT_EQ(f->CBCCSemDoc->isVisible(), c.modo == ModoFolhaCentral::ContraCheque) << c.titulo;
    }
}

TEST_F(FiltroFolhaCentralTest, RegistrationPaddedAndShortBankRefused)
{
    TFrmFiltroRptFolha* f = abrir(ModoFolhaCentral::ResFolhaSetor);
    f->EFunc->setFocus();
    f->EFunc->setText(QStringLiteral("1"));
    f->EBanco->setFocus(); // leaves the registration
    QApplication::processEvents();
    EXPECT_EQ(f->EFunc->text(), QStringLiteral("0000001"));
    EXPECT_EQ(f->Lfunc->text(), QStringLiteral("ANA"));
    f->EOrg->setText(QStringLiteral("2"));
    EXPECT_EQ(f->Lorgao->text(), QStringLiteral("SECRETARIA DE SAUDE"));
    f->EOrg->clear();
    EXPECT_TRUE(f->Lorgao->text().isEmpty());

    f->EBanco->setText(QStringLiteral("10"));
    f->EAno->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(mensagens.textos, QStringList{"O campo banco se preenchido deve possuir 3 caracteres"});
    EXPECT_TRUE(f->EBanco->hasFocus());
    mensagens.textos.clear();
    f->EBanco->clear();
    f->EAno->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(mensagens.textos.isEmpty());
}

TEST_F(FiltroFolhaCentralTest, PartialPercentageOnlyThroughOperation001)
{
    TFrmFiltroRptFolha* f = abrir(ModoFolhaCentral::ResFolhaSetor);
    // Cancelled: nothing (the cancelled box no longer proceeds as "001").
    respostas = {std::nullopt};
    f->operacoesAdicionais();
    EXPECT_EQ(perguntas, QStringList{"Operações adicionais|Digite o código do movimento|001"});
    EXPECT_TRUE(f->valorParcial().isZero());
    // Another operation: nothing.
    respostas = {QStringLiteral("002")};
    f->operacoesAdicionais();
    EXPECT_TRUE(f->valorParcial().isZero());
    // "001" and 50.
    respostas = {QStringLiteral("001"), QStringLiteral("50")};
    f->operacoesAdicionais();
    EXPECT_EQ(perguntas.last(), QStringLiteral("Relatório Parcial|Digite o valor|"));
    EXPECT_EQ(f->valorParcial(), listagem_fixture::M("50"));
    // No number: a message, the value unchanged; cancelling the value changes nothing.
    respostas = {QStringLiteral("001"), QStringLiteral("metade")};
    f->operacoesAdicionais();
    EXPECT_EQ(mensagens.textos, QStringList{"'metade' não é um percentual válido."});
    respostas = {QStringLiteral("001"), std::nullopt};
    f->operacoesAdicionais();
    EXPECT_EQ(f->valorParcial(), listagem_fixture::M("50"));

    // F10 on the form asks the same.
    respostas = {QStringLiteral("001"), QStringLiteral("30")};
    QKeyEvent f10(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
    QApplication::sendEvent(f, &f10);
    EXPECT_EQ(f->valorParcial(), listagem_fixture::M("30"));

    // The report gets it with the choices; the head count of the run is the report's.
    normal(f);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].parcial, listagem_fixture::M("30"));
    EXPECT_EQ(entregues[0].modo, ModoFolhaCentral::ResFolhaSetor);
    EXPECT_EQ(entregues[0].escolhas.tipoFolha, QStringLiteral("N"));
    EXPECT_EQ(entregues[0].vinculosTexto(), QStringLiteral("3 ,23"));
}

TEST_F(FiltroFolhaCentralTest, OkRefusesOrFindsNothingBeforeAnyReport)
{
    TFrmFiltroRptFolha* f = abrir(ModoFolhaCentral::ResFolhaLota);
    // No payroll type: nothing found.
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.takeLast(), QStringLiteral("Essa consulta não retornou nenhum registro."));
    normal(f);
    // No bond type.
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.takeLast(), QStringLiteral("Selecione pelo menos um tipo de vínculo."));
    f->CLBVinculo->item(0)->setCheckState(Qt::Checked);
    // A hostile code never reaches a statement.
    f->ESetor->setText(QStringLiteral("1) OR (1=1"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_FALSE(mensagens.textos.takeLast().isEmpty());
    f->ESetor->setText(QStringLiteral("12"));
    // Bond type 3 in sector 12: BRUNO.
    EXPECT_TRUE(f->executarOK());
    ASSERT_EQ(entregues.size(), 1u);
    EXPECT_EQ(entregues[0].escolhas.setor, QStringLiteral("12"));
    EXPECT_TRUE(entregues[0].escolhas.vinculos == QList<std::int64_t>{3});
    EXPECT_TRUE(mensagens.textos.isEmpty());

    // A mode whose report the program did not hand in says so; no mode runs nothing.
    TFrmFiltroRptFolha* g = abrir(ModoFolhaCentral::Gpm, false);
    EXPECT_FALSE(g->executarOK());
    EXPECT_EQ(mensagens.textos.takeLast(), QStringLiteral("O relatório deste filtro (GPM) não está disponível."));
    TFrmFiltroRptFolha* h = abrir(ModoFolhaCentral::Nenhum, false);
    EXPECT_FALSE(h->executarOK());
    EXPECT_TRUE(mensagens.textos.isEmpty());
}

TEST_F(FiltroFolhaCentralTest, ListingBySectorPrintedHere)
{
    TFrmFiltroRptFolha* f = abrir(ModoFolhaCentral::FolhaSetor, false);
    normal(f);
    f->ESetor->setText(QStringLiteral("3"));
    f->EOrg->setText(QStringLiteral("2"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(documentos.size(), 1u);
    EXPECT_GE(documentos[0].pageCount(), 1);
    f->EOrg->setText(QStringLiteral("1"));
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.takeLast(), QStringLiteral("Essa consulta não retornou nenhum registro."));
}

TEST_F(FiltroFolhaCentralTest, NegativeNetListingLineByLine)
{
    // CARLA's loan takes her net below zero too: -1110.
    listagem_fixture::linha(dm.VADIravid, "0000003", 9, "1", "0", "2000");
    dm.commitRetaining();
    TFrmFiltroRptFolha* f = abrir(ModoFolhaCentral::Inconsistencia, false);
    normal(f);
    f->CBEveZerado->setChecked(true); // never brings zero lines in
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(textos.size(), 1u);
    const textprint::TextDocument& doc = textos[0];
    ASSERT_EQ(doc.pages().size(), 1u);
    EXPECT_EQ(doc.pageText(0), (QStringList{
                                   "SISTEMA    : FOLHA DE PAGAMENTO",
                                   "CLIENTE    : CÂMARA MUNICIPAL DE TESTE",
                                   "RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA",
                                   "DESCRICAO :FUNCIONARIOS COM VALORES LIQUIDOS NEGATIVOS",
                                   "MatrículaNome                          Líquido",
                                   "------- ------------------------------ -----------",
                                   "0000002  BRUNO                          -130",
                                   "0000003  CARLA                          -1110",
                                   "Pag.    1",
                               }));

    // Only bonds of the chosen level: CARLA and BRUNO are both of level 'N'; 'S' has none.
    f->CBBNIVEL->setCurrentIndex(1);
    EXPECT_FALSE(f->executarOK());
    EXPECT_EQ(mensagens.textos.takeLast(), QStringLiteral("Essa consulta não retornou nenhum registro."));
}

TEST_F(FiltroFolhaCentralTest, NegativeNetPagesOf61And62Lines)
{
    std::vector<listings::reports::LiquidoNegativo> linhas;
    for (int i = 1; i <= 62; ++i)
        linhas.push_back({QString::number(i).rightJustified(7, u'0'), QStringLiteral("NOME %1").arg(i),
                          -listagem_fixture::M("0.01")});
    const std::vector<listings::reports::LiquidoNegativo> sessentaEUma(linhas.begin(), linhas.begin() + 61);
    const auto a = listings::reports::listagemLiquidosNegativos(sessentaEUma, QStringLiteral("X"));
    // 61 lines fill page 1 and its footer; no page follows.
    ASSERT_EQ(a.pages().size(), 1u);
    const QStringList p1 = a.pageText(0);
    ASSERT_EQ(p1.size(), 6 + 61 + 1);
    EXPECT_EQ(p1[6], QStringLiteral("0000001  NOME 1                         -0,01"));
    EXPECT_EQ(p1.last(), QStringLiteral("Pag.    1"));

    const auto b = listings::reports::listagemLiquidosNegativos(linhas, QStringLiteral("X"));
    ASSERT_EQ(b.pages().size(), 2u);
    EXPECT_EQ(b.pageText(0).last(), QStringLiteral("Pag.    1"));
    EXPECT_EQ(b.pageText(1), (QStringList{"SISTEMA    : FOLHA DE PAGAMENTO", "CLIENTE    : X",
                                          "RELATÓRIO DE INCONSISTÊNCIAS DA FOLHA", QString(90, u'-'),
                                          "DESCRICAO :FUNCIONARIOS COM VALORES LIQUIDOS NEGATIVOS",
                                          "MatrículaNome                           Líquido",
                                          "------- ------------------------------ -----------",
                                          "0000062  NOME 62                        -0,01", "Pag.    2"}));
    // On sheets of 119 columns by 72 lines: one sheet per page.
    const report::Document sheets = textprint::canvasDocument(b);
    EXPECT_EQ(sheets.pageCount(), 2);
    if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty())
        report::writePdf(sheets, keep + QStringLiteral("/liquidos-negativos.pdf"));
}

} // namespace frm_folha_central_test
