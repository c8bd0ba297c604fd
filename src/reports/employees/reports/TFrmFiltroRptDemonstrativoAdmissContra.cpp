#include "reports/employees/reports/TFrmFiltroRptDemonstrativoAdmissContra.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/RelFuncionarios.h"
#include "ui/CampoData.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace reports_employees {

data::ConsultaSelecao consultaAdmissoes(const EscolhaAdmissoes& e)
{
    // Bond types and codes over the pay rows; the competence is added below.
    data::CondicaoFiltro c = data::filtroBase(e.base, data::FiltroSobre::Folha, false);
    QString sql = QStringLiteral(
        "SELECT FUNC.NOME SERV, C.NOME CARGO, V.NOME VINC, VF.NUM_LEI ATO, REMU.REMUNERACAO REMU, VF.DAT_ADMISS ADMISSAO "
        "FROM FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF, CARGOS C, VINCULOS V, FOLHA F, REMUNERACAO REMU, "
        "LOTACAO L, SETOR S "
        "WHERE VF.CD_FUNCIONA = FUNC.MATRICULA AND F.MATRICULA = VF.MATRICULA AND REMU.MATRICULA = VF.MATRICULA "
        "AND C.CODIGO = VF.CARGO AND V.CODIGO = VF.VINCULO AND S.CODIGO = VF.SETOR AND L.CODIGO = VF.LOTACAO");
    if (e.inicio.isValid() && e.fim.isValid()) {
        sql += QStringLiteral(" AND VF.DAT_ADMISS BETWEEN :AD_INI AND :AD_FIM");
        c.params.emplace_back(QStringLiteral("AD_INI"), db::Value(e.inicio));
        c.params.emplace_back(QStringLiteral("AD_FIM"), db::Value(e.fim));
    }
    sql += c.sql;
    const QString mes = e.base.mes.left(2);
    if (!mes.isEmpty()) {
        sql += QStringLiteral(" AND F.MES_REF = :AD_MES");
        c.params.emplace_back(QStringLiteral("AD_MES"), db::Value(mes));
    }
    sql += QStringLiteral(" AND F.TIPOFOLHA = :AD_TIPO");
    c.params.emplace_back(QStringLiteral("AD_TIPO"), db::Value(e.base.tipoFolha.left(1)));
    const data::CondicaoFiltro banco = data::condicaoBancoVinculo(e.base, e.banco);
    sql += banco.sql;
    c.params.insert(c.params.end(), banco.params.begin(), banco.params.end());
    sql += QStringLiteral(" AND REMU.MES = F.MES_REF AND F.ANO_REF = :AD_ANO AND REMU.ANO = F.ANO_REF "
                          "AND REMU.TIPOFOLHA = F.TIPOFOLHA "
                          "GROUP BY VF.MATRICULA, FUNC.NOME, C.NOME, V.NOME, VF.NUM_LEI, REMU.REMUNERACAO, VF.DAT_ADMISS");
    c.params.emplace_back(QStringLiteral("AD_ANO"), db::Value(e.base.ano.trimmed()));
    return {sql, c.params};
}

QString linhaFechamentoAdmissoes(const QString& razaoSocial, const QDate& emissao)
{
    if (!emissao.isValid())
        return razaoSocial;
    return razaoSocial + QStringLiteral(", em %1 de %2 de %3")
                             .arg(emissao.day(), 2, 10, QLatin1Char('0'))
                             .arg(FuncaoGeral::mes_extenso(QString::number(emissao.month())))
                             .arg(emissao.year());
}

