// The consignment form offscreen: its controls, an import with its report, a refused file with
// the inconsistency report, and the return file from the form.
#include "../loans/ConsignadosDb.h"
#include "ReportsFixture.h"

#include "loans/MargensParceiros.h"
#include "loans/RetornoConsignado.h"
#include "loans/forms/TFrmImportaConsignados.h"
#include "loans/reports/RelatoriosConsignados.h"
#include "platform/report/Painter.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

using namespace loans;
using consigtest::cpf;
using consigtest::matricula;

namespace form_teste {

// Drives the consignment form through imports, refusals, return files, contract identifiers and
// margin files, with its surroundings replaced. Questions are answered yes and recorded here,
// messages go to a list, and the reports the form would show are collected by the fixture, which
// turns them into PDF text for checking. The form works in the fixture's own transaction, so a
// test can prepare rows beforehand and query the outcome directly afterwards.
struct Sim : ui::IQuestion
{
    QStringList perguntas;
    bool askYesNo(const QString&, const QString& text) override
    {
        perguntas << text;
        return true;
    }
};

class FormConsignados : public consigtest::Base
{
protected:
    Sim sim;
    // Reports in the order the form showed them. The list grows through a whole test, so an index
    // in a check depends on the runs before it.
    std::vector<report::Document> documentos;

    // Builds a form whose context points at fixture members, so it must not outlive the fixture.
    // The date is fixed, and exceptions are rethrown so that they reach the test instead of being
    // absorbed. Each form opened within one test gets the same state file, which is how a second
    // one can pick up the first one's layout.
    std::unique_ptr<forms::TFrmImportaConsignados> abrir()
    {
        forms::ConsignadosContext c;
        c.tx = &tx;
        c.env = env;
        c.usuario = QStringLiteral("MARIA");
        c.mensagens = &mensagens;
        c.pergunta = &sim;
        c.errorHandler = [](std::exception_ptr e) { std::rethrow_exception(e); };
        c.arquivoEstado = pasta.filePath(QStringLiteral("estado.ini"));
        c.hoje = [] { return QDate(2024, 5, 20); };
        auto f = std::make_unique<forms::TFrmImportaConsignados>(std::move(c));
        f->mostrarDocumento = [this](const report::Document& d) { documentos.push_back(d); };
        return f;
    }

    // The document as PDF text, its first page kept as PNG beside it.
    QStringList paginas(const report::Document& d, const QString& nome)
    {
        const QString pdf = pasta.filePath(nome + ".pdf");
        QString erro;
        EXPECT_TRUE(report::writePdf(d, pdf, &erro)) << erro.toStdString();
        const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
        if (!keep.isEmpty())
            report::renderPage(d, 0, 110).save(keep + "/" + nome + ".png");
        // Rendering the first page is checked on every call, whether or not a PNG is being kept.
        EXPECT_FALSE(report::renderPage(d, 0, 60).isNull());
        return reports_fixture::textoPdf(pdf);
    }
};

TEST_F(FormConsignados, FitsTheScreenWithUniqueShortcutsAndKeepsTheLayout)
{
    auto f = abrir();
    f->resize(1366, 768);
    f->show();
    QApplication::processEvents();
    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty())
        f->grab().save(keep + "/TFrmImportaConsignados.png");
    QSet<QChar> letras;
    const QRegularExpression atalho(QStringLiteral("&([^&])"));
    QStringList textos;
    for (QWidget* w : f->findChildren<QWidget*>()) {
        QString t;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isVisible())
            t = b->text();
        if (auto* l = qobject_cast<QLabel*>(w); l && l->isVisible())
            t = l->text();
        const QRegularExpressionMatch m = atalho.match(t);
        if (m.hasMatch()) {
            // Lower case makes "&R" and "&r" count as the same shortcut, as they are on the
            // keyboard.
            const QChar c = m.captured(1).at(0).toLower();
            EXPECT_FALSE(letras.contains(c)) << t.toStdString();
            letras.insert(c);
        }
        if (auto* b = qobject_cast<QPushButton*>(w); b && b->isVisible())
            EXPECT_TRUE(f->rect().contains(b->geometry())) << b->text().toStdString();
    }
    EXPECT_FALSE(f->Button2->isVisible());
    EXPECT_EQ(f->layout(), LayoutMovimento::Nenhum);
    // The return file is not offered for every layout: this choice disables its button and the
    // next one enables it again.
    f->RBBanPara->click();
    EXPECT_FALSE(f->BtnGerarRetorno->isEnabled());
    f->RBGenp->click();
    EXPECT_TRUE(f->BtnGerarRetorno->isEnabled());
    // The first form is gone before the second opens, so the layout has to come from the state
    // file they share.
    f.reset();
    EXPECT_EQ(abrir()->layout(), LayoutMovimento::Genp); // kept for the next run
}

