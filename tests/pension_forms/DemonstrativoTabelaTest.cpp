// The yearly tables N11 and N12 through their filter forms over the small
// March 2026 payroll: the question, the entry of the paid amounts, the frame
// and the table as printed.
#include "pension/forms/TFrmFiltroRptDemonstrativoTabela.h"

#include "ListagemFolhaFixture.h"
#include "ReportsFixture.h"
#include "data/AppErrors.h"
#include "platform/system/Installation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace demonstrativo_tabela_test {

// What one preview would have shown: the report's definition with its rows, kept so that a test
// can read cells or lay the report out as a PDF.
struct Saida
{
    report::Report definicao;
    report::DataSource linhas;
};

// Stands in for the yes/no dialog. It answers with `sim`, which is no unless a test changes it,
// and records each question as title, bar and text.
struct Resposta : ui::IQuestion
{
    bool sim = false;
    QStringList perguntas;
    bool askYesNo(const QString& titulo, const QString& texto) override
    {
        perguntas << titulo + u'|' + texto;
        return sim;
    }
};

// Opens the real filter forms over the prepared payroll, but catches questions, errors and
// previews in the members below instead of putting them on the screen.
class DemonstrativoTabela : public reports_fixture::BaseRelatorios
{
protected:
    // Grows by one with each report shown, so its size tells how many confirmations got through.
    std::vector<Saida> saidas;
    // Owns the opened forms. Their callbacks point to this fixture and its data module, so
    // TearDown destroys them before anything else.
    std::vector<std::unique_ptr<QDialog>> forms;
    Resposta resposta;
    QStringList erros;
    // A default-constructed QLocale takes the default in force when the fixture is built, before
    // SetUp changes it; TearDown restores it from here.
    QLocale antes;