report::Report definicaoAdmissoes(const report::EntityInfo& entidade, const OpcoesAdmissoes& o)
{
    using report::Band;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape).margins(10, 8, 10, 8);
    report::FrameOptions fo;
    fo.title = QStringLiteral("ADMISSÕES E CONTRATAÇÕES DE SERVIDORES");
    fo.dateTime = false;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    const double w = r.width();
    const Font titulo = Font::arial(8, true);
    const Font corpo = Font::arial(8);

    Band t(QStringLiteral("title"), BandKind::Title, 14);
    t.add(Element::label(QStringLiteral("DEMONSTRATIVO DAS ADMISSÕES E CONTRATAÇÕES DE SERVIDORES"), QRectF(0, 1, w, 5),
                         report::Align::Center)
              .withFont(Font::arial(10, true)));
    t.add(Element::label(QStringLiteral("LRF Art. 18, § 1º "), QRectF(0, 7, w, 5), report::Align::Center).withFont(titulo));
    r.addBand(t);

    // The columns: the hidden ones give their width to their neighbours.
    const double wAdm = o.admiss ? 24 : 0;
    const double wAto = o.ato ? 30 : 0;
    const double wVinc = 40, wRemu = 36 + wAto;
    const double resto = w - wAdm - wVinc - wAto - 36;
    const double wServ = resto * 0.5, wCargo = resto * 0.5;
    const double xServ = 0, xAdm = xServ + wServ, xCargo = xAdm + wAdm, xVinc = xCargo + wCargo, xAto = xVinc + wVinc;
    const double xRemu = xAto;
    Band cab(QStringLiteral("columnHeader"), BandKind::ColumnHeader, 10);
    cab.add(Element::box(QRectF(0, 0.5, w, 9), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("NOME DO SERVIDOR"), QRectF(xServ + 1, 3, wServ - 2, 4)).withFont(titulo));
    if (o.admiss)
        cab.add(Element::label(QStringLiteral("Data Admissão"), QRectF(xAdm, 3, wAdm, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("NOMENCLATURA/CLASSE DO CARGO"), QRectF(xCargo, 3, wCargo - 2, 4)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("VÍNCULO"), QRectF(xVinc, 3, wVinc - 2, 4)).withFont(titulo));
    if (o.ato)
        cab.add(Element::label(QStringLiteral("ATO LEGAL"), QRectF(xAto, 3, wAto - 2, 4)).withFont(titulo));
    const double xR = o.ato ? xAto + wAto : xRemu;
    const double wR = o.ato ? wRemu - wAto : wRemu;
    cab.add(Element::label(QStringLiteral("COMPOSIÇÃO/VALOR DA"), QRectF(xR, 1, wR - 1, 4), report::Align::Right)
                .withFont(titulo));
    cab.add(Element::label(QStringLiteral("REMUNERAÇÃO"), QRectF(xR, 5, wR - 1, 4), report::Align::Right).withFont(titulo));
    r.addBand(cab);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.6);
    det.add(Element::column(QStringLiteral("SERV"), QRectF(xServ + 1, 0.4, wServ - 2, 4)).withFont(corpo));
    if (o.admiss)
        det.add(Element::column(QStringLiteral("ADMISSAO"), QRectF(xAdm, 0.4, wAdm, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("CARGO"), QRectF(xCargo, 0.4, wCargo - 2, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("VINC"), QRectF(xVinc, 0.4, wVinc - 2, 4)).withFont(corpo));
    if (o.ato)
        det.add(Element::column(QStringLiteral("ATO"), QRectF(xAto, 0.4, wAto - 2, 4)).withFont(corpo));
    det.add(Element::column(QStringLiteral("REMU"), QRectF(xR, 0.4, wR - 1, 4), QStringLiteral("###,##0.00"),
                            report::Align::Right)
                .withFont(corpo));
    r.addBand(det);

    Band soma(QStringLiteral("summary"), BandKind::Summary, 14);
    soma.add(Element::hline(0, 0.5, w));
    soma.add(Element::label(linhaFechamentoAdmissoes(entidade.name, o.emissao), QRectF(0, 6, w, 5), report::Align::Center)
                 .withFont(Font::arial(9)));
    r.addBand(soma);
    return r;
}

report::Document documentoAdmissoes(const FuncaoGeral::DbCtx& c, const EscolhaAdmissoes& e, const OpcoesAdmissoes& o,
                                    report::PageStorage storage)
{
    const report::DataSource linhas = data::cursorRelatorio(abrirConsulta(c.tx, consultaAdmissoes(e)));
    return report::layout(definicaoAdmissoes(data::entidadeRelatorio(c, true), o), linhas, nullptr, storage);
}

TFrmFiltroRptDemonstrativoAdmissContra::TFrmFiltroRptDemonstrativoAdmissContra(ui::FiltroBaseContext context,
                                                                               QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptDemonstrativoAdmissContra"));
    setWindowTitle(QStringLiteral("Demonstrativo das Admissões e Contratações de Servidores"));
    QWidget* area = areaPropria();
    auto* g = new QHBoxLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    auto rotulado = [area, g](const QString& texto, QWidget* campo) {
        auto* l = new QLabel(texto, area);
        l->setBuddy(campo);
        g->addWidget(l);
        g->addWidget(campo);
    };
    dtaemissao = new ui::CampoData(area);
    dtaemissao->setObjectName(QStringLiteral("dtaemissao"));
    rotulado(QStringLiteral("Data Emissão"), dtaemissao);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    rotulado(QStringLiteral("Banco"), EBanco);
    auto* periodo = new QGroupBox(QStringLiteral(" Período de Admissão "), area);
    auto* lp = new QHBoxLayout(periodo);
    deInicio = new ui::CampoData(periodo);
    deInicio->setObjectName(QStringLiteral("deInicio"));
    deFim = new ui::CampoData(periodo);
    deFim->setObjectName(QStringLiteral("deFim"));
    lp->addWidget(new QLabel(QStringLiteral("Início"), periodo));
    lp->addWidget(deInicio);
    lp->addWidget(new QLabel(QStringLiteral("Fim"), periodo));
    lp->addWidget(deFim);
    g->addWidget(periodo);
    CBAto = new QCheckBox(QStringLiteral("Mostrar Ato Legal"), area);
    CBAto->setObjectName(QStringLiteral("CBAto"));
    CBAdmiss = new QCheckBox(QStringLiteral("Mostrar Data de Admissão"), area);
    CBAdmiss->setObjectName(QStringLiteral("CBAdmiss"));
    g->addWidget(CBAto);
    g->addWidget(CBAdmiss);
    g->addStretch();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

EscolhaAdmissoes TFrmFiltroRptDemonstrativoAdmissContra::escolha() const
{
    EscolhaAdmissoes e;
    e.base = escolhas();
    e.banco = EBanco->text().trimmed();
    e.inicio = deInicio->data();
    e.fim = deFim->data();
    return e;
}

void TFrmFiltroRptDemonstrativoAdmissContra::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    if (EAno->text().trimmed().isEmpty())
        recusar(QStringLiteral("Preencha o Ano"));
    const EscolhaAdmissoes e = escolha();
    data::ConsultaSelecao s;
    try {
        s = consultaAdmissoes(e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    FuncaoGeral::DbCtx c = db();
    {
        db::Query q = abrirConsulta(c.tx, s);
        if (!q.next()) {
            mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
            return;
        }
    }
    OpcoesAdmissoes o;
    o.ato = CBAto->isChecked();
    o.admiss = CBAdmiss->isChecked();
    o.emissao = dtaemissao->data();
    mostrarDocumento(documentoAdmissoes(c, e, o, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
