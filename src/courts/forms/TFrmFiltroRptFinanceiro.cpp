#include "courts/forms/TFrmFiltroRptFinanceiro.h"

#include "courts/RelatorioFinanceiroTCU.h"
#include "courts/forms/AndamentoGauge.h"
#include "courts/reports/RelatorioErrosTexto.h"
#include "courts/reports/TRptFinanceiroTCU.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/Canvas.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>

namespace courts::forms {

namespace {
const QString kAlerta = QStringLiteral("Alerta");
}

TFrmFiltroRptFinanceiro::TFrmFiltroRptFinanceiro(ui::FiltroBaseContext context, QString uf, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), m_uf(std::move(uf))
{
    setObjectName(QStringLiteral("FrmFiltroRptFinanceiro"));
    setWindowTitle(QStringLiteral("Relatório Financeiro"));
    // The payroll type is the one preselected with the open competence.
    CBBTIPOFOLHA->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->buddy() == CBBTIPOFOLHA)
            l->hide();

    auto* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);

    auto* lt = new QLabel(QStringLiteral("Teto Remuneratório"), area);
    ETeto = new QLineEdit(area);
    ETeto->setObjectName(QStringLiteral("ETeto"));
    ETeto->setReadOnly(true);
    ETeto->setMaximumWidth(140);
    grade->addWidget(lt, 0, 0);
    grade->addWidget(ETeto, 0, 1);

    auto* la = new QLabel(QStringLiteral("Salvar em:"), area);
    deArquivo = new QLineEdit(area);
    deArquivo->setObjectName(QStringLiteral("deArquivo"));
    la->setBuddy(deArquivo);
    auto* escolher = new QToolButton(area);
    escolher->setText(QStringLiteral("..."));
    connect(escolher, &QToolButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Salvar em:"), deArquivo->text());
        if (!d.isEmpty())
            deArquivo->setText(d);
    });
    grade->addWidget(la, 1, 0);
    grade->addWidget(deArquivo, 1, 1, 1, 2);
    grade->addWidget(escolher, 1, 3);

    auto* formato = new QGroupBox(area);
    auto* lf = new QHBoxLayout(formato);
    RBTxt = new QRadioButton(QStringLiteral("Arquivo de &Texto"), formato);
    RBTxt->setObjectName(QStringLiteral("RBTxt"));
    RBTxtCompact = new QRadioButton(QStringLiteral("Arquivo de Texto &Compactado"), formato);
    RBTxtCompact->setObjectName(QStringLiteral("RBTxtCompact"));
    RBExcel = new QRadioButton(QStringLiteral("Excel"), formato);
    RBExcel->setObjectName(QStringLiteral("RBExcel"));
    RBExcel->setVisible(false);
    lf->addWidget(RBTxt);
    lf->addWidget(RBTxtCompact);
    lf->addWidget(RBExcel);
    RBTxt->setChecked(true);
    grade->addWidget(formato, 2, 0, 1, 4);

    LProg = new QLabel(QStringLiteral("Progresso"), area);
    GProg = new QProgressBar(area);
    GProg->setObjectName(QStringLiteral("GProg"));
    GProg->setValue(0);
    grade->addWidget(LProg, 3, 0);
    grade->addWidget(GProg, 3, 1, 1, 3);

    mostrarTexto = [this](const textprint::TextDocument& doc) {
        std::unique_ptr<report::PreviewDialog> preview(textprint::previewDialog(doc, this));
        preview->exec();
    };
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    abrirArquivo = [](const QString& caminho) { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };

    // The ceiling follows the competence on the form.
    connect(CBMes_ref, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { BaseTetoRemuneratorio(); }); });
    connect(EAno, &QLineEdit::editingFinished, this, [this] { guarded([this] { BaseTetoRemuneratorio(); }); });
    guarded([this] { BaseTetoRemuneratorio(); });
}

TFrmFiltroRptFinanceiro::~TFrmFiltroRptFinanceiro() = default;

void TFrmFiltroRptFinanceiro::BaseTetoRemuneratorio()
{
    FuncaoGeral::DbCtx c = db();
    c.env.mensagens = &sink();
    m_teto = tcu::tetoRemuneratorio(c, EAno->text().trimmed(), CBMes_ref->currentText().left(2));
    ETeto->setText(report::formatNumber(m_teto, QStringLiteral("R$ #,##0.00")));
}

void TFrmFiltroRptFinanceiro::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    FuncaoGeral::DbCtx c = db();
    c.env.mensagens = &sink();
    const QString pasta = deArquivo->text().trimmed();
    const QString recusa = tcu::checarTCU(c, pasta, CBMes_ref->currentText().left(2).trimmed());
    if (!recusa.isEmpty()) {
        sink().show(kAlerta, recusa, data::MessageSink::Icon::Warning);
        throw data::Abort();
    }
    tcu::OpcoesTCU o;
    o.escolhas = escolhas();
    // No bond type (or a code that is no number) would make the statement invalid.
    const QString invalida = data::validarEscolhas(o.escolhas);
    if (!invalida.isEmpty()) {
        sink().show(kAlerta, invalida, data::MessageSink::Icon::Warning);
        throw data::Abort();
    }
    BaseTetoRemuneratorio();
    o.teto = m_teto;
    o.pasta = pasta;
    o.uf = m_uf;
    o.formato = RBTxtCompact->isChecked() ? tcu::FormatoTCU::Compactado : tcu::FormatoTCU::Texto;
    m_ultimoArquivo.clear();
    if (RBExcel->isChecked()) {
        executarPlanilha(c, pasta);
        return;
    }

    const QString competencia = o.escolhas.ano + o.escolhas.mes;
    AndamentoGauge andamento(GProg, LProg);
    const tcu::ResultadoTCU r = tcu::gerarRelatorioFinanceiro(c, o, andamento, [&](const QStringList& achados) {
        sink().show(kAlerta,
                    QStringLiteral("Foram encontrados erros, analise o relatório a seguir, corrija os erros e tente "
                                   "novamente."),
                    data::MessageSink::Icon::Warning);
        const QString cliente = data::entidadeRelatorio(c, false).name;
        mostrarTexto(reports::relatorioErrosTexto(cliente, reports::tituloErrosTCU(competencia, true),
                                                  reports::tituloErrosTCU(competencia, false), achados));
    });
    GProg->setValue(0);
    if (r.resultado != data::ResultadoExportacao::Gerada || r.semRegistros || !r.resumo)
        return;
    m_ultimoArquivo = r.arquivo;
    sink().show(data::kAttentionTitle, QStringLiteral("Arquivo gerado com sucesso, verifique os valores do relatório a seguir."),
                data::MessageSink::Icon::Information);
    mostrarDocumento(tcu::reports::TRptFinanceiroTCU::documento(c, competencia, r.resumo->cursor()));
}

void TFrmFiltroRptFinanceiro::executarPlanilha(const FuncaoGeral::DbCtx& c, const QString& pasta)
{
    tcu::OpcoesTCU o;
    o.escolhas = escolhas();
    o.teto = m_teto;
    o.uf = m_uf;
    const QString caminho = pasta + QStringLiteral("/PE") + o.escolhas.ano + o.escolhas.mes + QStringLiteral(".xlsx");
    QString erro;
    bool ok = false;
    try {
        ok = tcu::gravarPlanilhaTCU(c, o, caminho, &erro);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        sink().show(data::kAppTitle, QStringLiteral("\\Ocorreu erro ao executar a transferência\\"),
                    data::MessageSink::Icon::Error);
        return;
    }
    m_ultimoArquivo = caminho;
    abrirArquivo(caminho);
}

} // namespace courts::forms