    void SetUp() override
    {
        // The base class goes first because the lines below already use its root folder and data
        // module.
        BaseRelatorios::SetUp();
        sys::setInstallationRoot(root.path());
        listagem_fixture::inserir(dm.VADIravid);
        dm.commitRetaining();
        // Amounts are compared as printed, such as R$ 1.234,50, and these need Brazilian
        // separators whatever the machine's own settings are.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    void TearDown() override
    {
        // Forms go first and pending events are then processed, while locale, installation root
        // and data module are still those they were opened with.
        forms.clear();
        QApplication::processEvents();
        QLocale::setDefault(antes);
        sys::setInstallationRoot(QString());
        BaseRelatorios::TearDown();
    }

    // Builds and shows a filter form of the given type with its outside contacts replaced. The
    // returned pointer is for use only: the form belongs to `forms` and lives until TearDown.
    template <class F>
    F* abrir()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.question = &resposta;
        // The error arrives as an exception pointer and must be thrown again to reach its message,
        // which is kept in `erros`.
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        auto* f = new F(c, QStringLiteral("MARIA"));
        // Ownership passes to the list right away, so the form is released even if a later line
        // throws.
        forms.emplace_back(f);
        // Keeps the report in place of previewing it. Definition and rows are both copied, so they
        // can still be read when the form runs again.
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) { saidas.push_back({r, d}); };
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Fills in what a run needs: year, month, payroll type 'N' and all bond types ticked, since
    // the form refuses to run with none.
    static void competencia(ui::TFrmFiltroBase* f, const char* ano = "2026", const char* mes = "")
    {
        f->EAno->setText(QString::fromLatin1(ano));
        // An empty month selects the list's first entry; otherwise the entry beginning with the
        // given text is looked up.
        f->CBMes_ref->setCurrentIndex(*mes ? f->CBMes_ref->findText(QString::fromLatin1(mes), Qt::MatchStartsWith) : 0);
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    // Reads a cell as text, so an empty cell gives an empty string and stays distinct from R$
    // 0,00.
    static QString celula(const report::DataSource& d, int linha, const char* coluna)
    {
        return report::keyText(d.value(linha, QString::fromLatin1(coluna)));
    }

    // Lays the report out and joins the text of its pages with form feeds. Callers give each
    // output its own name.
    QString textoPdf(const Saida& s, const QString& nome)
    {
        return pdfPages(report::layout(s.definicao, s.linhas), nome).join(u'\f');
    }
};

TEST_F(DemonstrativoTabela, NaoCopiaADevidaEmTodasAsLinhas)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativoN12>();
    competencia(f);
    // Makes the report print the chosen filters, which the text check at the end looks for.
    f->CBFiltros->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    // The question is put once, and the answer is no, so no entry form opens and the paid column
    // must follow the due one.
    ASSERT_EQ(resposta.perguntas,
              QStringList{QStringLiteral("Zevor Ozoze|Deseja preencher os valores de Contribuição Recolhida manualmente?")});
    ASSERT_EQ(saidas.size(), 1u);
    const report::DataSource& d = saidas[0].linhas;
    // Twelve months and the 13th salary, numbered from 0: March is row 2 and the 13th salary row
    // 12.
    ASSERT_EQ(d.rowCount(), 13);
    // March has pay rows and INSS withheld; the other lines are zero, paid equal to due on all.
    EXPECT_NE(celula(d, 2, "TOTAL"), QStringLiteral("R$ 0,00"));
    EXPECT_NE(celula(d, 2, "DEVIDA"), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(celula(d, 12, "MES"), QStringLiteral("13º SALÁRIO"));
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        // Checked row by row because March's amount must not be repeated on the others: they are
        // compared with their own due value, not with one shared figure.
        EXPECT_EQ(celula(d, i, "RECOLHIDA"), celula(d, i, "DEVIDA"));
        // March is expected to have an amount, and row 1 isn't held to zero here; the other eleven
        // must be.
        if (i != 2 && i != 1) {
            EXPECT_EQ(celula(d, i, "DEVIDA"), QStringLiteral("R$ 0,00"));
        }
    }
    const QString pdf = textoPdf(saidas[0], QStringLiteral("n12.pdf"));
    // The helper gives back an empty string when all texts are found in the given order, so a
    // failure names what is missing.
    EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("CLIENTE:"), QStringLiteral("CÂMARA MUNICIPAL DE TESTE"),
                                                    QStringLiteral("DEMONSTRATIVO Nº12"), QStringLiteral("Usuário: MARIA"),
                                                    QStringLiteral("ÓRGÃO:"), QStringLiteral("TODOS"),
                                                    QStringLiteral("FONTE:"), QStringLiteral("TODAS"),
                                                    QStringLiteral("Regime: Geral"), QStringLiteral("VÍNCULOS:"),
                                                    QStringLiteral("3-ESTATUTARIO"), QStringLiteral("23-CELETISTA"),
                                                    QStringLiteral("RETENÇÃO EM FOLHA"), QStringLiteral("MARÇO"),
                                                    QStringLiteral("13º SALÁRIO"), QStringLiteral("RUA DAS FLORES")}),
              QString());
    EXPECT_FALSE(pdf.contains(QStringLiteral("Data/Hora"))); // "Data/Hora" left unticked
}

TEST_F(DemonstrativoTabela, RegimeSemLinhasEFiltrosEscondidos)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativoN11>();
    // The payroll is of 2026, so 2030 selects no pay rows; the table must still come out with its
    // thirteen lines at zero.
    competencia(f, "2030");
    f->RGRegimeProprio->setChecked(true);
    f->CBDataHOra->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(saidas.size(), 1u);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(celula(saidas[0].linhas, i, "RECOLHIDA"), QStringLiteral("R$ 0,00"));
    const QString pdf = textoPdf(saidas[0], QStringLiteral("n11.pdf"));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Regime: Próprio")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("PARTE PATRONAL")));
    EXPECT_TRUE(pdf.contains(QStringLiteral("Data/Hora")));
    // "Exibir Filtros" off: no filter lines, no bond types.
    EXPECT_FALSE(pdf.contains(QStringLiteral("ÓRGÃO:")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("VÍNCULOS:")));
    EXPECT_FALSE(pdf.contains(QStringLiteral("CELETISTA")));

    // No bond type: refused with its message, nothing previewed.
    for (int i = 0; i < f->CLBVinculo->count(); ++i)
        f->CLBVinculo->item(i)->setCheckState(Qt::Unchecked);
    // `f` is reused with its other choices unchanged, so the refusal can only come from the
    // missing bond types.
    EXPECT_FALSE(f->executarOK());
    // Still the one report from the first run.
    EXPECT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(mensagens.textos.join(u'\n').contains(QStringLiteral("Selecione pelo menos um tipo de vínculo.")));
}

