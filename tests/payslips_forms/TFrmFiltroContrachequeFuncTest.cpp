// The payslips by employee offscreen: the checks in their order, the registration
// padded, a default model beyond the list refused, and a range of three competences
// printing one payslip per competence, a competence without its own version of the
// events included.

#include "../payslips/ExportaDb.h"
#include "../registers_forms/RegisterFormsSupport.h"

#include "payslips/forms/TFrmFiltroContrachequeFunc.h"
#include "platform/report/Painter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QPushButton>
#include <QTest>

namespace {

using payslips::forms::TFrmFiltroContrachequeFunc;

// Drives the payslip-by-employee filter through its widgets and checks what it hands over for
// display. SetUp stores the payroll rows and parameters first; abrir then builds the form and
// replaces its mostrar callback, so a finished run is counted in impressos and moved into
// documento or texto instead of being shown. Refusals are read from the sink of the base fixture.
// Parameters have to be set before abrir, because the tests inspect the defaults of the freshly
// opened form.
class TFrmFiltroContrachequeFuncTest : public regtest::RegisterFormTest
{
protected:
    int impressos = 0;
    std::optional<report::Document> documento;
    std::optional<textprint::TextDocument> texto;

    void SetUp() override
    {
        RegisterFormTest::SetUp();
        exportatest::popular(dm.VADIravid);
        // January and February of the same bond; February's payroll has no version of its events.
        for (const char* mes : {"01", "02"}) {
            exportatest::linha(dm.VADIravid, "0000001", 1, 1, 1, "30", "3000", "3000", nullptr, nullptr, "N", "N", mes);
            exportatest::linha(dm.VADIravid, "0000001", 1, 1, 6, "1", "11", nullptr, "330", nullptr, "N", "N", mes);
        }
        // Copies the March event versions to January, with codes shifted by 100 so the copies
        // don't reuse the originals' codes. February gets none, which leaves one month in the
        // middle of the range without its own version.
        exec(QStringLiteral("insert into PROVENTOS_HISTORICOS (CODIGO, ANO_REF, MES_REF, TIPOFOLHA, CD_PROVENTO, "
                            "ACUM_LIQUIDO, INSS, IR, AC_PMSS) select CODIGO + 100, '2026', '01', 'N', CD_PROVENTO, "
                            "ACUM_LIQUIDO, INSS, IR, AC_PMSS from PROVENTOS_HISTORICOS where MES_REF = '03'"));
        // The first test expects the form to open on this competence, year 2026 and final month
        // 03, and on the model at index 0.
        exec(QStringLiteral("update PARAMS_SYSTEM set COMP_ABERTA = '202603', MODELO_CONTRACHEQUE_PADRAO = 0"));
    }
    TFrmFiltroContrachequeFunc* abrir()
    {
        auto* f = keep(new TFrmFiltroContrachequeFunc(env(QStringLiteral("CE"), QStringLiteral("R000026S"))));
        // Only the output that is present overwrites its field, so a text run leaves an earlier
        // documento in place. A test that prints more than once must reset both before it can tell
        // what the last run produced. The count goes up once per call, not once per payslip.
        f->mostrar = [this](payslips::reports::SaidaContraCheque& s) {
            ++impressos;
            if (s.documento)
                documento = std::move(*s.documento);
            if (s.texto)
                texto = std::move(*s.texto);
        };
        return f;
    }
};

// Starts from a complete form, removes one field at a time and presses OK. The six refusals share
// one text, so the index printed on failure is what names the field.
TEST_F(TFrmFiltroContrachequeFuncTest, EachMissingFieldInTurnIsRefused)
{
    auto* f = abrir();
    EXPECT_EQ(nomeform, QStringLiteral("CONTRA_CHEQUE_FUNC"));
    EXPECT_EQ(f->EAno->text(), QStringLiteral("2026"));
    EXPECT_EQ(f->CBBMES_FIM->currentText(), QStringLiteral("03 - Março"));
    EXPECT_TRUE(f->CBBMov->currentText().startsWith(u'N'));
    EXPECT_EQ(f->CBBModelo->currentIndex(), 0) << "the configured default model";
    // Each check fails alone, in the order the form checks them.
    const std::vector<std::function<void()>> faltas = {
        [f] { f->EAno->clear(); },          [f] { f->CBMes_ref->setCurrentIndex(-1); },
        [f] { f->EANOFIM->clear(); },       [f] { f->CBBMES_FIM->setCurrentIndex(-1); },
        [f] { f->CBBMov->setCurrentIndex(0); }, [f] { f->Ecodigo->clear(); },
    };
    // Every field is filled again before each fault; otherwise the field emptied in the previous
    // round would still be missing and the new fault would prove nothing.
    for (std::size_t i = 0; i < faltas.size(); ++i) {
        f->EAno->setText(QStringLiteral("2026"));
        f->EANOFIM->setText(QStringLiteral("2026"));
        f->CBMes_ref->setCurrentIndex(0);
        f->CBBMES_FIM->setCurrentIndex(2);
        // The payroll type is found by its leading N because index 0 counts as not chosen, which
        // is what the fifth fault relies on.
        f->CBBMov->setCurrentIndex(f->CBBMov->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        f->Ecodigo->setText(QStringLiteral("1"));
        faltas[i]();
        // Cleared after the fault and right before the click, so the exact comparison sees only
        // the messages of this click.
        sink.shown.clear();
        QTest::mouseClick(f->BTNOK, Qt::LeftButton);
        EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Preencha os campos corretamente.")}) << i;
    }
    EXPECT_EQ(impressos, 0);
}

// The configured value is a zero-based index: 0 opened on index 0 in the first test, and the last
// of the seven models is 6, so 7 is the first value out of range. The combo then stays at -1
// instead of falling back to some model.
TEST_F(TFrmFiltroContrachequeFuncTest, ADefaultModelBeyondTheListIsRefused)
{
    exec(QStringLiteral("update PARAMS_SYSTEM set MODELO_CONTRACHEQUE_PADRAO = 7"));
    auto* f = abrir();
    EXPECT_EQ(f->CBBModelo->currentIndex(), -1);
    // With the employee filled in, the model is the only thing left to refuse.
    f->Ecodigo->setText(QStringLiteral("1"));
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("Selecione o modelo de contracheque.")});
    EXPECT_EQ(impressos, 0);
}

