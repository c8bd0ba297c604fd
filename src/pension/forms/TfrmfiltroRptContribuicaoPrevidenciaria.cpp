#include "pension/forms/TfrmfiltroRptContribuicaoPrevidenciaria.h"
#include "pension/Consultas.h"

#include "pension/ContribuicaoPrevidenciaria.h"
#include "pension/reports/TrptContribuicaoPrevidenciaria.h"

#include "data/PatronalRegimeProprio.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "data/reports/UMalaDireta.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace pension::forms {

TfrmfiltroRptContribuicaoPrevidenciaria::TfrmfiltroRptContribuicaoPrevidenciaria(ui::FiltroBaseContext context,
                                                                                 QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("frmfiltroRptContribuicaoPrevidenciaria"));
    setWindowTitle(QStringLiteral("Relação das Contribuições Previdenciárias"));
    mostrarRelatorio = [this](const report::Report& r, const report::DataSource& rows) {
        report::PreviewDialog::preview(r, rows, this);
    };
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    CBGeraCSV = new QCheckBox(QStringLiteral("Gerar CSV"), area);
    CBGeraCSV->setObjectName(QStringLiteral("CBGeraCSV"));
    CBTotalizador = new QCheckBox(QStringLiteral("Por Órgão"), area);
    CBTotalizador->setObjectName(QStringLiteral("CBTotalizador"));
    auto* lCaminho = new QLabel(QStringLiteral("Gerar CSV"), area);
    ECaminhoCSV = new QLineEdit(area);
    ECaminhoCSV->setObjectName(QStringLiteral("ECaminhoCSV"));
    lCaminho->setBuddy(ECaminhoCSV);
    btnProcurar = new QPushButton(QStringLiteral("Procurar"), area);
    btnProcurar->setObjectName(QStringLiteral("btnProcurar"));
    auto* lProg = new QLabel(QStringLiteral("Progresso"), area);
    GProgresso = new QProgressBar(area);
    GProgresso->setObjectName(QStringLiteral("GProgresso"));
    g->addWidget(CBGeraCSV, 0, 0);
    g->addWidget(CBTotalizador, 0, 1);
    g->addWidget(lCaminho, 1, 0);
    g->addWidget(ECaminhoCSV, 1, 1);
    g->addWidget(btnProcurar, 1, 2);
    g->addWidget(lProg, 2, 0);
    g->addWidget(GProgresso, 2, 1, 1, 2);

    escolherArquivo = [this](const QString& proposto) {
        return QFileDialog::getSaveFileName(this, QString(), proposto);
    };
    connect(btnProcurar, &QPushButton::clicked, this, [this] {
        const QString nome = escolherArquivo ? escolherArquivo(QStringLiteral("Contribuições Previdenciárias.CSV"))
                                             : QString();
        if (!nome.isEmpty())
            ECaminhoCSV->setText(nome);
    });
}

void TfrmfiltroRptContribuicaoPrevidenciaria::BTNOKClick()
{
    if (vinculosMarcados().isEmpty())
        recusar(QStringLiteral("Selecione o(s) vínculo(s)."));
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas e = escolhas();
    const bool porOrgao = CBTotalizador->isChecked();
    try {
        if (CBGeraCSV->isChecked()) {
            const data::CondicaoFiltro c = contribuicao::consultaBase(e, porOrgao);
            db::Query q(db().tx, c.sql);
            vincular(q, c.params);
            q.execute();
            if (!q.next()) {
                aviso(QStringLiteral("Essa consulta não retornou nenhum registro."), data::MessageSink::Icon::Information);
                throw data::Abort();
            }
            if (ECaminhoCSV->text().trimmed().isEmpty())
                recusar(QStringLiteral("Preencha o Caminho para Geração do Arquivo"));
            // The first row was read to know there is one: the file reads from a fresh cursor.
            q.close();
            q.execute();
            UMalaDireta::LinhasCSV linhas = UMalaDireta::linhasDaConsulta(q);
            UMalaDireta::OpcoesCSV o;
            o.formatoData = QStringLiteral("DD.MM.YYYY");
            o.formatoMoeda = QStringLiteral("###,###,##0.00");
            o.vlrExtenso = true;
            o.caixaExtenso = true;
            o.titulo = true;
            o.mensagem = false;
            GProgresso->setValue(0);
            try {
                UMalaDireta::GeraCSV(ECaminhoCSV->text().trimmed(), o, linhas, sink(), [this](int pos, int max) {
                    GProgresso->setMaximum(std::max(max, 1));
                    GProgresso->setValue(std::min(pos, std::max(max, 1)));
                    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                });
            } catch (const UMalaDireta::ErroCSV& erro) {
                // The writer has removed the file; the failure is said, not hidden.
                aviso(erro.mensagem(), data::MessageSink::Icon::Error);
                throw data::Abort();
            }
            return;
        }
        report::DataSource linhas = porOrgao ? contribuicao::linhasPorOrgao(db().tx, e)
                                             : contribuicao::linhasPorVinculo(db().tx, e);
        if (linhas.isEmpty()) {
            aviso(QStringLiteral("Essa consulta não retornou nenhum registro."), data::MessageSink::Icon::Information);
            throw data::Abort();
        }
        const data::EntidadeEmUso ent = data::entidadeEmUso(db());
        reports::CabecalhoPadrao cab;
        cab.entidade = linhas.value(0, QStringLiteral("RAZAO_SOCIAL")).index() == 1
                           ? std::get<QString>(linhas.value(0, QStringLiteral("RAZAO_SOCIAL")))
                           : ent.razaoSocial;
        cab.logo = ent.logo;
        const QString comp = UMalaDireta::maiusculasAscii(FuncaoGeral::Comp_Extenso(e.ano + e.mes));
        // The own scheme's bonds whose bond type keeps them out of the employer share, said at the end.
        const QString fora = data::avisoForaDaPatronal(
            data::tiposForaDaPatronal(db().tx, data::filtroBase(e, data::FiltroSobre::Folha, true)));
        mostrarRelatorio(
            reports::TrptContribuicaoPrevidenciaria::definicao(cab, comp, CBBTIPOFOLHA->currentText(), porOrgao, fora),
            linhas);
    } catch (const data::FiltroBaseErro& erro) {
        recusar(erro.message());
    } catch (const contribuicao::ErroArquivoLinhas& erro) {
        // The lines' temporary file could not be written or read back.
        aviso(QString::fromStdString(erro.what()), data::MessageSink::Icon::Error);
    }
}

} // namespace pension::forms