TEST_F(DemonstrativoTabela, N11ProprioDizOsVinculosForaDaParteDoEmpregador)
{
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativoN11>();
    competencia(f);
    f->RGRegimeProprio->setChecked(true);
    // The line follows the table, once, only when a bond type leaves own-scheme bonds out of the employer share.
    for (const char* descPtr : {"S", "N"}) {
        SCOPED_TRACE(descPtr);
        // The same form runs under both settings, so the flag has to be read at each run and not
        // just when the form opens.
        exec(QStringLiteral("update VINCULOS set DESC_PTR = '%1' where CODIGO = 3").arg(QString::fromLatin1(descPtr)));
        ASSERT_TRUE(f->executarOK());
        // `back()` is the run just made. `simplified()` turns line breaks and repeated blanks into
        // single ones, so a sentence wrapped in the PDF can still be matched.
        const QString pdf = textoPdf(saidas.back(), QStringLiteral("n11_patronal_%1.pdf").arg(QString::fromLatin1(descPtr)))
                                .simplified();
        if (*descPtr == 'S') {
            EXPECT_FALSE(pdf.contains(QStringLiteral("Fora da"))) << pdf.toStdString();
            // With the flag on, the warning must be absent, and there is nothing further to look
            // for.
            continue;
        }
        // CARLA's own-scheme row of March counts; BRUNO has debits only.
        EXPECT_EQ(pdf.count(QStringLiteral("Fora da parte patronal: 1 vínculo(s) do regime próprio")), 1) << pdf.toStdString();
        // The warning has to come after the last table line, followed by the bond type with its
        // number of bonds and then the advice.
        EXPECT_EQ(reports_fixture::missingInOrder(pdf, {QStringLiteral("13º SALÁRIO"), QStringLiteral("Fora da parte patronal"),
                                                        QStringLiteral("3 - ESTATUTARIO (1)"),
                                                        QStringLiteral("Marque-o em Cadastros > Vínculos para incluí-los.")}),
                  QString())
            << pdf.toStdString();
    }
}

