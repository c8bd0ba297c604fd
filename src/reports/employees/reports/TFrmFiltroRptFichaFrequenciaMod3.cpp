#include "reports/employees/reports/TFrmFiltroRptFichaFrequenciaMod3.h"

#include "data/AppErrors.h"
#include "platform/report/PageFrame.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/FichaFrequenciaComum.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace reports_employees {

const QStringList& entradasAgrupamentoMod3()
{
    static const QStringList e = {QString(),
                                  QStringLiteral("1 - Órgão"),
                                  QStringLiteral("2 - Setor"),
                                  QStringLiteral("3 - Fonte"),
                                  QStringLiteral("4 - Departamento"),
                                  QStringLiteral("5 - Cargo"),
                                  QStringLiteral("6 - Lotação"),
                                  QStringLiteral("7 - Unidade Orçamentária"),
                                  QStringLiteral("8 - Fonte/Setor"),
                                  QStringLiteral("9 - Lotação/Cargo"),
                                  QStringLiteral("10 - Cargo/Setor"),
                                  QStringLiteral("11 - Órgão/Cargo"),
                                  QStringLiteral("12 - Órgão/Lotação"),
                                  QStringLiteral("13 - Lotação/Departamento")};
    return e;
}

AgrupamentoMod3 agrupamentoMod3(int indice)
{
    const QString orgao = QStringLiteral("Órgão:"), setor = QStringLiteral("Setor:"), fonte = QStringLiteral("Fonte:"),
                  depto = QStringLiteral("Departam.:"), cargo = QStringLiteral("Cargo:"), lota = QStringLiteral("Lotação:");
    switch (indice) {
    case 1: return {"COD_ORG", "Órgão", "VF.ORGAO", "1", orgao, "NOME_ORGAO", {}, {}};
    case 2: return {"COD_SETOR", "Setor", "VF.SETOR", "1", setor, "NOME_SETOR", {}, {}};
    case 3: return {"COD_FONTE;COD_ORG", "Fonte", "VF.FONTE, VF.ORGAO", "1", fonte, "NOME_FONTE", {}, {}};
    case 4: return {"COD_DEPTO;COD_ORG", "Departamento", "VF.DEPARTAMENTO, VF.ORGAO", "1", depto, "NOME_DEPART", {}, {}};
    case 5: return {"COD_CARGO", "Cargo", "VF.CARGO", "1", cargo, "NOME_CARGO", {}, {}};
    case 6: return {"COD_LOTA;COD_ORG", "Lotação", "VF.LOTACAO, VF.ORGAO", "1", lota, "NOME_LOT", {}, {}};
    case 7:
        return {"COD_UO;COD_ORG", "Unid. Orçamentária", "VF.CD_UNID_ORC, VF.ORGAO", "1", QStringLiteral("U. Orçam.:"),
                "NOME_UO", {}, {}};
    case 8: return {"COD_FONTE;COD_SETOR", "Fonte/Setor", "VF.FONTE, VF.SETOR", "2", fonte, "NOME_FONTE", setor, "NOME_SETOR"};
    case 9: return {"COD_LOTA;COD_CARGO", "Lotação/Cargo", "VF.LOTACAO, VF.CARGO", "2", lota, "NOME_LOT", cargo, "NOME_CARGO"};
    case 10: return {"COD_CARGO;COD_SETOR", "Cargo/Setor", "VF.CARGO, VF.SETOR", "2", cargo, "NOME_CARGO", setor, "NOME_SETOR"};
    case 11: return {"COD_ORG;COD_CARGO", "Órgão/Cargo", "VF.ORGAO, VF.CARGO", "2", orgao, "NOME_ORGAO", cargo, "NOME_CARGO"};
    case 12: return {"COD_ORG;COD_LOTA", "Órgão/Lotação", "VF.ORGAO, VF.LOTACAO", "2", orgao, "NOME_ORGAO", lota, "NOME_LOT"};
    case 13:
        return {"COD_LOTA;COD_DEPTO;COD_ORG", "Lotação/Departamento", "VF.LOTACAO, VF.DEPARTAMENTO", "2", lota,
                "NOME_LOT", depto, "NOME_DEPART"};
    default: return {"COD_ORG", {}, "VF.ORGAO", {}, {}, {}, {}, {}};
    }
}