TEST_F(FormConsignados, ImportShowsItsReportAndTheReturnIsWritten)
{
    // Without pay rows, registration 5 becomes the one record the import must turn down, with the
    // reason FORA DE FOLHA.
    tx.execute(QStringLiteral("DELETE FROM FOLHA WHERE MATRICULA = :M"), {{"M", matricula(5)}});
    tx.commitRetaining();
    auto f = abrir();
    f->RBZetra->click();
    f->feArquivo->setText(arquivo("zetra.txt", {consigtest::zetraCabecalho("202405"),
                                                consigtest::zetra(matricula(1), cpf(1), 599, "150,00"),
                                                consigtest::zetra(matricula(2), cpf(2), 599, "1.234,56"),
                                                consigtest::zetra(matricula(5), cpf(5), 599, "20,00"),
                                                consigtest::zetra(matricula(4), cpf(4), 601, "7,00")}));
    f->BtnImportarDados->click();
    ASSERT_EQ(documentos.size(), 1u) << mensagens.textos.join(" / ").toStdString();
    EXPECT_EQ(sim.perguntas.size(), 1);
    ASSERT_EQ(f->lbEventos->count(), 2);
    EXPECT_EQ(f->lbEventos->item(0)->text(), "00599 - CONSIGNADO FIXO");
    EXPECT_EQ(f->lbEventos->item(1)->text(), "00601 - CONSIGNADO PERC. ZETRA");
    // The count covers the four detail lines only; the header is not a record.
    EXPECT_EQ(f->LProg->text(), "Progresso: Importando dados , registro 4 de 4");

    const QStringList p = paginas(documentos[0], QStringLiteral("importacao"));
    ASSERT_EQ(p.size(), 2); // one page per event
    const QString um = p[0];
    // An empty answer means every text was found in the given order, which is why repeated labels
    // such as "Situação:" can be listed twice. The totals follow from the file: 150,00 + 1.234,56
    // = 1.384,56 imported, and with the refused 20,00 the event reaches 1.404,56.
    EXPECT_EQ(reports_fixture::missingInOrder(
                  um, {"CLIENTE:", "MUNICIPIO SINTETICO", "Data/Hora:", "SISTEMA:", "FOLHA DE PAGAMENTO", "Página 1 de 2",
                       "RELATÓRIO:", "RELATÓRIO DE IMPORTAÇÃO DAS CONSIGNAÇÕES", "Evento:", "CONSIGNADO FIXO", "599",
                       "Situação:", "Importados", "Matrícula", "Nome", "CPF", "Valor", "Parcela", "Motivo",
                       matricula(1), "150,00", "003/012", "IMPORTADO", matricula(2), "1.234,56", "Total", "1.384,56",
                       "Situação:", "Não Importados", matricula(5), "20,00", "FORA DE FOLHA", "Total", "20,00",
                       "Total do evento", "1.404,56", "RUA DAS FLORES, 10 - CENTRO"}),
              QString());
    EXPECT_EQ(reports_fixture::missingInOrder(p[1], {"Página 2 de 2", "CONSIGNADO PERC. ZET", "601", "Importados",
                                                    matricula(4), "7,00", "Total do evento", "7,00"})
                  .toStdString(),
              "")
        << p[1].toStdString();

    f->feCaminhoRetorno->setText(pasta.filePath("retorno.txt"));
    f->BtnGerarRetorno->click();
    EXPECT_EQ(mensagens.textos.last(), kMsgRetornoSucesso);
    QFile r(pasta.filePath("retorno.txt"));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = r.readAll().split('\n');
    EXPECT_EQ(linhas.size(), 6 + 1); // header, 4 details (599 first: the file names it first), trailer
    // The trailer covers all four details, including the one the import refused: 150.00 + 1234.56
    // + 20.00 + 7.00 = 1411.56.
    EXPECT_TRUE(linhas[5].startsWith("T0000000004000000001411.56")) << linhas[5].toStdString();
}

