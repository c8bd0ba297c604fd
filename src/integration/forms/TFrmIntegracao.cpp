/*
 * Runs the accounting integration for a year and month and shows its state on tabs: the payroll
 * periods with their situation, and four tables of the integration module. Button2Click() drives a
 * full run: executarIntegracao() fills cdsErros, the errors are previewed, and then
 * AtualizaFolhas() and reabrirAbas() read the data again. contexto() links the run to the progress
 * bar, and erro() is the common end for exceptions. The month list defined here also serves other
 * dialogs.
 */
#include "integration/forms/TFrmIntegracao.h"

#include "data/FuncaoGeralCompetencia.h"
#include "integration/IntegracaoContabil.h"
#include "integration/TDmIntegra.h"
#include "integration/reports/TRptIntegracaoOrgao.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace integration::forms {

// The two digits at the start are part of the contract: forms take them with left(2) as the month
// number, so "07 - Julho" gives "07". Position i holds month i + 1, unless a form puts a blank
// item in front.
QStringList itensMeses()
{
    return {QStringLiteral("01 - Janeiro"), QStringLiteral("02 - Fevereiro"), QStringLiteral("03 - Março"),
            QStringLiteral("04 - Abril"),   QStringLiteral("05 - Maio"),      QStringLiteral("06 - Junho"),
            QStringLiteral("07 - Julho"),   QStringLiteral("08 - Agosto"),    QStringLiteral("09 - Setembro"),
            QStringLiteral("10 - Outubro"), QStringLiteral("11 - Novembro"),  QStringLiteral("12 - Dezembro")};
}

namespace {

// Makes a read-only grid over one dataset of the module, found by its component name. With a null
// module the grid still gets its columns and titles but no data source, so the tab appears empty.
ui::DBGrid* gradeDoModulo(TDmIntegra* dm, const char* componente, const QStringList& campos, const QStringList& titulos,
                          QWidget* pai)
{
    auto* grade = new ui::DBGrid(pai);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (dm) {
        auto* fonte = new ui::DataSource(pai);
        fonte->setDataset(&dm->dataset(QString::fromLatin1(componente)));
        grade->setDataSource(fonte);
    }
    grade->setColumns(campos, titulos);
    return grade;
}

} // namespace

