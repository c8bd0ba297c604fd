#include "pension/forms/TFrmFiltroRptDemonstrativo14.h"

#include "pension/DemonstrativosSegurados.h"
#include "pension/reports/TRptDemonstrativosSegurados.h"

#include "data/AppErrors.h"
#include "data/PatronalRegimeProprio.h"
#include "data/reports/EntidadeRelatorio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace pension::forms {

namespace {
namespace frm14_impl {
const QString kSemRegistros = QStringLiteral("Essa consulta não retornou nenhum registro.");
} // namespace frm14_impl
} // namespace

TFrmFiltroRptDemonstrativo14::TFrmFiltroRptDemonstrativo14(ui::FiltroBaseContext context, QString operador,
                                                           QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), m_operador(std::move(operador))
{
    setObjectName(QStringLiteral("FrmFiltroRptDemonstrativo14"));
    setWindowTitle(QStringLiteral("Demonstrativos"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    escolherArquivo = [this](const QString& proposto) {
        return QFileDialog::getSaveFileName(this, QString(), proposto);
    };
    auto* area = areaPropria();
    auto* grade = new QGridLayout(area);
    grade->setContentsMargins(0, 0, 0, 0);
    cbbtipo = new QComboBox(area);
    cbbtipo->setObjectName(QStringLiteral("cbbtipo"));
    cbbtipo->addItems({QStringLiteral("Demonstrativo N14"), QStringLiteral("Demonstrativo N15"),
                       QStringLiteral("Demonstrativo N25"), QString()});
    cbbtipo->setCurrentIndex(0);
    auto* lt = new QLabel(QStringLiteral("Tipo de &Demonstrativo"), area);
    lt->setBuddy(cbbtipo);
    CBGeraCSV = new QCheckBox(QStringLiteral("&Gerar ODS"), area);
    CBGeraCSV->setObjectName(QStringLiteral("CBGeraCSV"));
    ECaminhoCSV = new QLineEdit(area);
    ECaminhoCSV->setObjectName(QStringLiteral("ECaminhoCSV"));
    ECaminhoCSV->setMinimumWidth(260);
    btnProcurar = new QPushButton(QStringLiteral("P&rocurar"), area);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    btnProcurar->setAutoDefault(false);
    GProgresso = new QProgressBar(area);
    GProgresso->setObjectName(QStringLiteral("GProgresso"));
    GProgresso->setValue(0);
    grade->addWidget(lt, 0, 0);
    grade->addWidget(cbbtipo, 0, 1);
    grade->addWidget(CBGeraCSV, 0, 2);
    grade->addWidget(new QLabel(QStringLiteral("Gerar ODS"), area), 1, 0);
    grade->addWidget(ECaminhoCSV, 1, 1, 1, 2);
    grade->addWidget(btnProcurar, 1, 3);
    grade->addWidget(new QLabel(QStringLiteral("Progresso"), area), 2, 0);
    grade->addWidget(GProgresso, 2, 1, 1, 3);
    connect(cbbtipo, &QComboBox::currentIndexChanged, this, [this] { ECaminhoCSV->clear(); });
    connect(btnProcurar, &QPushButton::clicked, this, [this] { btnProcurarClick(); });
}

TFrmFiltroRptDemonstrativo14::~TFrmFiltroRptDemonstrativo14() = default;

void TFrmFiltroRptDemonstrativo14::btnProcurarClick()
{
    // The file holds semicolon-separated text: ".CSV" is proposed.
    const QString escolhido = escolherArquivo(cbbtipo->currentText() + QStringLiteral(".CSV"));
    if (!escolhido.isEmpty())
        ECaminhoCSV->setText(escolhido);
}

void TFrmFiltroRptDemonstrativo14::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    try {
        switch (cbbtipo->currentIndex()) {
        case 0: demonstrativo14(); break;
        case 1: demonstrativo15(); break;
        case 2: demonstrativo25(); break;
        default: break;
        }
    } catch (const data::FiltroBaseErro& e) {
        aviso(e.message());
        throw data::Abort();
    }
}

void TFrmFiltroRptDemonstrativo14::exigirCaminho()
{
    if (!ECaminhoCSV->text().trimmed().isEmpty())
        return;
    aviso(QStringLiteral("Informe o caminho do arquivo"));
    ECaminhoCSV->setFocus();
    throw data::Abort();
}

void TFrmFiltroRptDemonstrativo14::apagarExistente()
{
    const QString caminho = ECaminhoCSV->text().trimmed();
    if (QFile::exists(caminho) && !QFile::remove(caminho)) {
        aviso(QStringLiteral("Não foi possível substituir o arquivo %1.").arg(caminho));
        throw data::Abort();
    }
}

void TFrmFiltroRptDemonstrativo14::semRegistros()
{
    aviso(frm14_impl::kSemRegistros, data::MessageSink::Icon::Information);
    throw data::Abort();
}

void TFrmFiltroRptDemonstrativo14::gravar(UMalaDireta::LinhasCSV linhas)
{
    GProgresso->setValue(0);
    try {
        UMalaDireta::GeraCSV(ECaminhoCSV->text().trimmed(), opcoesArquivo(), linhas, sink(),
                             [this](int posicao, int maximo) {
                                 GProgresso->setMaximum(std::max(maximo, 1));
                                 GProgresso->setValue(posicao);
                             });
    } catch (const UMalaDireta::ErroCSV& e) {
        // The file is gone: say so rather than end in silence.
        aviso(e.mensagem());
        throw data::Abort();
    }
}

void TFrmFiltroRptDemonstrativo14::demonstrativo14()
{
    const data::FiltroBaseEscolhas e = escolhas();
    const bool arquivo = CBGeraCSV->isChecked();
    if (arquivo) {
        exigirCaminho();
        apagarExistente();
    }
    const report::DataSource linhas = linhasN14(db().tx, e);
    if (linhas.rowCount() == 0)
        semRegistros();
    if (arquivo) {
        gravar(arquivoN14(linhas));
        return;
    }
    const data::EntidadeEmUso ent = data::entidadeEmUso(db());
    mostrarRelatorio(reports::TRptDemonstrativo14::definicao(
                         reports::cabecalhoDosDados(linhas, QStringLiteral("14"), ent.logo, m_operador)),
                     linhas);
}

void TFrmFiltroRptDemonstrativo14::demonstrativo15()
{
    const report::DataSource linhas = linhasN15(db().tx, escolhas());
    if (linhas.rowCount() == 0)
        semRegistros();
    if (CBGeraCSV->isChecked()) {
        exigirCaminho();
        apagarExistente();
        gravar(arquivoN15(linhas));
        return;
    }
    const data::EntidadeEmUso ent = data::entidadeEmUso(db());
    mostrarRelatorio(reports::TrptDemonstrativoN15::definicao(
                         reports::cabecalhoDosDados(linhas, QStringLiteral("15"), ent.logo, m_operador)),
                     linhas);
}

void TFrmFiltroRptDemonstrativo14::demonstrativo25()
{
    const report::DataSource linhas = linhasN25(db().tx, escolhas());
    if (linhas.rowCount() == 0)
        semRegistros();
    if (CBGeraCSV->isChecked()) {
        exigirCaminho();
        apagarExistente();
        gravar(arquivoN25(linhas));
        return;
    }
    const data::EntidadeEmUso ent = data::entidadeEmUso(db());
    // The own scheme's bonds whose bond type keeps them out of the employer share, said at the end.
    const QString fora = data::avisoForaDaPatronal(
        data::tiposForaDaPatronal(db().tx, data::filtroBase(escolhas(), data::FiltroSobre::Folha, true)));
    mostrarRelatorio(reports::TrptDemonstrativo25::definicao(
                         reports::cabecalhoDosDados(linhas, QStringLiteral("25"), ent.logo, m_operador), fora),
                     linhas);
}

} // namespace pension::forms