TEST_F(FormConsignados, ARefusedFileShowsBothInconsistencyPartsNumberedAcrossTheWhole)
{
    auto f = abrir();
    f->RBGenp->click();
    QStringList linhas;
    for (int v = 1; v <= 60; ++v)
        linhas << consigtest::genp(matricula(v % 30 + 1), cpf(v % 30 + 1), v % 2 ? 777 : 600, v % 2 ? "1.00" : "2.50");
    f->feArquivo->setText(arquivo("genp.txt", linhas));
    // A snapshot from before the click; comparing it afterwards shows that a refused file changes
    // none of the tables it covers.
    const QStringList antes = tabelas();
    f->BtnImportarDados->click();
    EXPECT_EQ(mensagens.textos, QStringList{kMsgInconsistencias});
    // The refusal comes before the confirmation, so the operator is never asked about a file that
    // cannot be imported.
    EXPECT_TRUE(sim.perguntas.isEmpty());
    EXPECT_EQ(tabelas(), antes);
    ASSERT_EQ(documentos.size(), 1u);
    const QStringList p = paginas(documentos[0], QStringLiteral("inconsistencias"));
    ASSERT_GE(p.size(), 2);
    // The page total is taken from the document itself, so the numbering check holds whatever the
    // number of pages.
    const int n = int(p.size());
    EXPECT_EQ(reports_fixture::missingInOrder(p[0], {"CLIENTE:", "MUNICIPIO SINTETICO", "SISTEMA:",
                                                    "DODUDI - FOLHA DE PAGAMENTO", QStringLiteral("Página 1 de %1").arg(n),
                                                    "RELATÓRIO:", "INCONSISTÊNCIAS NOS SERVIDORES", "Matrícula", "Nome",
                                                    "CPF", "Erro", "Evento inexistente 777"}),
              QString());
    EXPECT_EQ(reports_fixture::missingInOrder(p[n - 1], {"DODUDI - FOLHA DE PAGAMENTO", QStringLiteral("Página %1 de %1").arg(n),
                                                        "INCONSISTÊNCIAS NOS EVENTOS", "Código", "Nome", "Erro", "600",
                                                        "CONSIGNADO PERCENTUAL", "PERCENTUAL não podem", "ultrapassar 2%."})
                  .toStdString(),
              "")
        << p[n - 1].toStdString();
    EXPECT_FALSE(p[n - 1].contains("INCONSISTÊNCIAS NOS SERVIDORES"));
}

// The hidden "Atualizar identificador": each contract's identifier lands on the first matching
// debit of the working payroll (registration padded, amount as a number), the change is staged
// for the audit like any other, and a file with a bad line writes nothing.
TEST_F(FormConsignados, HiddenButtonSetsTheContractIdentifiersOnTheirPayRows)
{
    auto f = abrir();
    f->RBZetra->click();
    f->feArquivo->setText(arquivo("zetra.txt", {consigtest::zetraCabecalho("202405"),
                                                consigtest::zetra(matricula(1), cpf(1), 599, "150,00"),
                                                consigtest::zetra(matricula(2), cpf(2), 599, "1.234,56")}));
    // The import creates the 599 pay rows of registrations 1 and 2 that the identifiers are meant
    // to land on.
    f->BtnImportarDados->click();
    ASSERT_EQ(documentos.size(), 1u) << mensagens.textos.join(" / ").toStdString();
    EXPECT_FALSE(f->Button4->isVisible());
    // Tells two cases apart: "-" is a 599 row without an identifier, while an empty text means
    // there is no such row, because LIST over no rows gives null.
    const auto identificador = [&](int vinculo) {
        return db::scalar(tx, "SELECT LIST(COALESCE(IDENTIFICADOR, '-'), ',') FROM FOLHA WHERE MATRICULA = :M "
                              "AND CD_PROVENTO = 599",
                          {{"M", matricula(vinculo)}})
            .toString();
    };
    // Taken as a baseline, so that only the changes made by the button are counted at the end.
    const qint64 staged = contar("SELECT COUNT(*) FROM LOG_STAGING_FOLHA WHERE N_IDENTIFICADOR IS NOT NULL");

    // A short line: nothing is written, the operator is told which line.
    f->escolherIdentificadores = [&] { return arquivo("ruim.txt", {"CT-1;1;150.00;599", "CT-2;2;1234.56"}); };
    f->Button4->click();
    EXPECT_EQ(identificador(1), "-");
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos.last().contains("Linha 2:")) << mensagens.textos.last().toStdString();

    f->escolherIdentificadores = [&] {
        // Mixes the accepted spellings: registration 1 bare and 2 padded, amounts with a point and
        // with a comma. CT-3 is well formed but has no debit to match.
        return arquivo("ids.txt", {"CT-1;1;150.00;599", "CT-2;0000002;1234,56;599", "CT-3;3;10.00;599"});
    };
    f->Button4->click();
    EXPECT_EQ(mensagens.textos.size(), 1);
    // Counts the lines read, not the rows changed: three lines, of which two found a debit.
    EXPECT_EQ(f->LProg->text(), "3");
    EXPECT_EQ(identificador(1), "CT-1");
    EXPECT_EQ(identificador(2), "CT-2");
    EXPECT_EQ(identificador(3), "");
    // One staged change for each of CT-1 and CT-2, and none for CT-3.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LOG_STAGING_FOLHA WHERE N_IDENTIFICADOR IS NOT NULL"), staged + 2);
}

} // namespace form_teste

