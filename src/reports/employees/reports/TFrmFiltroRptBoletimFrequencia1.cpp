#include "reports/employees/reports/TFrmFiltroRptBoletimFrequencia1.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "platform/report/Format.h"
#include "platform/report/PageFrame.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/FichaFrequenciaComum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace reports_employees {

QString competenciaBoletim(const OpcoesBoletimFreq& o)
{
    const QString comp = o.base.ano + o.base.mes;
    return o.folhaAtual ? comp : FuncaoGeral::CompAnterior(comp);
}

data::ConsultaSelecao consultaBoletimFreq(const OpcoesBoletimFreq& o)
{
    const QString comp = competenciaBoletim(o);
    data::FiltroBaseEscolhas e = o.base;
    e.ano.clear();
    e.mes.clear();
    e.tipoFolha.clear();
    data::CondicaoFiltro c = data::condicaoBancoVinculo(o.base, o.banco);
    c.sql += QStringLiteral(" AND F.MATRICULA IS NOT NULL AND F.TIPOFOLHA = :BF_TIPO AND F.ANO_REF = :BF_ANO "
                            "AND F.MES_REF = :BF_MES");
    c.params.emplace_back(QStringLiteral("BF_TIPO"), db::Value(o.base.tipoFolha.left(1)));
    c.params.emplace_back(QStringLiteral("BF_ANO"), db::Value(comp.left(4)));
    c.params.emplace_back(QStringLiteral("BF_MES"), db::Value(comp.mid(4, 2)));
    if (o.semDesligados) {
        const QDate ultimo = QDate(comp.left(4).toInt(), comp.mid(4, 2).toInt(), 1).addMonths(1).addDays(-1);
        c.sql += QStringLiteral(" AND (VF.DATA_DESLIG IS NULL OR VF.DATA_DESLIG > :BF_DESLIG)");
        c.params.emplace_back(QStringLiteral("BF_DESLIG"), db::Value(ultimo));
    }
    // The person edit names the pay rows' person; the other codes go through the common tail.
    if (!o.base.avancado && !o.base.funcionario.isEmpty()) {
        c.sql += QStringLiteral(" AND F.CD_FUNCIONA = :BF_FUNC");
        c.params.emplace_back(QStringLiteral("BF_FUNC"), db::Value(o.base.funcionario.toLongLong()));
        e.funcionario.clear();
    }
    c.append(data::filtroBase(e, data::FiltroSobre::Folha, false));

    QStringList colunas = {QStringLiteral("VF.MATRICULA"), QStringLiteral("FUNC.NOME"),
                           QStringLiteral("V.CODIGO || '-' || V.NOME VINCULO"),
                           QStringLiteral("CAST(VF.HORAS_TRAB + COALESCE(VF.CH_ADIC, 0) AS INTEGER) HORAS_TRAB"),
                           QStringLiteral("F.CD_CARGO"), QStringLiteral("C.NOME NCARGO"),
                           QStringLiteral("VF.DTA_INI_CONTR_TEMP"), QStringLiteral("VF.DTA_FIM_CONTR_TEMP"),
                           QStringLiteral("VF.DATA_DESLIG"), QStringLiteral("NS.REF NIVEL_REF"),
                           QStringLiteral("NS.SALARIO NIVEL_SALARIO")};
    QStringList grupo = {QStringLiteral("VF.MATRICULA"), QStringLiteral("FUNC.NOME"), QStringLiteral("V.CODIGO"),
                         QStringLiteral("V.NOME"), QStringLiteral("VF.HORAS_TRAB"), QStringLiteral("VF.CH_ADIC"),
                         QStringLiteral("F.CD_CARGO"), QStringLiteral("C.NOME"), QStringLiteral("VF.DTA_INI_CONTR_TEMP"),
                         QStringLiteral("VF.DTA_FIM_CONTR_TEMP"), QStringLiteral("VF.DATA_DESLIG"),
                         QStringLiteral("NS.REF"), QStringLiteral("NS.SALARIO")};
    QString ordem;
    if (o.agrupamento >= 1) {
        colunas << QStringLiteral("O.NUM_ORGAO") << QStringLiteral("F.CD_ORGAO") << QStringLiteral("O.NOME NORGAO");
        grupo << QStringLiteral("O.NUM_ORGAO") << QStringLiteral("F.CD_ORGAO") << QStringLiteral("O.NOME");
        ordem = QStringLiteral("O.NUM_ORGAO, F.CD_ORGAO, O.NOME, ");
    }
    if (o.agrupamento >= 2) {
        colunas << QStringLiteral("S.NUM_SETOR") << QStringLiteral("F.CD_SETOR") << QStringLiteral("S.NOME NSETOR");
        grupo << QStringLiteral("S.NUM_SETOR") << QStringLiteral("F.CD_SETOR") << QStringLiteral("S.NOME");
        ordem += QStringLiteral("S.NUM_SETOR, F.CD_SETOR, S.NOME, ");
    }
    if (o.agrupamento >= 3) {
        colunas << QStringLiteral("F.CD_LOTA") << QStringLiteral("L.NOME NLOTA");
        grupo << QStringLiteral("F.CD_LOTA") << QStringLiteral("L.NOME");
        ordem += QStringLiteral("F.CD_LOTA, L.NOME, ");
    }
    const QString sql = QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM VINCULOS_FUNCIONARIO VF "
                                       "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                                       "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                                       "JOIN FOLHA F ON F.MATRICULA = VF.MATRICULA "
                                       "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                                       "JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
                                       "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA "
                                       "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO "
                                       "LEFT JOIN NIVEL_SALARIO NS ON NS.CODIGO = VF.CD_NIVSAL "
                                       "WHERE 1 = 1") +
                        c.sql + QStringLiteral(" GROUP BY ") + grupo.join(QStringLiteral(", ")) +
                        QStringLiteral(" ORDER BY ") + ordem + QStringLiteral("FUNC.NOME");
    return {sql, c.params};
}

