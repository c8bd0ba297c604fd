// The vacation request and receipt: the letter's template and placeholders,
// the receipt's amount in figures and words, the sector, the registration
// padded as the name shows it, the chooser, and both read back from the PDF.

#include "FeriasDocsFixture.h"

#include "leave/RequerimentoFerias.h"
#include "leave/reports/TFrmFiltroRptReciboFerias.h"
#include "leave/reports/TFrmFiltroRptReqFerias.h"
#include "leave/reports/TFrmSelTipoRptFerias.h"
#include "leave/reports/TRptReciboFerias.h"
#include "leave/reports/TRptRequerimentoFerias.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace leave::reports;
using feriasdocs::corrido;
using feriasdocs::faltaEmOrdem;

namespace documentos_ferias_test {

// Checks the vacation request and the vacation receipt, from the text functions up to the text
// read back from the PDF. The plain tests exercise decoding and filling of the letter's template
// without a database. The fixture tests run the two filters, the report preparation and the
// chooser over one vacation with a paying payroll and one without. Reports are delivered to the
// fixture instead of a preview; it keeps the last one and counts them, so a test can tell a
// printed document from a run that only gave a message.
class Documentos : public feriasdocs::Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        servidor(1, QStringLiteral("0000123"), QStringLiteral("MARIA D'ÁVILA"));
        // The last argument is the bank code that the filter test enters later. JOSE's only
        // vacation starts in August, so asking for his bank in July must find nothing.
        servidor(2, QStringLiteral("0000200"), QStringLiteral("JOSE SOUZA"), "2016-05-02", "104");
        evento(1, QStringLiteral("SALARIO BASE"), "SB", "P", "S", "S");
        // The third is created with "N" flags here, but the receipt totals it all the same:
        // 1.000,00 + 333,33 = 1.333,33 in earnings.
        evento(2, QStringLiteral("1/3 DE FERIAS"), "UT", "P", "N", "N");
        evento(3, QStringLiteral("INSS"), "IN", "D");
        // Net 1.234,56 of July 2025, vacation record paid in it.
        folha(QStringLiteral("0000123"), 1, 1, "SB", "P", "1000.00");
        folha(QStringLiteral("0000123"), 1, 2, "UT", "P", "333.33");
        folha(QStringLiteral("0000123"), 1, 3, "IN", "D", "98.77");
        exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
             "MES_REF, TIPOFOLHA) values (10, 1, '0000123', '2024-03-10', '2025-03-09', '2025-07-01', '2025-07-30', "
             "'2025', '07', 'N')");
        // Record 11 has no year, month or payroll type, which stands for a vacation not yet tied
        // to a payroll. It also starts in August, so it stays out of the July runs.
        exec("insert into FERIAS (CODIGO, CD_FUNCIONA, MATRICULA, INIAQUIS, FIMAQUISI, GOZOINI, GOZOFIM, ANO_REF, "
             "MES_REF, TIPOFOLHA) values (11, 2, '0000200', '2024-05-02', '2025-05-01', '2025-08-04', '2025-09-02', "
             "NULL, NULL, NULL)");
    }

    // Builds any of the filter forms, provided that it is constructed from the context and has the
    // report callback. Errors are collected as text instead of failing at once, and the assertions
    // print them when a run goes wrong. The callbacks capture the fixture, so the form must not
    // outlive it.
    template <class F>
    std::unique_ptr<F> filtro()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env = env;
        c.errorHandler = [this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                erros << QString::fromUtf8(x.what());
            }
        };
        auto f = std::make_unique<F>(c);
        f->mostrarRelatorio = [this](const report::Report& r, const report::DataSource& d) {
            relatorio = r;
            linhas = d;
            ++mostrados;
        };
        return f;
    }

    // Sets the type after the month, so that an earlier choice by the form cannot replace it. The
    // type is matched by the beginning of the item's text, and the last matching item wins.
    void competencia(ui::TFrmFiltroBase& f, const QString& ano, int mes, const QString& tipo = QStringLiteral("N"))
    {
        f.EAno->setText(ano);
        f.CBMes_ref->setCurrentIndex(mes);
        for (int i = 0; i < f.CBBTIPOFOLHA->count(); ++i)
            if (f.CBBTIPOFOLHA->itemText(i).startsWith(tipo))
                f.CBBTIPOFOLHA->setCurrentIndex(i);
    }

    report::Report relatorio;
    report::DataSource linhas;
    // Grows with each delivery and is reset only where a test does so itself; the chooser test
    // relies on that to count 1 and then 2.
    int mostrados = 0;
    QStringList erros;
};