TEST_F(DemonstrativoTabela, EntradaDosValoresRecolhidos)
{
    // Answering yes makes `executarOK` go through the entry form before any report is shown.
    resposta.sim = true;
    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativoN12>();
    competencia(f);
    // The checks below live inside a callback. Without this count the test would pass if the form
    // were never opened.
    int aberturas = 0;
    // Receives the entry form in place of the operator. It runs within `executarOK`, so the local
    // variables it captures by reference are still alive.
    f->abrirEntrada = [&](pension::forms::TFrmContribRecolhida& e) {
        ++aberturas;
        EXPECT_EQ(e.windowTitle(), QStringLiteral("Contribuição Recolhida"));
        // Confirmed empty: an empty paid column.
        e.bsSkinButton1->click();
        // A failed assertion in here leaves only the lambda; the test itself goes on after
        // `executarOK`.
        ASSERT_EQ(saidas.size(), 1u);
        for (int i = 0; i < 13; ++i)
            EXPECT_EQ(celula(saidas[0].linhas, i, "RECOLHIDA"), QString()) << i;

        QLineEdit* jan = e.edits[0];
        EXPECT_EQ(jan->objectName(), QStringLiteral("EJAN"));
        jan->setText(QStringLiteral("1234,5"));
        // Leaving the field is what formats it: 1234,5 becomes R$ 1.234,50. The second call shows
        // that text already formatted is read back without changing the amount.
        e.sair(0);
        EXPECT_EQ(jan->text(), QStringLiteral("R$ 1.234,50"));
        e.sair(0); // already formatted: unchanged
        EXPECT_EQ(jan->text(), QStringLiteral("R$ 1.234,50"));
        e.edits[1]->setText(QStringLiteral("abc"));
        e.sair(1);
        // Text that isn't an amount stays as typed, for the operator to correct, and the error
        // reaches the form's handler once.
        EXPECT_EQ(e.edits[1]->text(), QStringLiteral("abc"));
        ASSERT_EQ(erros.size(), 1);
        EXPECT_TRUE(erros[0].contains(QStringLiteral("'abc'"))) << erros[0].toStdString();
        // The bad text is removed before confirming, which leaves February blank.
        e.edits[1]->clear();
        e.edits[12]->setText(QStringLiteral("7"));
        e.sair(12);
        e.bsSkinButton1->click();
        // The entry form stays usable after a confirmation: each click on the button produces
        // another report.
        ASSERT_EQ(saidas.size(), 2u);
        EXPECT_EQ(celula(saidas[1].linhas, 0, "RECOLHIDA"), QStringLiteral("R$ 1.234,50"));
        // A blank entry prints as blank, not as zero, even next to months that were filled in.
        EXPECT_EQ(celula(saidas[1].linhas, 1, "RECOLHIDA"), QString());
        EXPECT_EQ(celula(saidas[1].linhas, 12, "RECOLHIDA"), QStringLiteral("R$ 7,00"));
        // The due column is computed as ever.
        EXPECT_EQ(celula(saidas[1].linhas, 2, "DEVIDA"), celula(saidas[0].linhas, 2, "DEVIDA"));

        // A second confirmation with changed amounts.
        jan->setText(QStringLiteral("10"));
        e.sair(0);
        e.bsSkinButton1->click();
        // The third report must take the new January amount, while the 7 typed for the 13th salary
        // is kept from before.
        ASSERT_EQ(saidas.size(), 3u);
        EXPECT_EQ(celula(saidas[2].linhas, 0, "RECOLHIDA"), QStringLiteral("R$ 10,00"));
        const QString pdf = textoPdf(saidas[2], QStringLiteral("n12digitado.pdf"));
        EXPECT_TRUE(pdf.contains(QStringLiteral("R$ 10,00")));
        EXPECT_TRUE(pdf.contains(QStringLiteral("R$ 7,00")));
    };
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(aberturas, 1);
}

TEST_F(DemonstrativoTabela, EnterAvancaEDataHoraLembradaNoN12)
{
    // Opened by itself with two empty arguments, since only the movement between fields is tested
    // in this part.
    pension::forms::TFrmContribRecolhida e({}, {});
    e.show();
    // Qt reports a focus widget only for the active window, so the form is activated and events
    // processed before focus is set.
    e.activateWindow();
    QApplication::processEvents();
    e.edits[0]->setFocus();
    QApplication::processEvents();
    e.edits[0]->setText(QStringLiteral("5"));

    {
        // Sent straight to the field, so it is handled before `sendEvent` returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(e.edits[0], &press);
    }
    QApplication::processEvents();
    // In a dialog Enter can trigger the default button; here it must only move on, with the form
    // still open.
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), e.edits[1]);
    // Moving on with Enter formats the amount just as leaving the field does.
    EXPECT_EQ(e.edits[0]->text(), QStringLiteral("R$ 5,00"));

    auto* f = abrir<pension::forms::TFrmFiltroRptDemonstrativoN12>();
    competencia(f);
    f->CBDataHOra->setChecked(true);
    f->CBFiltros->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    // The ticks are looked for in a new form of the same type opened after this one has run and
    // closed.
    f->close();
    auto* g = abrir<pension::forms::TFrmFiltroRptDemonstrativoN12>();
    EXPECT_TRUE(g->CBDataHOra->isChecked());
    EXPECT_TRUE(g->CBFiltros->isChecked());
    auto* h = abrir<pension::forms::TFrmFiltroRptDemonstrativoN11>();
    // N11 doesn't take over the tick remembered for N12.
    EXPECT_FALSE(h->CBDataHOra->isChecked());
}