data::ConsultaSelecao consultaFichaFreq3(const OpcoesFichaFreq3& o)
{
    data::FiltroBaseEscolhas e = o.base;
    e.ano.clear();
    e.mes.clear();
    e.tipoFolha.clear();
    // The advanced budget-unit list does not apply here; the ticked bond types
    // apply in both modes.
    e.listaUO = {};
    data::CondicaoFiltro c = data::filtroBase(e, data::FiltroSobre::Vinculo, false);
    if (e.avancado)
        c.append(data::filtroBanco(e));
    const AgrupamentoMod3 g = agrupamentoMod3(o.agrupamento);
    return {QStringLiteral(
                "SELECT VF.CODIGO COD_VF, VF.MATRICULA, F.NOME NOME_FUNC, V.NOME NOME_VINC, V.CODIGO COD_VINC, "
                "C.NOME NOME_CARGO, C.CODIGO COD_CARGO, S.NOME NOME_SETOR, S.CODIGO COD_SETOR, "
                "D.NOME NOME_DEPART, D.CODIGO COD_DEPART, VF.DEPARTAMENTO COD_DEPTO, "
                "O.NOME NOME_ORGAO, O.CODIGO COD_ORG, VF.ORGAO CD_ORGAO, L.NOME NOME_LOT, L.CODIGO COD_LOTA, "
                "FON.NOME NOME_FONTE, FON.CODIGO COD_FONTE, UO.NOME NOME_UO, UO.CODIGO COD_UO, VF.HORAS_TRAB, "
                "COALESCE(VF.CH_ADIC, 0) CH_ADIC, VF.HORAS_TRAB + COALESCE(VF.CH_ADIC, 0) JORNADA "
                "FROM VINCULOS_FUNCIONARIO VF "
                "JOIN FUNCIONARIO F ON VF.CD_FUNCIONA = F.MATRICULA "
                "JOIN CARGOS C ON C.CODIGO = VF.CARGO "
                "JOIN SETOR S ON S.CODIGO = VF.SETOR "
                "JOIN DEPARTAMENTO D ON D.CODIGO = VF.DEPARTAMENTO "
                "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                "JOIN FONTE FON ON FON.CODIGO = VF.FONTE "
                "JOIN UNID_ORC UO ON UO.CODIGO = VF.CD_UNID_ORC "
                "WHERE VF.ATIVO = 'S'") +
                c.sql + QStringLiteral(" ORDER BY ") + g.ordem + QStringLiteral(", F.NOME"),
            c.params};
}