QHash<QString, QString> afastamentosBoletim(db::Transaction& tx, const QString& competencia)
{
    QHash<QString, QString> m;
    db::Query q(tx, QStringLiteral("SELECT A.MATRICULA, A.T_AFAST FROM AFASTAMENTO A "
                                   "WHERE :COMP BETWEEN A.ANO_INI || A.MES_INI AND A.ANO_FIM || A.MES_FIM "
                                   "ORDER BY A.MATRICULA, A.CODIGO"));
    q.bind(QStringLiteral("COMP"), db::Value(competencia));
    q.execute();
    while (q.next()) {
        const QString mat = q.value(0).toString().trimmed();
        if (!m.contains(mat))
            m.insert(mat, q.value(1).toString().trimmed());
    }
    return m;
}

QString observacaoBoletim(const QDate& desligamento, const QString& afastamento)
{
    if (desligamento.isValid())
        return QStringLiteral("Desligado com data de ") + desligamento.toString(QStringLiteral("dd.MM.yyyy"));
    return afastamento;
}

report::Report definicaoBoletimFreq(const report::EntityInfo& entidade, const OpcoesBoletimFreq& o,
                                    std::shared_ptr<const QHash<QString, QString>> afastamentos,
                                    const report::DataSource* filtros)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Landscape).margins(8, 8, 8, 8);
    r.operatorName = o.operador;
    report::FrameOptions fo;
    fo.title = QStringLiteral("BOLETIM DE FREQUÊNCIA");
    fo.showOperator = true;
    fo.operatorCaption = QStringLiteral("Usuário: ");
    fo.showCnpjInFooter = false;
    fo.info = FuncaoGeral::Comp_Extenso(o.base.ano + o.base.mes);
    addPageFrame(r, entidade, fo);
    if (report::Band* b = r.band(report::kFrameHeader))
        for (report::Element& e : b->elements)
            if (e.kind == report::ElementKind::Label && e.text == QStringLiteral("INFORMAÇÕES:"))
                e.text = QStringLiteral("COMPETÊNCIA:");
    const double w = r.width();
    const Font rot = Font::arial(7, true);
    const Font val = Font::arial(7);

    const QString orgaoCol = o.numerado ? QStringLiteral("NUM_ORGAO") : QStringLiteral("CD_ORGAO");
    const QString setorCol = o.numerado ? QStringLiteral("NUM_SETOR") : QStringLiteral("CD_SETOR");
    if (o.agrupamento >= 1) {
        report::Group g1;
        g1.name = QStringLiteral("orgaoSetor");
        g1.fields = {QStringLiteral("CD_ORGAO")};
        if (o.agrupamento >= 2)
            g1.fields << QStringLiteral("CD_SETOR");
        g1.pageBreakBefore = true;
        r.groups.append(g1);
        report::Band b(QStringLiteral("orgaoSetorCab"), BandKind::GroupHeader, o.agrupamento >= 2 ? 10 : 5, 0);
        b.add(Element::label(QStringLiteral("Órgão:"), QRectF(0, 0.5, 14, 4)).withFont(rot));
        b.add(Element::column(orgaoCol, QRectF(14, 0.5, 14, 4)).withFont(val));
        b.add(Element::column(QStringLiteral("NORGAO"), QRectF(28, 0.5, 150, 4)).withFont(val));
        if (o.agrupamento >= 2) {
            b.add(Element::label(QStringLiteral("Setor:"), QRectF(0, 5, 14, 4)).withFont(rot));
            b.add(Element::column(setorCol, QRectF(14, 5, 14, 4)).withFont(val));
            b.add(Element::column(QStringLiteral("NSETOR"), QRectF(28, 5, 150, 4)).withFont(val));
        }
        r.addBand(b);
    }
    {
        report::Group g2;
        g2.name = QStringLiteral("lotacao");
        if (o.agrupamento >= 1)
            g2.fields = r.groups.first().fields;
        if (o.agrupamento >= 3)
            g2.fields << QStringLiteral("CD_LOTA");
        g2.pageBreakBefore = o.agrupamento >= 3;
        r.groups.append(g2);
    }
    const int nivelLota = r.groups.size() - 1;
    const double yCols = o.agrupamento >= 3 ? 5 : 0;
    report::Band cab(QStringLiteral("colunas"), BandKind::GroupHeader, yCols + 10, nivelLota);
    cab.repeatOnNewPage = true;
    if (o.agrupamento >= 3) {
        cab.add(Element::label(QStringLiteral("Lotação:"), QRectF(0, 0.5, 14, 4)).withFont(rot));
        cab.add(Element::column(QStringLiteral("CD_LOTA"), QRectF(14, 0.5, 14, 4)).withFont(val));
        cab.add(Element::column(QStringLiteral("NLOTA"), QRectF(28, 0.5, 150, 4)).withFont(val));
    }
    // Columns.
    const double xMat = 0, xNome = 16, xCargo = 80, xNivel = 124, xVinc = 150, xCH = 184, xDias = 194, xFaltas = 212,
                 xObs = 230;
    cab.add(Element::box(QRectF(0, yCols, w, 9.5), 0.2, QColor(230, 230, 230)));
    const auto titulo = [&](const QString& t, double x, double y, double larg) {
        cab.add(Element::label(t, QRectF(x + 0.5, yCols + y, larg, 4)).withFont(rot));
    };
    titulo(QStringLiteral("Matríc."), xMat, 0.5, 15);
    titulo(QStringLiteral("Nome"), xNome, 0.5, 60);
    titulo(QStringLiteral("Cargo"), xCargo, 0.5, 40);
    if (o.niveis)
        titulo(QStringLiteral("Nível"), xNivel, 0.5, 25);
    titulo(QStringLiteral("Vínculo"), xVinc, 0.5, 30);
    titulo(QStringLiteral("CH"), xCH, 0.5, 10);
    titulo(QStringLiteral("Dias"), xDias, 0.5, 16);
    titulo(QStringLiteral("Faltas"), xFaltas, 0.5, 16);
    titulo(QStringLiteral("Observações"), xObs, 0.5, w - xObs);
    titulo(QStringLiteral("Dt. Ini. Contr. Temp."), xNome, 5, 40);
    titulo(QStringLiteral("Dt. Fim. Contr. Temp."), xCargo, 5, 40);
    r.addBand(cab);

    report::Band d(QStringLiteral("linha"), BandKind::Detail, 10);
    d.add(Element::column(QStringLiteral("MATRICULA"), QRectF(xMat + 0.5, 0.5, 15, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("NOME"), QRectF(xNome + 0.5, 0.5, 63, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("NCARGO"), QRectF(xCargo + 0.5, 0.5, 43, 4)).withFont(val));
    if (o.niveis)
        d.add(Element::expr(
                  [](const report::DataSource& ds, int row) {
                      const report::Value& ref = ds.value(row, QStringLiteral("NIVEL_REF"));
                      const report::Value& sal = ds.value(row, QStringLiteral("NIVEL_SALARIO"));
                      if (report::isNull(sal))
                          return report::Value(QString());
                      return report::Value(report::formatValue(ref) + QStringLiteral(" - ") +
                                           report::formatValue(sal, QStringLiteral("###,###,##0.00")));
                  },
                  QRectF(xNivel + 0.5, 0.5, 25, 4))
                  .withFont(val));
    d.add(Element::column(QStringLiteral("VINCULO"), QRectF(xVinc + 0.5, 0.5, 33, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("HORAS_TRAB"), QRectF(xCH + 0.5, 0.5, 9, 4)).withFont(val));
    d.add(Element::box(QRectF(xDias + 0.5, 0.5, 16, 8)));
    d.add(Element::box(QRectF(xFaltas + 0.5, 0.5, 16, 8)));
    d.add(Element::expr(
              [afastamentos](const report::DataSource& ds, int row) {
                  const report::Value& desl = ds.value(row, QStringLiteral("DATA_DESLIG"));
                  const QDate data = std::holds_alternative<QDate>(desl) ? std::get<QDate>(desl) : QDate();
                  const QString mat = report::formatValue(ds.value(row, QStringLiteral("MATRICULA")));
                  return report::Value(observacaoBoletim(data, afastamentos->value(mat)));
              },
              QRectF(xObs + 0.5, 0.5, w - xObs - 1, 4))
              .withFont(val));
    d.add(Element::column(QStringLiteral("DTA_INI_CONTR_TEMP"), QRectF(xNome + 0.5, 5, 40, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("DTA_FIM_CONTR_TEMP"), QRectF(xCargo + 0.5, 5, 40, 4)).withFont(val));
    d.add(Element::hline(0, 9.8, w, 0.1));
    r.addBand(d);
    if (o.exibirFiltros && filtros != nullptr)
        adicionarResumoFiltro(r, filtros, 4);
    return r;
}

std::optional<report::Document> documentoBoletimFreq(const FuncaoGeral::DbCtx& c, const OpcoesBoletimFreq& o,
                                                     report::PageStorage storage)
{
    report::DataSource linhas = data::cursorRelatorio(executarConsulta(c.tx, consultaBoletimFreq(o)));
    if (linhas.isEmpty())
        return std::nullopt;
    auto afast = std::make_shared<const QHash<QString, QString>>(afastamentosBoletim(c.tx, o.base.ano + o.base.mes));
    const report::DataSource filtros = resumoFiltroEmColunas(o.filtros, 4);
    return report::layout(definicaoBoletimFreq(data::entidadeRelatorio(c, true), o, afast, &filtros), linhas, nullptr,
                          storage);
}

TFrmFiltroRptBoletimFrequencia1::TFrmFiltroRptBoletimFrequencia1(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptBoletimFrequencia1"));
    setWindowTitle(QStringLiteral("Boletim de frequência"));
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* l = new QGridLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    CBBAgrupar = new QComboBox(area);
    CBBAgrupar->setObjectName(QStringLiteral("CBBAgrupar"));
    CBBAgrupar->addItems({QString(), QStringLiteral("1 - Órgão"), QStringLiteral("2 - Setor"), QStringLiteral("3 - Lotação")});
    auto* lAgr = new QLabel(QStringLiteral("A&grupar Por"), area);
    lAgr->setBuddy(CBBAgrupar);
    CBFuncFolAtu = new QCheckBox(QStringLiteral("Exibir funcionários da folha &selecionada"), area);
    CBFuncFolAtu->setObjectName(QStringLiteral("CBFuncFolAtu"));
    cbDesligados = new QCheckBox(QStringLiteral("Não exibir funcionários &desligados"), area);
    cbDesligados->setObjectName(QStringLiteral("cbDesligados"));
    CbNiveis = new QCheckBox(QStringLiteral("Exibir Níveis Salaria&is"), area);
    CbNiveis->setObjectName(QStringLiteral("CbNiveis"));
    CBExibeFiltro = new QCheckBox(QStringLiteral("E&xibir Filtros"), area);
    CBExibeFiltro->setObjectName(QStringLiteral("CBExibeFiltro"));
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    EBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), EBanco));
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), area);
    lBanco->setBuddy(EBanco);
    l->addWidget(lAgr, 0, 0);
    l->addWidget(CBBAgrupar, 0, 1);
    l->addWidget(lBanco, 0, 2);
    l->addWidget(EBanco, 0, 3);
    l->addWidget(CBFuncFolAtu, 1, 0, 1, 2);
    l->addWidget(cbDesligados, 1, 2, 1, 3);
    l->addWidget(CbNiveis, 2, 0, 1, 2);
    l->addWidget(CBExibeFiltro, 2, 2, 1, 3);
    l->setColumnStretch(5, 1);
    lembrarCaixas({CBExibeFiltro});
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

