#include "reports/employees/reports/TFrmFiltroRptOcorrencias.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/RelFuncionarios.h"
#include "ui/CampoData.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace reports_employees {

namespace ocorrencias_impl {

bool soDigitos(const QString& t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return !t.isEmpty();
}

} // namespace ocorrencias_impl

data::ConsultaSelecao consultaOcorrencias(const EscolhaOcorrencias& e)
{
    data::CondicaoFiltro c = data::filtroBase(e.base, data::FiltroSobre::Vinculo, false);
    if (e.inicio.isValid() && e.fim.isValid()) {
        c.sql += QStringLiteral(" AND (VFO.DATA BETWEEN :OC_INI AND :OC_FIM)");
        c.params.emplace_back(QStringLiteral("OC_INI"), db::Value(e.inicio));
        c.params.emplace_back(QStringLiteral("OC_FIM"), db::Value(e.fim));
    }
    const QString id = e.ocorrencia.trimmed();
    if (!id.isEmpty()) {
        if (!ocorrencias_impl::soDigitos(id) || id.size() > 9)
            throw data::FiltroBaseErro(data::mensagemCodigoInvalido(QStringLiteral("ocorrência"), id));
        c.sql += QStringLiteral(" AND VFO.ID = :OC_ID");
        c.params.emplace_back(QStringLiteral("OC_ID"), db::Value(id.toLongLong()));
    }
    return {QStringLiteral("SELECT VFO.ID, VFO.DATA, VFO.TITULO, VFO.DESCRICAO, VF.MATRICULA, F.NOME "
                           "FROM VINC_FUNC_OCORRENCIAS VFO, VINCULOS_FUNCIONARIO VF, FUNCIONARIO F "
                           "WHERE VFO.MATRICULA = VF.MATRICULA AND VF.CD_FUNCIONA = F.MATRICULA") +
                c.sql +
                (e.ordem.startsWith(u'2') ? QStringLiteral(" ORDER BY VF.MATRICULA, VFO.DATA, VFO.ID")
                                          : QStringLiteral(" ORDER BY F.NOME, VF.MATRICULA, VFO.DATA, VFO.ID")),
            c.params};
}

report::Report definicaoOcorrencias(const report::EntityInfo& entidade)
{
    using report::Element;
    using report::Font;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Portrait).margins(10, 8, 10, 8);
    report::FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO DE OCORRÊNCIAS");
    fo.showCnpjInFooter = false;
    report::EntityInfo semEndereco = entidade;
    semEndereco.address.clear();
    addPageFrame(r, semEndereco, fo);
    const double w = r.width();
    const Font titulo = Font::arial(7, true);
    const Font corpo = Font::arial(8);
    report::Group g;
    g.name = QStringLiteral("ocorrencia");
    g.fields = {QStringLiteral("ID"), QStringLiteral("MATRICULA")};
    r.groups.append(g);
    report::Band b(QStringLiteral("ocorrencia"), report::BandKind::Detail, 27);
    b.add(Element::box(QRectF(0, 0.5, w, 4), 0.2, QColor(225, 225, 225)));
    b.add(Element::label(QStringLiteral("Nome"), QRectF(1, 0.8, 100, 3.5)).withFont(titulo));
    b.add(Element::label(QStringLiteral("Matrícula"), QRectF(w - 70, 0.8, 30, 3.5)).withFont(titulo));
    b.add(Element::label(QStringLiteral("Data Ocorrência"), QRectF(w - 36, 0.8, 35, 3.5)).withFont(titulo));
    b.add(Element::column(QStringLiteral("NOME"), QRectF(1, 5, w - 74, 4)).withFont(corpo));
    b.add(Element::column(QStringLiteral("MATRICULA"), QRectF(w - 70, 5, 30, 4)).withFont(corpo));
    b.add(Element::column(QStringLiteral("DATA"), QRectF(w - 36, 5, 35, 4)).withFont(corpo));
    b.add(Element::label(QStringLiteral("Título"), QRectF(1, 10, 40, 3.5)).withFont(titulo));
    b.add(Element::column(QStringLiteral("TITULO"), QRectF(1, 14, w - 2, 4)).withFont(corpo));
    b.add(Element::label(QStringLiteral("Descrição"), QRectF(1, 19, 40, 3.5)).withFont(titulo));
    b.add(Element::memo(QString(), QRectF(1, 23, w - 2, 4), QStringLiteral("DESCRICAO")).withFont(corpo));
    r.addBand(b);
    return r;
}

report::Document documentoOcorrencias(const FuncaoGeral::DbCtx& c, const EscolhaOcorrencias& e,
                                      report::PageStorage storage)
{
    const report::DataSource linhas = data::cursorRelatorio(abrirConsulta(c.tx, consultaOcorrencias(e)));
    return report::layout(definicaoOcorrencias(data::entidadeRelatorio(c, true)), linhas, nullptr, storage);
}