// Both in-memory lists are created before any grid or query uses them. The first data load comes
// last and has its own handler, so an error there is reported and the dialog is still constructed.
TFrmIntegracao::TFrmIntegracao(IntegracaoFormContext context, QWidget* parent)
    : QDialog(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("FrmIntegracao"));
    setWindowTitle(QStringLiteral("Integração"));
    resize(900, 560);

    // Seven characters are just enough for a key such as "2024/03", which AtualizaFolhas() builds
    // from year, slash and month.
    cdsFolhas.addField(QStringLiteral("ANO_MES"), QStringLiteral("Ano/Mês"), ds::FieldKind::Text, 7);
    cdsFolhas.addField(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), ds::FieldKind::Text, 30);
    cdsFolhas.createDataset();
    // Gives cdsErros its structure once. The same list is then passed to each run and read by
    // previsualizarErros().
    integration::criarListaErros(cdsErros);

    auto* raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    raiz->addWidget(PageControl1);

    auto* folhas = new QWidget;
    auto* lf = new QVBoxLayout(folhas);
    m_dsFolhas = new ui::DataSource(this);
    m_dsFolhas->setDataset(&cdsFolhas);
    GridFolhas = new ui::DBGrid(m_dsFolhas, folhas);
    GridFolhas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridFolhas->setColumns({QStringLiteral("ANO_MES"), QStringLiteral("SITUACAO")},
                           {QStringLiteral("Ano/Mês"), QStringLiteral("Situação")});
    lf->addWidget(GridFolhas);
    LProgresso = new QLabel(QStringLiteral("Status:"), folhas);
    GProg = new QProgressBar(folhas);
    GProg->setValue(0);
    lf->addWidget(LProgresso);
    lf->addWidget(GProg);
    auto* linha = new QHBoxLayout;
    auto* lMes = new QLabel(QStringLiteral("&Mês"), folhas);
    CBMes_ref = new QComboBox(folhas);
    // The blank item at index 0 means that no month is chosen, which is why the handlers test for
    // an index above 0 and not for 0 or more.
    CBMes_ref->addItem(QString());
    CBMes_ref->addItems(itensMeses());
    lMes->setBuddy(CBMes_ref);
    auto* lAno = new QLabel(QStringLiteral("A&no"), folhas);
    EAno = new QLineEdit(folhas);
    EAno->setMaxLength(4);
    EAno->setFixedWidth(60);
    lAno->setBuddy(EAno);
    BTNOK = new QPushButton(QStringLiteral("&Importar/Exportar Arquivos"), folhas);
    linha->addWidget(lMes);
    linha->addWidget(CBMes_ref);
    linha->addWidget(lAno);
    linha->addWidget(EAno);
    linha->addStretch();
    linha->addWidget(BTNOK);
    lf->addLayout(linha);
    PageControl1->addTab(folhas, QStringLiteral("Folhas"));

    Grid100 = gradeDoModulo(m_ctx.dmIntegra, "IBQINTEGRAFOL100",
                            {"EXERCICIO", "CDORGAO", "CDUNIDADE", "DTINIAGEN", "CDCFPAGEN", "NMPESSAGEN", "FRMINGRESS",
                             "TIPOVINCUL", "NUEXPENOME"},
                            {"Exercício", "Órgão", "Unid. Orç.", "Dta. Posse", "CPF", "Nome", "F. Ingresso",
                             "Tp. Relação", "Nr. Exped. Nom."},
                            this);
    PageControl1->addTab(Grid100, QStringLiteral("Agentes Públicos - Contabilidade"));
    Grid200 = gradeDoModulo(m_ctx.dmIntegra, "IBQINTEGRAFOL200",
                            {"EXERCICIO", "CDORGAO", "CDSECRETA", "NOME", "DTCOMPINIC"},
                            {"Exercício", "Cód. Órg. Cont.", "Cód. Órg. Folha", "Nome", "Competência"}, this);
    PageControl1->addTab(Grid200, QStringLiteral("Órgãos - Contabilidade"));
    Grid220 = gradeDoModulo(m_ctx.dmIntegra, "IBQINTEGRAFOL220",
                            {"EXERCICIO", "CDORGAO", "CDUNIDADE", "CDSECRETA", "NOME_ORGAO", "CDSETOR", "NOME_SETOR",
                             "DTCOMPINIC", "ENVIATRIB"},
                            {"Exercício", "Cód. Órg. Cont.", "Cód. UO Cont.", "Cód. Órg. Folha", "Órgão", "Cód. Setor",
                             "Setor", "Comp. Envio", "Inf. TCM"},
                            this);
    PageControl1->addTab(Grid220, QStringLiteral("Setores - Contabilidade"));
    Grid240 = gradeDoModulo(m_ctx.dmIntegra, "IBQINTEGRAFOL240",
                            {"EXERCICIO", "CDITEMREMU", "CDSECRETA", "CDSETOR", "CDVINCULO", "CLASSITEM", "DTCOMPINIC",
                             "TPACUMULA"},
                            {"Exercício", "Cód. Evento", "Cód. Órg. Folha", "Cód. Setor", "Cód. Vínculo",
                             "Classificação", "Competência", "Tipo de acumulação"},
                            this);
    PageControl1->addTab(Grid240, QStringLiteral("Enquadramento Itens Remuneratórios"));

    connect(BTNOK, &QPushButton::clicked, this, &TFrmIntegracao::Button2Click);
    try {
        AtualizaFolhas();
        reabrirAbas();
    } catch (...) {
        erro(std::current_exception());
    }
}

// Makes a new context for each run. The progress callback captures this dialog, so the context
// must not be used after the dialog is gone.
integration::ContextoIntegracao TFrmIntegracao::contexto()
{
    integration::ContextoIntegracao c{FuncaoGeral::DbCtx{*m_ctx.tx, m_ctx.env}, m_ctx.env.mensagens, {}, {}};
    c.progresso = [this](const QString& texto, int n, int total) {
        // A source over every pay row is not counted beforehand: the gauge runs without an end.
        GProg->setMaximum(std::max(total, 0));
        // Without a known total the value stays at 0 and only the label counts on. With a total, a
        // count beyond it is held at the maximum.
        GProg->setValue(total > 0 ? std::min(n, total) : 0);
        // texto is followed directly by the number, so it has to bring its own space: "Linha "
        // with n = 3 and total = 10 reads "Status: Linha 3 de 10", and without a total "Status:
        // Linha 3".
        LProgresso->setText(total > 0 ? QStringLiteral("Status: %1%2 de %3").arg(texto).arg(n).arg(total)
                                      : QStringLiteral("Status: %1%2").arg(texto).arg(n));
        QCoreApplication::processEvents();
    };
    return c;
}

// The handler in the context comes first and gets the exception unopened. Otherwise it is thrown
// again here just to reach its text; a type not derived from std::exception passes through to the
// caller.
void TFrmIntegracao::erro(std::exception_ptr e)
{
    if (m_ctx.tratarErro) {
        m_ctx.tratarErro(e);
        return;
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        if (m_ctx.env.mensagens)
            m_ctx.env.mensagens->show(data::kAttentionTitle, QString::fromUtf8(ex.what()),
                                      data::MessageSink::Icon::Warning);
    }
}