OpcoesBoletimFreq TFrmFiltroRptBoletimFrequencia1::opcoes() const
{
    OpcoesBoletimFreq o;
    o.base = escolhas();
    o.banco = EBanco->text().trimmed().toUpper();
    o.agrupamento = std::max(0, CBBAgrupar->currentIndex());
    o.folhaAtual = CBFuncFolAtu->isChecked();
    o.semDesligados = cbDesligados->isChecked();
    o.niveis = CbNiveis->isChecked();
    o.exibirFiltros = CBExibeFiltro->isChecked();
    o.numerado = numerado();
    o.operador = operador;
    for (int i = 0; i < cdsFiltro.recordCount(); ++i)
        o.filtros.push_back({cdsFiltro.valueAt(i, 1).toString(), cdsFiltro.valueAt(i, 0).toString()});
    return o;
}

void TFrmFiltroRptBoletimFrequencia1::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const data::FiltroBaseEscolhas e = escolhas();
    if (e.ano.size() != 4 || e.mes.isEmpty() || e.tipoFolha.isEmpty())
        recusar(QStringLiteral("Selecione o mês, o ano e o tipo de folha."));
    std::optional<report::Document> doc;
    try {
        doc = documentoBoletimFreq(db(), opcoes(), report::PageStorage::TemporaryFile);
    } catch (const data::FiltroBaseErro& x) {
        recusar(x.message());
    }
    if (!doc) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro"));
        return;
    }
    mostrarDocumento(*doc);
}

} // namespace reports_employees