QString nomeDaOcorrencia(const FuncaoGeral::DbCtx& c, const QString& id)
{
    const QString t = id.trimmed();
    if (!ocorrencias_impl::soDigitos(t) || t.size() > 9)
        return {};
    const db::Value v = db::scalar(c.tx,
                                   QStringLiteral("SELECT F.NOME FROM VINC_FUNC_OCORRENCIAS VFO, VINCULOS_FUNCIONARIO VF, "
                                                  "FUNCIONARIO F WHERE VFO.MATRICULA = VF.MATRICULA AND "
                                                  "VF.CD_FUNCIONA = F.MATRICULA AND VFO.ID = :ID"),
                                   {{QStringLiteral("ID"), db::Value(t.toLongLong())}});
    return v.isNull() ? QString() : v.toString().trimmed();
}

TFrmFiltroRptOcorrencias::TFrmFiltroRptOcorrencias(ui::FiltroBaseContext context, ui::IPermissionGate* gate,
                                                   QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), m_gate(gate)
{
    setObjectName(QStringLiteral("FrmFiltroRptOcorrencias"));
    setWindowTitle(QStringLiteral("Relatório de Ocorrências dos Funcionários"));
    QWidget* area = areaPropria();
    auto* l = new QHBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("Ocorrência"), area);
    EOcorr = new QLineEdit(area);
    EOcorr->setObjectName(QStringLiteral("EOcorr"));
    EOcorr->setMaximumWidth(80);
    EOcorr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), EOcorr));
    EOcorr->setToolTip(QStringLiteral("F2 abre a pesquisa das ocorrências."));
    EOcorr->installEventFilter(this);
    rotulo->setBuddy(EOcorr);
    LOcorr = new QLabel(area);
    LOcorr->setObjectName(QStringLiteral("LOcorr"));
    LOcorr->setMinimumWidth(200);
    l->addWidget(rotulo);
    l->addWidget(EOcorr);
    l->addWidget(LOcorr);
    auto* datas = new QGroupBox(QStringLiteral("Data Ocorrência"), area);
    auto* ld = new QHBoxLayout(datas);
    deInicioOco = new ui::CampoData(datas);
    deInicioOco->setObjectName(QStringLiteral("deInicioOco"));
    deFimOco = new ui::CampoData(datas);
    deFimOco->setObjectName(QStringLiteral("deFimOco"));
    ld->addWidget(new QLabel(QStringLiteral("Início"), datas));
    ld->addWidget(deInicioOco);
    ld->addWidget(new QLabel(QStringLiteral("Fim"), datas));
    ld->addWidget(deFimOco);
    l->addWidget(datas);
    l->addStretch();
    connect(EOcorr, &QLineEdit::textChanged, this, [this] { EOcorrChange(); });
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

bool TFrmFiltroRptOcorrencias::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EOcorr && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        abrirBusca(EOcorr, QStringLiteral("cdsFindVincFuncOcorr"), QStringLiteral("ID"));
        return true;
    }
    return ui::TFrmFiltroBase::eventFilter(watched, event);
}

void TFrmFiltroRptOcorrencias::EOcorrChange()
{
    LOcorr->setText(EOcorr->text().isEmpty() ? QString() : nomeDaOcorrencia(db(), EOcorr->text()));
}

EscolhaOcorrencias TFrmFiltroRptOcorrencias::escolha() const
{
    EscolhaOcorrencias e;
    e.base = escolhas();
    e.inicio = deInicioOco->data();
    e.fim = deFimOco->data();
    e.ocorrencia = EOcorr->text().trimmed();
    e.ordem = CBBORDEM->currentText();
    return e;
}

void TFrmFiltroRptOcorrencias::BTNOKClick()
{
    // Occurrences are part of the employee register: reading them needs its reading right.
    if (m_gate != nullptr && !m_gate->checarpermissoes(kCodigoCadastroFuncionarios, QStringLiteral("LER")))
        throw data::Abort();
    ui::TFrmFiltroBase::BTNOKClick();
    if (!deInicioOco->vazio() && deFimOco->vazio())
        recusar(QStringLiteral("Preencha a data de fim da ocorrência"));
    if (deInicioOco->vazio() && !deFimOco->vazio())
        recusar(QStringLiteral("Preencha a data de início da ocorrência"));
    if ((!deInicioOco->vazio() && !deInicioOco->valida()) || (!deFimOco->vazio() && !deFimOco->valida()))
        recusar(QStringLiteral("Data da ocorrência inválida."));
    const EscolhaOcorrencias e = escolha();
    data::ConsultaSelecao s;
    try {
        s = consultaOcorrencias(e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    FuncaoGeral::DbCtx c = db();
    {
        db::Query q = abrirConsulta(c.tx, s);
        if (!q.next()) {
            mensagem(QStringLiteral("Essa consulta não retornou registros."));
            return;
        }
    }
    mostrarDocumento(documentoOcorrencias(c, e, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
