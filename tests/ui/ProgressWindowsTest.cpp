#include "ui/JanelaGerandoConsulta.h"
#include "ui/TFrmProgresso.h"
#include "ui/TFrmProgressoRpt.h"
#include "ui/TFrmMemoEditor.h"
#include "ui/TFrmStatus.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A close as the window system sends it (the operator's Alt+F4 or the
// window's menu); answers whether the window accepted it.
bool closeFromWindowSystem(QWidget* w)
{
    QCloseEvent ev;
    QSpontaneKeyEvent::setSpontaneous(&ev);
    QApplication::instance()->notify(w, &ev);   // sendEvent would clear the flag
    return ev.isAccepted();
}

TEST(ProgressWindows, StatusWindowRefusesTheOperatorsCloseUntilTheRunEnds)
{
    QWidget competencia;
    competencia.show();
    QPointer<ui::TFrmStatus> status = new ui::TFrmStatus(&competencia);
    EXPECT_EQ(status->windowTitle(), QStringLiteral("ZevorOzoze - Folha de Pagamento"));
    EXPECT_EQ(status->LStatus->text(), QStringLiteral("Aguarde enquanto o sistema processa as informações"));
    EXPECT_EQ(status->Lprog->text(), QStringLiteral("Progresso"));
    EXPECT_FALSE(status->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    status->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(status));
    EXPECT_FALSE(competencia.isEnabled());

    status->LStatus->setText(QStringLiteral("Executando Alterações"));
    status->iniciar(3);
    for (int n = 1; n <= 3; ++n) {
        status->atualizar(n, 3);
        if (n == 2) {
            // Alt+F4 once or twice, and a close from the window system: all refused.
            QTest::keyClick(status, Qt::Key_F4, Qt::AltModifier);
            QTest::keyClick(status, Qt::Key_F4, Qt::AltModifier);
            EXPECT_FALSE(closeFromWindowSystem(status));
            QApplication::processEvents();
            ASSERT_TRUE(status);
            EXPECT_TRUE(status->isVisible());
            EXPECT_FALSE(status->fecha());
            EXPECT_FALSE(competencia.isEnabled());
        }
    }
    EXPECT_EQ(status->GProg->value(), 3);
    EXPECT_EQ(status->GProg->maximum(), 3);
    EXPECT_EQ(status->Lprog->text(), QStringLiteral("Registro 3 de 3"));

    // The run's own close goes through, after the refused ones too.
    status->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(status.isNull());
    EXPECT_TRUE(competencia.isEnabled());
}

TEST(ProgressWindows, StatusWindowCancelsOnlyARunThatAllowsIt)
{
    QWidget competencia;
    competencia.show();
    QPointer<ui::TFrmStatus> status = new ui::TFrmStatus(&competencia);
    status->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(status));
    // Most runs cannot be undone: no button.
    EXPECT_FALSE(status->BTNCancelar->isVisible());

    status->permitirCancelar();
    status->setWindowTitle(QStringLiteral("Transferindo as informações"));
    status->iniciar(40);
    status->atualizar(12, 40);
    status->Lprog->setText(QStringLiteral("Funcionario 12 de 40"));
    EXPECT_TRUE(status->BTNCancelar->isVisible());
    EXPECT_EQ(status->BTNCancelar->text(), QStringLiteral("Cancelar"));
    if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
        status->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + QStringLiteral("/status_cancelar.png"));
    EXPECT_FALSE(status->cancelado());
    // Esc is no cancel; the button is, once.
    QTest::keyClick(status, Qt::Key_Escape);
    EXPECT_FALSE(status->cancelado());
    QTest::mouseClick(status->BTNCancelar, Qt::LeftButton);
    EXPECT_TRUE(status->cancelado());
    EXPECT_FALSE(status->BTNCancelar->isEnabled());
    // The window stays until the run closes it.
    EXPECT_TRUE(status->isVisible());
    status->fechar();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(status.isNull());
    EXPECT_TRUE(competencia.isEnabled());
}