TEST(ModeloRequerimento, ReplacesEveryPlaceholderWithoutRegardToCase)
{
    leave::CamposRequerimento c;
    // The blanks around some of the values are deliberate: the expected texts hold them trimmed,
    // as for fields that come padded from the database.
    c.matricula = QStringLiteral(" 0000123 ");
    c.nome = QStringLiteral("MARIA  ");
    c.nomeEntidade = QStringLiteral("CAMARA");
    c.cidadeEntidade = QStringLiteral("FORTALEZA ");
    c.gozoIni = QStringLiteral("01/07/2025");
    struct Caso
    {
        const char* modelo;
        const char* esperado;
    };
    // The cases cover mixed case, the same placeholder twice, one name that begins with another
    // (NOME and NOME_ENTIDADE), and an unknown placeholder, which has to stay in the text as it
    // was typed.
    const Caso casos[] = {
        {"Eu, <<nome>>, matrícula <<Matricula>>", "Eu, MARIA, matrícula 0000123"},
        {"<<NOME>> e <<NOME>>", "MARIA e MARIA"},
        {"<<NOME_ENTIDADE>> / <<NOME>>", "CAMARA / MARIA"},
        {"<<CIDADE_ENTIDADE>>, <<gozoini>> <<DESCONHECIDO>>", "FORTALEZA, 01/07/2025 <<DESCONHECIDO>>"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(leave::preencherRequerimento(QString::fromUtf8(k.modelo), c), QString::fromUtf8(k.esperado)) << k.modelo;
}

TEST(ModeloRequerimento, ReadsWindows1252AndUtf8Files)
{
    // Byte E9 announces a three-byte sequence in UTF-8, but a plain "r" follows, so the bytes are
    // not valid UTF-8 and must be read as Windows-1252, where E9 is "é". The next case has the
    // same word in valid UTF-8.
    EXPECT_EQ(leave::decodificarModelo(QByteArray("F\xe9rias")), QStringLiteral("Férias"));
    EXPECT_EQ(leave::decodificarModelo(QStringLiteral("Férias").toUtf8()), QStringLiteral("Férias"));
}

// The template is a file from outside: any bytes decode and fill without failing.
TEST(ModeloRequerimento, FuzzedTemplatesNeverFail)
{
    leave::CamposRequerimento c;
    // The value is itself a placeholder. Filling has to insert it once and go on; replacing again
    // inside the inserted text would never end.
    c.nome = QStringLiteral("<<NOME>>");
    // The fixed seed makes each run produce the same templates, so a failure can be repeated. The
    // generator relies on unsigned 32-bit arithmetic, which wraps around without undefined
    // behaviour.
    std::uint32_t semente = 12345;
    const auto proximo = [&semente] { return semente = semente * 1103515245u + 12345u; };
    const QByteArray pedacos[] = {"<<", ">>", "NOME", "<<NOME>>", "\xc3", "\xa9", "\x00", "\r\n", "<<DATA_EXTENSO>>"};
    for (int i = 0; i < 3000; ++i) {
        QByteArray b;
        const int n = int(proximo() % 40);
        // About one step in three adds a whole fragment and the others a single random byte. That
        // gives real placeholders, broken markers and stray UTF-8 bytes side by side, which random
        // bytes alone would rarely form.
        for (int k = 0; k < n; ++k)
            b += (proximo() % 3 == 0) ? pedacos[proximo() % std::size(pedacos)] : QByteArray(1, char(proximo() % 256));
        const QString texto = leave::preencherRequerimento(leave::decodificarModelo(b), c);
        // The bound catches runaway expansion. The longest template has 39 fragments of 16 bytes,
        // 624 in all, and may yield up to 624 * 16 + 16 = 10000 characters; an empty one may still
        // yield 16.
        EXPECT_LE(texto.size(), b.size() * 16 + 16);
    }
}

TEST_F(Documentos, RequestPrintsTheTemplateFilledPerRecord)
{
    // The literal is split after \xed because "c" is a hexadecimal digit and would be taken into
    // the escape. The escapes before "r" and "o" need no split. The bytes are Windows-1252, so the
    // accents also test the decoding.
    modelo("Eu, <<nome>>, matr\xed" "cula <<MATRICULA>>, cargo <<CARGO>>, lotado em <<LOTACAO>> (<<ORGAO>>), "
           "requeiro f\xe9rias de <<GOZOINI>> a <<GOZOFIM>>, per\xedodo aquisitivo <<AQUISINI>> a <<AQUISFIM>>. "
           "<<CIDADE_ENTIDADE>>, <<DATA_EXTENSO>>. <<NOME_ENTIDADE>>");
    QString aviso;
    // Prepares the letter for a single record by its code, without a filter form. The result is
    // tested before use, and the notice text must stay empty when the template was found and
    // filled.
    const auto p = TRptRequerimentoFerias::preparar(ctx(), TRptRequerimentoFerias::doRegistro(10), &aviso);
    ASSERT_TRUE(p);
    EXPECT_TRUE(aviso.isEmpty());
    const QStringList pages = pdf(p->definicao, p->linhas, QStringLiteral("requerimento"));
    ASSERT_EQ(pages.size(), 1);
    const QString t = corrido(pages[0]);
    EXPECT_EQ(faltaEmOrdem(t, {"REQUERIMENTO DE FÉRIAS", "Divisão de Administração de Pessoal",
                               "Eu, MARIA D'ÁVILA, matrícula 0000123, cargo AUXILIAR ADMINISTRATIVO, lotado em "
                               "SEDE ADMINISTRATIVA (SECRETARIA DE ADMINISTRACAO), requeiro férias de 01/07/2025 a "
                               "30/07/2025, período aquisitivo 10/03/2024 a 09/03/2025. FORTALEZA, 15 de Julho de 2025. "
                               "CAMARA MUNICIPAL DE TESTE",
                               "CAMARA MUNICIPAL DE TESTE", "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}),
              QString())
        << t.toStdString();
}

// The template a new installation ships (config/rptReqFerias.tbq): every
// placeholder it holds is filled, the letter prints on one page.
TEST_F(Documentos, ShippedRequestTemplatePrints)
{
    // The file is read from the source tree, so the test follows the template that is really
    // shipped and fails as soon as an edit breaks it.
    QFile shipped(QStringLiteral(ZZ_SOURCE_DIR "/config/rptReqFerias.tbq"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray texto = shipped.readAll();
    // Each marker must be in the raw file. Otherwise the later check that no "<<" remains could
    // pass simply because a field had been dropped from the letter.
    for (const char* marca : {"<<MATRICULA>>", "<<NOME>>", "<<LOTACAO>>", "<<ORGAO>>", "<<CARGO>>", "<<GOZOINI>>",
                              "<<GOZOFIM>>", "<<AQUISINI>>", "<<AQUISFIM>>", "<<DATA_EXTENSO>>",
                              "<<CIDADE_ENTIDADE>>", "<<NOME_ENTIDADE>>"})
        EXPECT_TRUE(texto.contains(marca)) << marca;
    modelo(texto);
    QString aviso;
    const auto p = TRptRequerimentoFerias::preparar(ctx(), TRptRequerimentoFerias::doRegistro(10), &aviso);
    ASSERT_TRUE(p);
    EXPECT_TRUE(aviso.isEmpty());
    const QStringList pages = pdf(p->definicao, p->linhas, QStringLiteral("requerimento-modelo"));
    ASSERT_EQ(pages.size(), 1);
    const QString t = corrido(pages[0]);
    // Unknown placeholders are left in the text, so a misspelt one in the shipped file would show
    // up here.
    EXPECT_FALSE(t.contains(QStringLiteral("<<"))) << t.toStdString();
    EXPECT_EQ(faltaEmOrdem(t, {"REQUERIMENTO DE FÉRIAS", "CAMARA MUNICIPAL DE TESTE",
                               "Eu, MARIA D'ÁVILA, matrícula nº 0000123, ocupante do cargo de AUXILIAR ADMINISTRATIVO, "
                               "lotado(a) em SEDE ADMINISTRATIVA, do(a) SECRETARIA DE ADMINISTRACAO",
                               "período aquisitivo de 10/03/2024 a 09/03/2025, para gozo no período de 01/07/2025 a "
                               "30/07/2025",
                               "FORTALEZA, 15 de Julho de 2025.", "MARIA D'ÁVILA", "Chefia imediata",
                               "RUA DAS FLORES, 100 - CENTRO - FORTALEZA/CE"}),
              QString())
        << t.toStdString();
}

TEST_F(Documentos, RequestWithoutTemplateWarnsAndPrintsNothing)
{
    auto f = filtro<TFrmFiltroRptReqFerias>();
    // July has a matching vacation, so the missing template is the only reason for printing
    // nothing. No template is installed in this test, and a call to modelo() would defeat it.
    competencia(*f, QStringLiteral("2025"), 7);
    EXPECT_TRUE(f->executarOK()) << erros.join('|').toStdString();
    EXPECT_EQ(mostrados, 0);
    ASSERT_EQ(mensagens.textos.size(), 1);
    EXPECT_TRUE(mensagens.textos[0].startsWith(QStringLiteral("O modelo do requerimento de férias não foi encontrado")));
}

TEST_F(Documentos, RequestFilterAppliesOnlyWholeRangesAndTheBank)
{
    modelo("<<NOME>>");
    auto f = filtro<TFrmFiltroRptReqFerias>();
    competencia(*f, QStringLiteral("2025"), 7);
    // Only the start of the acquisition range: no acquisition condition.
    f->DtAquisIni->setData(QDate(2030, 1, 1));
    ASSERT_TRUE(f->executarOK());
    // MARIA's record passes although its acquisition starts in 2024 and the date entered is 2030,
    // which shows that half a range is ignored.
    ASSERT_EQ(linhas.rowCount(), 1);
    EXPECT_EQ(std::get<QString>(linhas.value(0, "TEXTO")), QStringLiteral("MARIA D'ÁVILA"));
    // Both ends, outside the record's start: nothing passes.
    f->DtAquisFim->setData(QDate(2030, 12, 31));
    // The first run counted one delivery, so the counter goes back to zero before an empty result
    // is expected.
    mostrados = 0;
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Essa consulta não retornou nenhum registro."));
    // A bank with an apostrophe-free but foreign code restricts by binding, not by text.
    f->DtAquisIni->limpar();
    // With the start date cleared, the range is incomplete again and drops out, leaving the bank
    // as the only added condition. The old message is removed next, so that the first entry can
    // only come from this run.
    f->EBanco->setText(QStringLiteral("104"));
    mensagens.textos.clear();
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(mostrados, 0);
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Essa consulta não retornou nenhum registro."));
}

TEST_F(Documentos, ReceiptStatesTheNetInFiguresAndWordsAndPrintsTheSector)
{
    auto f = filtro<TFrmFiltroRptReciboFerias>();
    competencia(*f, QStringLiteral("2025"), 7);
    f->EFunc->setText(QStringLiteral("123"));   // padded to 0000123, as the name beside it
    // The name beside the field must already show for the short registration, before the report
    // runs, and the report then has to select the same person.
    EXPECT_EQ(f->LFunc->text(), QStringLiteral("MARIA D'ÁVILA"));
    ASSERT_TRUE(f->executarOK());
    ASSERT_EQ(mostrados, 1) << mensagens.textos.join('|').toStdString() << erros.join('|').toStdString();
    // The format is also checked apart from the page, with amounts that need the thousands point
    // and the decimal comma.
    EXPECT_EQ(valorRecibo(*sys::Currency::parse("1234.56")), QStringLiteral("R$ 1.234,56"));
    EXPECT_EQ(valorRecibo(*sys::Currency::parse("9840.73")), QStringLiteral("R$ 9.840,73"));
    const QStringList pages = pdf(relatorio, linhas, QStringLiteral("recibo"));
    ASSERT_EQ(pages.size(), 1);
    const QString t = corrido(pages[0]);
    // The net is 1.333,33 - 98,77 = 1.234,56. The date line at the end is expected with blanks to
    // be filled in by hand, unlike the request, which prints the date in full.
    EXPECT_EQ(faltaEmOrdem(t, {"RECIBO DE FÉRIAS", "Nome da Empresa:", "CAMARA MUNICIPAL DE TESTE", "Matrícula:",
                               "0000123", "Nome do Funcionário:", "MARIA D'ÁVILA", "Cargo:", "AUXILIAR ADMINISTRATIVO",
                               "Lotação:", "SEDE ADMINISTRATIVA", "Setor:", "RECURSOS HUMANOS",
                               "Período de Aquisição:", "10/03/2024 a 09/03/2025", "Período de Gozo:",
                               "01/07/2025 a 30/07/2025", "Evento", "Proventos", "Descontos", "SALARIO BASE",
                               "1.000,00", "INSS", "98,77", "Totais", "R$ 1.333,33", "R$ 98,77", "Valor Líquido",
                               "R$ 1.234,56", "Recebi da firma CAMARA MUNICIPAL DE TESTE estabelecida à RUA DAS FLORES, "
                               "100 em FORTALEZA a importância de R$ 1.234,56 (UM MIL, DUZENTOS E TRINTA E QUATRO REAIS E "
                               "CINQÜENTA E SEIS CENTAVOS) que me é paga",
                               "que vou gozar de 01/07/2025 a 30/07/2025, como a descrição acima,",
                               "Para clareza e documento", "MARIA D'ÁVILA", "FORTALEZA, ____ de _____________ de ________"}),
              QString())
        << t.toStdString();
    // The text as written, blanks not collapsed: no double blank where a word is missing.
    for (int i = 0; i < linhas.rowCount(); ++i)
        for (const QString& l : report::keyText(linhas.value(i, QStringLiteral("TEXTO_RECIBO"))).split(u'\n'))
            EXPECT_FALSE(l.trimmed().contains(QStringLiteral("  "))) << l.toStdString();
    // Without one period known the sentence goes on without the blank.
    const QString semPeriodo = TRptReciboFerias::textoRecibo(data::EntidadeEmUso{}, *sys::Currency::parse("10"));
    // With a period the sentence reads "gozar de 01/07/2025 a 30/07/2025, como"; without one, the
    // dates, their "de" and the comma all go, and a single blank joins the words.
    EXPECT_TRUE(semPeriodo.contains(QStringLiteral("que vou gozar como a descrição acima"))) << semPeriodo.toStdString();
}

TEST_F(Documentos, ReceiptWithoutEventsStillStatesTheNetOfAllEvents)
{
    auto f = filtro<TFrmFiltroRptReciboFerias>();
    competencia(*f, QStringLiteral("2025"), 7);
    f->EFunc->setText(QStringLiteral("0000123"));
    // Ticking the box drops the event lines and the totals block, but the amount in the
    // declaration must still come from all events, deductions included.
    f->CBEventos->setChecked(true);
    ASSERT_TRUE(f->executarOK());
    const QString t = corrido(pdf(relatorio, linhas, QStringLiteral("recibo_sem_eventos")).join(' '));
    EXPECT_FALSE(t.contains(QStringLiteral("SALARIO BASE")));
    EXPECT_FALSE(t.contains(QStringLiteral("Valor Líquido")));
    EXPECT_TRUE(t.contains(QStringLiteral("importância de R$ 1.234,56 (UM MIL, DUZENTOS E TRINTA E QUATRO REAIS")))
        << t.toStdString();
}

TEST_F(Documentos, ReceiptFilterMessages)
{
    auto f = filtro<TFrmFiltroRptReciboFerias>();
    // With nothing filled in, the registration is the first field complained about. As with the
    // other messages, the run returns true, so only the recorded texts tell the cases apart.
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.titulos.value(0), QStringLiteral("Erro"));
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("Informe a matrícula do funcionário"));
    f->EFunc->setText(QStringLiteral("123"));
    // A year of two digits is refused even with a valid month. Messages add up within the test, so
    // each check reads the next position.
    f->EAno->setText(QStringLiteral("25"));
    f->CBMes_ref->setCurrentIndex(7);
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.value(1), QStringLiteral("Preencha o mês e ano corretamente"));
    // June is a valid competence without pay rows for MARIA, so the run gets past the field checks
    // and ends with the message for an empty result.
    competencia(*f, QStringLiteral("2025"), 6);
    ASSERT_TRUE(f->executarOK());
    EXPECT_EQ(mensagens.textos.value(2), QStringLiteral("Essa consulta não retornou registros."));
    EXPECT_EQ(mostrados, 0);
}

TEST_F(Documentos, ChooserPrintsTheReceiptUnlessTheRequestIsChosen)
{
    modelo("Requeiro, <<NOME>>.");
    // Opens the chooser for a vacation given as code, registration, year, month and payroll type,
    // with its reports sent to the fixture.
    const auto abrir = [this](TFrmSelTipoRptFerias::Registro r) {
        auto s = std::make_unique<TFrmSelTipoRptFerias>(ctx(), r);
        s->mostrarRelatorio = [this](const report::Report& rel, const report::DataSource& d) {
            relatorio = rel;
            linhas = d;
            ++mostrados;
        };
        return s;
    };
    // The chooser closes (accepted) once the preview it opened is closed.
    auto s = abrir({10, QStringLiteral("0000123"), QStringLiteral("2025"), QStringLiteral("7"), QStringLiteral("N")});
    s->show();
    // The record brings the month as "7" while the payroll rows hold "07", so without the padding
    // no pay would be found and the receipt would not print.
    s->BTNOKClick();   // nothing chosen: the receipt (month padded to two digits)
    ASSERT_EQ(mostrados, 1);
    EXPECT_EQ(relatorio.title, QStringLiteral("RECIBO DE FÉRIAS"));
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->result(), QDialog::Accepted);
    // Assigning the new dialog destroys the first one, so the second choice starts from a fresh
    // state.
    s = abrir({10, QStringLiteral("0000123"), QStringLiteral("2025"), QStringLiteral("7"), QStringLiteral("N")});
    s->show();
    s->RBRequerimento->setChecked(true);
    s->BTNOKClick();
    ASSERT_EQ(mostrados, 2);
    EXPECT_EQ(std::get<QString>(linhas.value(0, "TEXTO")), QStringLiteral("Requeiro, MARIA D'ÁVILA."));
    EXPECT_FALSE(s->isVisible());

    // A record without a paying payroll prints nothing and says nothing; the choice stays open.
    auto sem = abrir({11, QStringLiteral("0000200"), QString(), QString(), QString()});
    sem->show();
    // The count stays at 2 from the earlier prints. That no message has appeared so far also
    // matters for the next case, which reads the first recorded text.
    sem->BTNOKClick();
    EXPECT_EQ(mostrados, 2);
    EXPECT_TRUE(mensagens.textos.isEmpty());
    EXPECT_TRUE(sem->isVisible());
    // A payroll without the bond's pay rows.
    auto outra = abrir({10, QStringLiteral("0000123"), QStringLiteral("2025"), QStringLiteral("06"), QStringLiteral("N")});
    // June 2025 is a complete payroll reference but has no pay rows for MARIA. Unlike the empty
    // reference above, this gives a message, and the dialog again stays open for another choice.
    outra->show();
    outra->BTNOKClick();
    EXPECT_EQ(mensagens.textos.value(0), QStringLiteral("O funcionário não possui vencimentos na folha informada"));
    EXPECT_TRUE(outra->isVisible());
}

} // namespace documentos_ferias_test