namespace form_teste {

TEST_F(FormConsignados, MarginButtonWritesTheZetraFileAndRefusesBadInput)
{
    auto f = abrir();
    f->show();
    f->RBZetra->click();
    ASSERT_TRUE(f->TBXButton2->isEnabled());
    EXPECT_EQ(f->ceMargem->text(), QStringLiteral("30,00"));
    EXPECT_EQ(f->ceBeneficioCartao->text(), QStringLiteral("10,00"));

    // No path, then a percentage that is no number: a message each, no file.
    f->TBXButton2->click();
    f->feMargem->setText(pasta.filePath(QStringLiteral("margem.txt")));
    f->ceMargem->setText(QStringLiteral("trinta"));
    f->TBXButton2->click();
    // The first click stops at the missing path and the second at the percentage, one message
    // each.
    EXPECT_EQ(mensagens.textos, (QStringList{kMsgInformeMargem, kMsgPercentualMargem}));
    EXPECT_FALSE(QFile::exists(f->feMargem->text()));

    f->ceMargem->setText(QStringLiteral("30,00"));
    f->TBXButton2->click();
    QFile a(f->feMargem->text());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = a.readAll().split('\n');
    // One line per active bond with no header or trailer; the piece taken off is the empty one
    // after the last line end.
    EXPECT_EQ(linhas.size() - 1, contar("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO WHERE ATIVO = 'S'"));
    EXPECT_EQ(linhas.value(0).size(), 216 + 1); // CR before the split LF

    // Banco do Pará: a bond without a valid sex stops the run with the error report, no file;
    // fixed, the two files and the margin report.
    tx.execute(QStringLiteral("INSERT INTO VINCULOS_TCMCE (CODIGO, CD_VINCULO, REG_FUNC, F_INGRESSO, TR_SERV_PUBLICO, "
                              "REG_PREV) VALUES (1, 2, '1', 'C', '1', '2')"));
    // Only registration 1 gets the invalid value; the others get 'F', so the sex error has a
    // single source.
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET SEXO = IIF(MATRICULA = 1, 'X', 'F')"));
    f->RBBanPara->click();
    f->deMargens->setText(pasta.filePath(QStringLiteral("banpara")));
    // The two messages of the Zetra part would otherwise spoil the check for an empty list further
    // down.
    mensagens.textos.clear();
    f->TBXButton2->click();
    // The Zetra run shows no document, so the error report is the first one and the margin report
    // will be the second.
    ASSERT_EQ(documentos.size(), 1u);
    const QString erros = paginas(documentos[0], QStringLiteral("criticas_margens")).join(u' ');
    EXPECT_TRUE(erros.contains(QStringLiteral("Valor do campo Sexo inválido."))) << erros.toStdString();
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("banpara/margem.txt"))));
    tx.execute(QStringLiteral("UPDATE FUNCIONARIO SET SEXO = 'F'"));
    f->TBXButton2->click();
    EXPECT_TRUE(mensagens.textos.isEmpty()) << mensagens.textos.join(" / ").toStdString();
    ASSERT_EQ(documentos.size(), 2u);
    EXPECT_TRUE(paginas(documentos[1], QStringLiteral("margens_banpara")).join(u' ').contains(QStringLiteral("Total de Vínculos:")));
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("banpara/margem.txt"))));
    EXPECT_TRUE(QFile::exists(pasta.filePath(QStringLiteral("banpara/servidores.txt"))));
}

} // namespace form_teste