TEST(ProgressWindows, ReportProgressDisablesItsOwnerAndShowsTheRowNumber)
{
    QWidget filtro;
    filtro.show();
    auto* progresso = new ui::TFrmProgressoRpt(&filtro);
    EXPECT_EQ(progresso->windowTitle(), QStringLiteral("Preparando informações"));
    progresso->setMax(4);
    progresso->show();
    EXPECT_FALSE(filtro.isEnabled());
    QStringList texts;
    for (int n = 1; n <= 4; ++n) {
        progresso->setProgress(n);
        texts << progresso->LProg->text();
    }
    EXPECT_EQ(texts.last(), QStringLiteral("Registro 4 de 4"));
    EXPECT_EQ(texts.first(), QStringLiteral("Registro 1 de 4"));
    EXPECT_EQ(progresso->Pb->value(), 4);
    progresso->close();   // also when the run stops early
    EXPECT_TRUE(filtro.isEnabled());
    EXPECT_FALSE(progresso->isVisible());   // hidden, freed with its owner
}

TEST(ProgressWindows, ReportProgressCancelStopsTheNextStep)
{
    QWidget filtro;
    filtro.show();
    auto* progresso = new ui::TFrmProgressoRpt(&filtro);
    progresso->show();
    EXPECT_EQ(progresso->BtnCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_TRUE(progresso->avancar(1, 3));
    EXPECT_EQ(progresso->LProg->text(), QStringLiteral("Registro 1 de 3"));
    EXPECT_FALSE(progresso->cancelado());
    progresso->BtnCancelar->click();
    EXPECT_TRUE(progresso->cancelado());
    EXPECT_FALSE(progresso->BtnCancelar->isEnabled());
    EXPECT_FALSE(progresso->avancar(2, 3));
    progresso->close();
    EXPECT_TRUE(filtro.isEnabled());
}

TEST(ProgressWindows, ProgressWindowTexts)
{
    QPointer<ui::TFrmProgresso> p = new ui::TFrmProgresso;
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Progresso"));
    EXPECT_EQ(p->Lprogresso->text(), QStringLiteral("progresso"));
    p->show();
    p->LMensagem->setText(QStringLiteral("Verificando as Informações"));
    p->atualizar(7, 12);
    EXPECT_EQ(p->Lprogresso->text(), QStringLiteral("Funcionário 7 de 12"));
    EXPECT_EQ(p->ProgressBar1->value(), 7);
    p->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.isNull());
}

TEST(ProgressWindows, WaitWindowShowsItsKindAndClosesOnce)
{
    ui::MostrarGerandoConsultaQt factory;
    auto handle = factory.mostrar(QChar(u'A'));
    ui::JanelaGerandoConsulta* w = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* j = qobject_cast<ui::JanelaGerandoConsulta*>(top); j && j->isVisible())
            w = j;
    ASSERT_NE(w, nullptr);
    QPointer<ui::JanelaGerandoConsulta> guard = w;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Atenção"));
    EXPECT_TRUE(w->texto().contains(QStringLiteral("Executa a atualização")));
    EXPECT_EQ(w->quadros(), 8);
    EXPECT_FALSE(closeFromWindowSystem(w));   // not by the operator
    QApplication::processEvents();
    EXPECT_TRUE(guard && guard->isVisible());
    handle->fechar();
    EXPECT_TRUE(guard.isNull());
    handle->fechar();   // a second close is harmless
}

TEST(ProgressWindows, MemoWindowShowsTheTextItsCallerGivesReadOnlyAndGoesWhenClosed)
{
    QString texto;
    for (int i = 1; i <= 40; ++i)
        texto += QStringLiteral("Linha %1 de um texto longo: valor antigo 1.234,56, valor novo ação \"X\"\n").arg(i);
    QPointer<ui::TFrmMemoEditor> janela;
    QString visto, titulo;
    bool soLeitura = false, modal = false, semDono = false, preenche = false;
    ui::TFrmMemoEditor::mostrar(texto, [&](ui::TFrmMemoEditor& w) {
        janela = &w;
        visto = w.Men->toPlainText();
        titulo = w.windowTitle();
        soLeitura = w.Men->isReadOnly();
        modal = w.isModal() && QApplication::activeModalWidget() == &w;
        semDono = w.parent() == nullptr;
        preenche = w.Men->geometry() == w.rect();
        w.close();
    });
    EXPECT_EQ(visto, texto);
    EXPECT_EQ(titulo, QStringLiteral("FrmMemoEditor"));
    EXPECT_TRUE(soLeitura);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(semDono);
    EXPECT_TRUE(preenche);
    EXPECT_TRUE(janela.isNull()); // freed once closed
}

} // namespace