report::Report definicaoFichaFreq3(const report::EntityInfo& entidade, const AgrupamentoMod3& g)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape).margins(8, 8, 8, 8);
    report::FrameOptions fo;
    fo.title = QStringLiteral("FICHA DE FREQUÊNCIA");
    fo.showCnpjInFooter = false;
    report::EntityInfo semRodape = entidade;
    semRodape.address.clear();
    addPageFrame(r, semRodape, fo);
    const double w = r.width();
    const Font rot = Font::arial(7, true);
    const Font val = Font::arial(7);

    if (!g.descGroup.isEmpty()) {
        report::Band ag(QStringLiteral("agrupamento"), BandKind::PageHeader, 6);
        ag.add(Element::label(QStringLiteral("Agrupamento por:"), QRectF(0, 1, 28, 4)).withFont(rot));
        ag.add(Element::label(g.descGroup, QRectF(28, 1, 100, 4)).withFont(val));
        r.addBand(ag);
    }
    report::Group grupo;
    grupo.name = QStringLiteral("grupo");
    grupo.fields = g.codGroup.split(u';');
    grupo.pageBreakBefore = true;
    r.groups.append(grupo);
    if (!g.descGroup.isEmpty() && !g.tipoGroup.isEmpty()) {
        report::Band t1(QStringLiteral("titulo1"), BandKind::GroupHeader, 5, 0);
        t1.add(Element::label(g.tituloGrop1, QRectF(0, 0.5, 22, 4)).withFont(rot));
        t1.add(Element::column(g.campGrop1, QRectF(22, 0.5, 150, 4)).withFont(val));
        r.addBand(t1);
        if (g.tipoGroup == u"2") {
            report::Band t2(QStringLiteral("titulo2"), BandKind::GroupHeader, 5, 0);
            t2.add(Element::label(g.tituloGrop2, QRectF(0, 0.5, 22, 4)).withFont(rot));
            t2.add(Element::column(g.campGrop2, QRectF(22, 0.5, 150, 4)).withFont(val));
            r.addBand(t2);
        }
    }
    report::Band est(QStringLiteral("estrutura"), BandKind::GroupHeader, 5, 0);
    est.add(Element::column(QStringLiteral("COD_ORG"), QRectF(0, 0.5, 12, 4)).withFont(val));
    est.add(Element::column(QStringLiteral("NOME_ORGAO"), QRectF(12, 0.5, 80, 4)).withFont(val));
    est.add(Element::column(QStringLiteral("NOME_DEPART"), QRectF(94, 0.5, 80, 4)).withFont(val));
    est.add(Element::column(QStringLiteral("NOME_SETOR"), QRectF(176, 0.5, w - 176, 4)).withFont(val));
    r.addBand(est);

    // Columns: identification, then the hand-fill boxes.
    const double xProj = 92, xHP = 104, xCH = 114, xJorn = 124, xBoxes = 136;
    const QStringList caixas = {QStringLiteral("TOTAL"), QStringLiteral("FALTAS"), QStringLiteral("ATT"),
                                QStringLiteral("MAT"),   QStringLiteral("50%"),    QStringLiteral("100%"),
                                QStringLiteral("1/3"),   QStringLiteral("Integ"),  QStringLiteral("H.A"),
                                QStringLiteral("NOT"),   QStringLiteral("SUPLE")};
    const double wCaixa = (w - xBoxes) / caixas.size();
    const auto xc = [&](int i) { return xBoxes + i * wCaixa; };
    report::Band ch(QStringLiteral("colunas"), BandKind::GroupHeader, 14, 0);
    ch.add(Element::box(QRectF(0, 0, w, 14), 0.2, QColor(230, 230, 230)));
    ch.add(Element::label(QStringLiteral("Matríc."), QRectF(1, 9, 16, 4)).withFont(rot));
    ch.add(Element::label(QStringLiteral("Funcionário"), QRectF(18, 9, 70, 4)).withFont(rot));
    ch.add(Element::label(QStringLiteral("Proj"), QRectF(xProj, 9, 12, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("H.P"), QRectF(xHP, 9, 10, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("C.H"), QRectF(xCH, 9, 10, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("Jorn"), QRectF(xJorn, 9, 12, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("TOTALIZADORES"), QRectF(xc(0), 0.5, 4 * wCaixa, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("HORAS EXTRAS"), QRectF(xc(4), 4.5, 2 * wCaixa, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("FÉRIAS"), QRectF(xc(6), 4.5, 2 * wCaixa, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("VARIÁVEIS"), QRectF(xc(8), 0.5, 3 * wCaixa, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("SAL SUB"), QRectF(xc(8), 4.5, wCaixa, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("ADIC"), QRectF(xc(9), 4.5, wCaixa, 4), Align::Center).withFont(rot));
    ch.add(Element::label(QStringLiteral("AULAS"), QRectF(xc(10), 4.5, wCaixa, 4), Align::Center).withFont(rot));
    for (int i = 0; i < caixas.size(); ++i)
        ch.add(Element::label(caixas.at(i), QRectF(xc(i), 9, wCaixa, 4), Align::Center).withFont(rot));
    r.addBand(ch);

    report::Band d(QStringLiteral("vinculo"), BandKind::Detail, 10);
    d.add(Element::column(QStringLiteral("MATRICULA"), QRectF(1, 0.5, 16, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("NOME_FUNC"), QRectF(18, 0.5, 72, 4)).withFont(val));
    d.add(Element::label(QStringLiteral("Cargo- "), QRectF(1, 5, 10, 4)).withFont(rot));
    d.add(Element::column(QStringLiteral("NOME_CARGO"), QRectF(11, 5, 79, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("COD_VINC"), QRectF(xProj, 0.5, 12, 4), {}, Align::Center).withFont(val));
    d.add(Element::column(QStringLiteral("CH_ADIC"), QRectF(xHP, 0.5, 10, 4), {}, Align::Center).withFont(val));
    d.add(Element::column(QStringLiteral("HORAS_TRAB"), QRectF(xCH, 0.5, 10, 4), {}, Align::Center).withFont(val));
    d.add(Element::column(QStringLiteral("JORNADA"), QRectF(xJorn, 0.5, 12, 4), {}, Align::Center).withFont(val));
    for (int i = 0; i < caixas.size(); ++i)
        d.add(Element::box(QRectF(xc(i) + 0.5, 0.8, wCaixa - 1, 8)));
    d.add(Element::hline(0, 9.8, w, 0.1));
    r.addBand(d);

    report::Band obs(QStringLiteral("observacoes"), BandKind::PageFooter, 11);
    obs.add(Element::box(QRectF(0, 0, w, 10)));
    obs.add(Element::label(QStringLiteral("Observações"), QRectF(1, 0.5, 40, 4)).withFont(rot));
    r.bands.insert(0, obs);
    return r;
}

std::optional<report::Document> documentoFichaFreq3(const FuncaoGeral::DbCtx& c, const OpcoesFichaFreq3& o,
                                                    report::PageStorage storage)
{
    db::Query q = executarConsulta(c.tx, consultaFichaFreq3(o));
    report::DataSource linhas = data::cursorRelatorio(std::move(q));
    if (linhas.isEmpty())
        return std::nullopt;
    return report::layout(definicaoFichaFreq3(data::entidadeRelatorio(c, true), agrupamentoMod3(o.agrupamento)),
                          linhas, nullptr, storage);
}

TFrmFiltroRptFichaFrequenciaMod3::TFrmFiltroRptFichaFrequenciaMod3(ui::FiltroBaseContext context,
                                                                   ui::IPermissionGate* gate, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent), m_gate(gate)
{
    setObjectName(QStringLiteral("FrmFiltroRptFichaFrequenciaMod3"));
    setWindowTitle(QStringLiteral("Ficha de Frequência"));
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* l = new QHBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    CBBAgrupar = new QComboBox(area);
    CBBAgrupar->setObjectName(QStringLiteral("CBBAgrupar"));
    CBBAgrupar->addItems(entradasAgrupamentoMod3());
    CBBAgrupar->setMinimumWidth(220);
    auto* rot = new QLabel(QStringLiteral("A&grupar Por"), area);
    rot->setBuddy(CBBAgrupar);
    l->addWidget(rot);
    l->addWidget(CBBAgrupar);
    l->addStretch();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

OpcoesFichaFreq3 TFrmFiltroRptFichaFrequenciaMod3::opcoes() const
{
    OpcoesFichaFreq3 o;
    o.base = escolhas();
    o.agrupamento = std::max(0, CBBAgrupar->currentIndex());
    return o;
}

void TFrmFiltroRptFichaFrequenciaMod3::BTNOKClick()
{
    // The menu row opens this form freely; the report itself reads the bonds,
    // so it asks the attendance sheets' reading right.
    if (m_gate != nullptr && !m_gate->checarpermissoes(kCodigoFichaFrequencia, QStringLiteral("LER")))
        throw data::Abort();
    ui::TFrmFiltroBase::BTNOKClick();
    std::optional<report::Document> doc;
    try {
        doc = documentoFichaFreq3(db(), opcoes(), report::PageStorage::TemporaryFile);
    } catch (const data::FiltroBaseErro& x) {
        recusar(x.message());
    }
    if (!doc) {
        aviso(QStringLiteral("Essa consulta não retornou registros."));
        return;
    }
    mostrarDocumento(*doc);
}

} // namespace reports_employees