TEST_F(DemonstrativoTabela, FormulariosCabemNaTelaComAtalhosUnicos)
{
    auto* entrada = new pension::forms::TFrmContribRecolhidaD11({}, {});
    // Handed to the fixture like the others, because this form isn't opened through `abrir`.
    forms.emplace_back(entrada);
    entrada->show();
    std::vector<QDialog*> fs{abrir<pension::forms::TFrmFiltroRptDemonstrativoN11>(),
                             abrir<pension::forms::TFrmFiltroRptDemonstrativoN12>(), entrada};
    for (QDialog* f : fs) {
        // Measured at the size the layout asks for, after events have been processed, and with the
        // window frame included in the 1366 by 768 limit.
        f->resize(f->sizeHint());
        QApplication::processEvents();
        EXPECT_LE(f->frameGeometry().width(), 1366) << f->objectName().toStdString();
        EXPECT_LE(f->frameGeometry().height(), 768) << f->objectName().toStdString();
        // Started anew for each form, since a shortcut letter only has to be unique within its own
        // window.
        QMap<QChar, QString> atalhos;
        for (QWidget* w : f->findChildren<QWidget*>()) {
            // Widgets hidden within the form are skipped. Visibility is asked relative to the
            // form, so it doesn't depend on the form itself being shown.
            if (!w->isVisibleTo(f))
                continue;
            // Buttons and labels keep their caption in `text`, group boxes in `title`; a widget
            // without either property gives an empty string.
            QString t = w->property("text").toString();
            if (t.isEmpty())
                t = w->property("title").toString();
            const int i = t.indexOf(u'&');
            // Passes over captions without a mark, with the mark at the very end, or with a double
            // ampersand, which Qt shows as a plain one.
            if (i < 0 || i + 1 >= t.size() || t[i + 1] == u'&')
                continue;
            // Lower case on both sides, so that &A and &a count as the same shortcut.
            const QChar c = t[i + 1].toLower();
            EXPECT_FALSE(atalhos.contains(c)) << f->objectName().toStdString() << ": " << t.toStdString() << " / "
                                              << atalhos.value(c).toStdString();
            atalhos[c] = t;
        }
        const QString dir = qEnvironmentVariable("ZZ_KEEP_REPORT");
        // Pictures of the forms are saved only when the variable names a folder; otherwise the
        // test writes none.
        if (!dir.isEmpty())
            f->grab().save(dir + "/" + f->objectName() + ".png");
    }
}

TEST(DemonstrativoMoldura, VinculosTresPorLinhaCortadosEPreenchidos)
{
    // Four entries at a width of 20. Each cell is one blank plus 20 characters, so a full line of
    // three has 63.
    const QStringList l = pension::reports::linhasVinculos(
        {QStringLiteral("1-CELETISTA"), QStringLiteral("2-EFETIVO DE NOME MUITO LONGO"), QStringLiteral("3-X"),
         QStringLiteral("4-Y")},
        20);
    ASSERT_EQ(l.size(), 2);
    // The second entry is cut after its 20th character, at "MU", while the short ones are filled
    // with blanks so the columns line up.
    EXPECT_EQ(l[0], QStringLiteral(" 1-CELETISTA          2-EFETIVO DE NOME MU 3-X                 "));
    // The entry left over gets a line of its own with one cell, 21 characters, and no padding for
    // the two absent ones.
    EXPECT_EQ(l[1], QStringLiteral(" 4-Y                 "));
    // The same rule at width 35: one blank plus 35 characters makes 36.
    EXPECT_EQ(pension::reports::linhasVinculos({QStringLiteral("1-A")}, 35)[0].size(), 36);
}

} // namespace demonstrativo_tabela_test