// Only the initial month is moved to January; the final month stays at the March the form opened
// with, so the range is 01 to 03.
TEST_F(TFrmFiltroContrachequeFuncTest, ThreeCompetencesGiveThreePayslips)
{
    auto* f = abrir();
    f->CBMes_ref->setCurrentIndex(0);
    // Typed key by key, not set, so the form reacts as it does to a user: "1" has to become
    // 0000001 before the name can be found.
    QTest::keyClicks(f->Ecodigo, QStringLiteral("1"));
    EXPECT_EQ(f->EDescricao->text(), QStringLiteral("ANA MARIA")) << "the registration is padded to seven";
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join(u'|').toStdString();
    // The whole range arrives in one callback, as one document holding three payslips.
    ASSERT_EQ(impressos, 1);
    ASSERT_TRUE(documento.has_value());
    // The text of all pages is joined so that each month can be counted over the whole document: a
    // skipped month gives 0 and a repeated one gives 2.
    QString tudo;
    for (int p = 0; p < documento->pageCount(); ++p)
        tudo += documento->texts(p).join(u'\n') + u'\n';
    for (const char* comp : {"JAN/2026", "FEV/2026", "MAR/2026"})
        EXPECT_EQ(tudo.count(QString::fromLatin1(comp)), 1) << comp;
    EXPECT_FALSE(tudo.contains(QStringLiteral("BRUNO")));

    // The images are written only when this variable names a folder. The local name hides the
    // fixture's keep for the rest of the test.
    const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT");
    if (!keep.isEmpty()) {
        report::renderPage(*documento, 0, 96).save(keep + QStringLiteral("/func-pagina1.png"));
        f->grab().save(keep + QStringLiteral("/func-form.png"));
    }

    // An empty range says so and prints nothing.
    f->EAno->setText(QStringLiteral("2025"));
    // Both years move, so the range becomes January to March 2025, valid but without payroll rows.
    f->EANOFIM->setText(QStringLiteral("2025"));
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    ASSERT_FALSE(sink.texts().empty());
    EXPECT_EQ(sink.texts().last(), QStringLiteral("A consulta realizada não retornou dados"));
    // Still the one print from the first click.
    EXPECT_EQ(impressos, 1);
}

// Checks the text output of one model in detail, then runs every model over the same range to see
// that each gives some output without a message.
TEST_F(TFrmFiltroContrachequeFuncTest, TextModeGivesAPagePerCompetenceAndEveryModelPrints)
{
    auto* f = abrir();
    f->CBMes_ref->setCurrentIndex(0);
    f->Ecodigo->setText(QStringLiteral("1"));
    f->CBBModelo->setCurrentIndex(3); // "Modelo 4"
    // isVisibleTo asks whether the box would appear along with the form, so the answer doesn't
    // depend on the form itself being on screen.
    EXPECT_TRUE(f->SEIni->isVisibleTo(f));
    QTest::mouseClick(f->BTNOK, Qt::LeftButton);
    ASSERT_TRUE(texto.has_value()) << sink.texts().join(u'|').toStdString();
    ASSERT_EQ(texto->pages().size(), 3u);
    const char* const competencias[] = {"01/2026", "02/2026", "03/2026"};
    for (int p = 0; p < 3; ++p) {
        const QStringList linhas = texto->pageText(p);
        // Guards the index below: the competence is expected on the ninth line, so a shorter page
        // must stop the test before it is read.
        ASSERT_GE(linhas.size(), 9);
        EXPECT_TRUE(linhas[8].contains(QString::fromLatin1(competencias[p]))) << p << linhas[8].toStdString();
    }
    // The three pages came from one click, and the sum is 1: emissions are counted per run, not
    // per payslip.
    EXPECT_EQ(db::scalar(dm.VADIravid, "select sum(QTD) from CONTAGEM where TIPO = 'EMISSAO' and DESTINO = 'EMICONTC'")
                  .toInt(),
              1)
        << "a text-mode run counts one emission";

    // Every model of the list prints the range, the observation in model 6.
    QTest::keyClicks(f->MemoObs, QStringLiteral("OBSERVACAO DO TESTE"));
    for (int item = 0; item < 7; ++item) {
        f->CBBModelo->setCurrentIndex(item);
        // Both outputs are emptied, or the result of the previous model would satisfy the check
        // for this one.
        documento.reset();
        texto.reset();
        sink.shown.clear();
        QTest::mouseClick(f->BTNOK, Qt::LeftButton);
        EXPECT_TRUE(sink.texts().isEmpty()) << item << sink.texts().join(u'|').toStdString();
        EXPECT_TRUE(documento || texto) << item;
        // Index 5 is model 6, just as index 3 above is "Modelo 4".
        if (item == 5 && documento) {
            QString tudo;
            for (int p = 0; p < documento->pageCount(); ++p)
                tudo += documento->texts(p).join(u'\n');
            EXPECT_TRUE(tudo.contains(QStringLiteral("OBSERVACAO DO TESTE")));
        }
    }
}

} // namespace