// Brings cdsFolhas up to date without clearing it: known periods are edited and new ones appended,
// so repeated calls make no duplicates. A period that has vanished from FOLHA keeps its old row.
void TFrmIntegracao::AtualizaFolhas()
{
    const FuncaoGeral::DbCtx c{*m_ctx.tx, m_ctx.env};
    // Fetches each period in two forms: for year 2024 and month 03, "2024/03" is the key shown in
    // the grid and "202403" is what SituacaoCompetencia() expects.
    db::Query q(*m_ctx.tx, QStringLiteral("select ANO_REF || '/' || MES_REF, ANO_REF || MES_REF from FOLHA "
                                          "group by ANO_REF, MES_REF"));
    q.execute();
    // All periods are collected first, so the query has been read to its end before
    // SituacaoCompetencia() works on the same transaction.
    std::vector<std::pair<QString, QString>> comps;
    while (q.next())
        comps.emplace_back(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
    for (const auto& [anoMes, comp] : comps) {
        if (cdsFolhas.locate(QStringLiteral("ANO_MES"), anoMes))
            cdsFolhas.edit();
        else
            cdsFolhas.append();
        cdsFolhas.fieldByName(QStringLiteral("ANO_MES")).setAsString(anoMes);
        cdsFolhas.fieldByName(QStringLiteral("SITUACAO")).setAsString(FuncaoGeral::SituacaoCompetencia(c, comp));
        cdsFolhas.post();
    }
}

// Closes and reopens the four module datasets so that the tabs show the rows as they are after a
// run. Without a module there is nothing to refresh.
void TFrmIntegracao::reabrirAbas()
{
    if (!m_ctx.dmIntegra)
        return;
    for (const char* nome : {"IBQINTEGRAFOL100", "IBQINTEGRAFOL200", "IBQINTEGRAFOL220", "IBQINTEGRAFOL240"}) {
        ds::Dataset& d = m_ctx.dmIntegra->dataset(QString::fromLatin1(nome));
        d.close();
        // The last three characters of the component name choose the table: "IBQINTEGRAFOL220"
        // gives "220" and so INTEGRAFOL220. Component and table numbers must therefore stay the
        // same.
        d.setSql(QStringLiteral("select * from INTEGRAFOL") + QString::fromLatin1(nome).right(3));
        d.open();
    }
}

// Opens no report when the run left no errors. A preview function in the context takes the place
// of the built-in dialog.
void TFrmIntegracao::previsualizarErros()
{
    if (cdsErros.recordCount() == 0)
        return;
    const report::Report r = integration::reports::relatorioErrosIntegracao();
    const report::DataSource dados = integration::reports::dadosErros(cdsErros);
    if (m_ctx.previsualizar)
        m_ctx.previsualizar(r, dados);
    else
        report::PreviewDialog::preview(r, dados, this);
}

void TFrmIntegracao::Button2Click()
{
    // A run lets window messages through: a second click must not start another.
    if (m_executando)
        return;
    m_executando = true;
    // The disabled button shows that a run is active, while m_executando also stops calls that do
    // not come through the button.
    BTNOK->setEnabled(false);
    try {
        const QString mes = CBMes_ref->currentIndex() > 0 ? CBMes_ref->currentText().left(2) : QString();
        const integration::ResultadoIntegracao r =
            integration::executarIntegracao(contexto(), m_ctx.env.root, EAno->text().trimmed(), mes, cdsErros);
        // If nothing was executed, neither the errors nor the tabs are touched. Otherwise the
        // error preview comes before the refresh, so the new data appears once the preview call
        // has returned.
        if (r.executada) {
            previsualizarErros();
            AtualizaFolhas();
            reabrirAbas();
        }
    } catch (...) {
        erro(std::current_exception());
    }
    BTNOK->setEnabled(true);
    m_executando = false;
}

// Loads a chosen file into cds. escolherArquivo, when set, replaces the file dialog; an empty
// answer from either one leaves the current data alone.
void TFrmIntegracao::Button1Click()
{
    const QString arquivo = escolherArquivo ? escolherArquivo() : QFileDialog::getOpenFileName(this);
    if (arquivo.isEmpty())
        return;
    try {
        cds.close();
        // Fields declared for an earlier file are removed while the dataset is closed, so that the
        // new file does not meet the old structure.
        cds.removeDeclaredFields();
        cds.loadFromFile(arquivo);
    } catch (...) {
        erro(std::current_exception());
    }
}

// Repeats the import for the chosen period and shows its errors. The period list and the tabs are
// not read again here, unlike after a full run.
void TFrmIntegracao::Button3Click()
{
    try {
        const QString mes = CBMes_ref->currentIndex() > 0 ? CBMes_ref->currentText().left(2) : QString();
        integration::reimportarIntegracao(contexto(), m_ctx.env.root, EAno->text(), mes, cdsErros);
        previsualizarErros();
    } catch (...) {
        erro(std::current_exception());
    }
}

} // namespace integration::forms
