#include "reports/employees/reports/TFrmFiltroRptListagens.h"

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

namespace listagens_impl {

struct Item
{
    const char* tabela;   // "FONTE FO"
    const char* alias;    // "FO"
    const char* folha;    // the pay rows' column
    const char* vinculo;  // the bonds' column
};

const Item kItens[] = {
    {"FONTE FO", "FO", "F.CD_FONTE", "VF.FONTE"},
    {"CARGOS C", "C", "F.CD_CARGO", "VF.CARGO"},
    {"DEPARTAMENTO D", "D", "F.CD_DEPTO", "VF.DEPARTAMENTO"},
    {"SETOR S", "S", "F.CD_SETOR", "VF.SETOR"},
    {"LOTACAO L", "L", "F.CD_LOTA", "VF.LOTACAO"},
    {"ORGAO O", "O", "F.CD_ORGAO", "VF.ORGAO"},
    {"NIVEL_SALARIO N", "N", nullptr, "VF.CD_NIVSAL"},
    {"VINCULOS V", "V", nullptr, "VF.VINCULO"},
};

const QString kAtivo = QStringLiteral(" AND (VF.ATIVO = 'S' OR VF.ATIVO IS NULL)");

struct Flag
{
    const char* coluna;
    const char* nome;
};

const Flag kFlags[] = {
    {"ACUM_3FERIAS", "1/3 DE FÉRIAS"},   {"ACUM_LIQUIDO", "VALOR LÍQUIDO"},   {"H_EXTRA", "HORA EXTRA"},
    {"AC_ANUENIO", "ANUÊNIO"},           {"AC_PMSS", "PREVIDÊNCIA MUNICIPAL"}, {"IR", "IRRF"},
    {"ACUM_13SALARIO", "13º SALÁRIO"},   {"AC_ADNOTURNO", "ADICIONAL NOTURNO"}, {"FALTAS", "FALTAS"},
    {"AC_SUPCHORARIA", "SUPL. CARGA HORÁRIA"}, {"INSS", "INSS"},           {"ACUM_FAMILIA", "SALÁRIO FAMÍLIA"},
    {"AC_FERIAS", "FÉRIAS"},             {"AC_QUIQUENIO", "QUINQUÊNIO"},     {"AC_MARGEM_CONS", "MARGEM CONSIGNÁVEL"},
    {"AC_TRIENIO", "TRIÊNIO"},
};

QString txt(const report::DataSource& d, int row, const QString& c)
{
    return report::formatValue(d.value(row, c)).trimmed();
}

void trocarSistema(report::Report& r)
{
    if (report::Band* b = r.band(report::kFrameHeader))
        for (report::Element& e : b->elements)
            if (e.kind == report::ElementKind::Label && e.text == QStringLiteral("FOLHA DE PAGAMENTO"))
                e.text = QStringLiteral("ZEVOROZOZE - FOLHA DE PAGAMENTO");
}

report::Report moldura(const report::EntityInfo& entidade, const QString& titulo)
{
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Portrait).margins(10, 8, 10, 8);
    report::FrameOptions fo;
    fo.title = titulo;
    fo.showCnpjInFooter = false;
    addPageFrame(r, entidade, fo);
    trocarSistema(r);
    return r;
}

} // namespace listagens_impl

const QStringList& titulosListagens()
{
    static const QStringList t = {
        QStringLiteral("LISTAGEM DE FONTES"),       QStringLiteral("LISTAGEM DE CARGOS"),
        QStringLiteral("LISTAGEM DE DEPARTAMENTOS"), QStringLiteral("LISTAGEM DE SETORES"),
        QStringLiteral("LISTAGEM DE LOTAÇÕES"),     QStringLiteral("LISTAGEM DE ÓRGÃOS"),
        QStringLiteral("LISTAGEM DE NÍVEIS SALARIAIS"), QStringLiteral("LISTAGEM DE VÍNCULOS"),
        QStringLiteral("LISTAGEM DE EVENTOS"),      QStringLiteral("LISTAGEM DE ANIVERSARIANTES")};
    return t;
}

data::ConsultaSelecao consultaListagem(const OpcoesListagens& o)
{
    using namespace listagens_impl;
    if (o.listagem < 0 || o.listagem > kListagemAniversariantes)
        throw data::FiltroBaseErro(QStringLiteral("Selecione uma listagem."));
    if (o.listagem == kListagemEventos) {
        return {QStringLiteral("SELECT * FROM PROVENTOS WHERE ATIVO = :ATIVO ORDER BY CODIGO, NOME"),
                {{QStringLiteral("ATIVO"), db::Value(o.eventosInativos ? QStringLiteral("N") : QStringLiteral("S"))}}};
    }
    const bool comComp = !o.base.ano.isEmpty() && !o.base.mes.isEmpty();
    if (o.listagem == kListagemAniversariantes) {
        data::CondicaoFiltro c;
        if (comComp) {
            c = data::filtroBase(o.base, data::FiltroSobre::Folha, true);
            c.sql += QStringLiteral(" AND EXTRACT(MONTH FROM FUNC.DATANASC) = :LA_MES");
            c.params.emplace_back(QStringLiteral("LA_MES"), db::Value(std::int64_t(o.base.mes.toInt())));
        } else {
            c = data::filtroBase(o.base, data::FiltroSobre::Folha, false);
            c.sql += QStringLiteral(" AND F.ANO_REF = :LA_ANO AND FUNC.DATANASC IS NOT NULL");
            c.params.emplace_back(QStringLiteral("LA_ANO"), db::Value(o.base.ano));
        }
        return {QStringLiteral("SELECT FUNC.NOME, FUNC.CPF, FUNC.DATANASC FROM FUNCIONARIO FUNC "
                               "JOIN FOLHA F ON FUNC.MATRICULA = F.CD_FUNCIONA WHERE 1 = 1") +
                    c.sql + QStringLiteral(" GROUP BY FUNC.NOME, FUNC.CPF, FUNC.DATANASC ORDER BY FUNC.NOME"),
                c.params};
    }
    const Item& it = kItens[o.listagem];
    const QString a = QString::fromLatin1(it.alias);
    const QString nome = o.listagem == 6 ? QStringLiteral("N.REF") : a + QStringLiteral(".NOME");
    QString extras;
    QString grupoExtras;
    if (o.listagem == 1) {
        extras = QStringLiteral(", C.CBO, C.SALARIO_BASE");
        grupoExtras = QStringLiteral(", C.CBO, C.SALARIO_BASE");
    } else if (o.listagem == 6) {
        extras = QStringLiteral(", N.SALARIO");
        grupoExtras = QStringLiteral(", N.SALARIO");
    }
    const QString inicio = QStringLiteral("SELECT ") + nome + QStringLiteral(" SAIDANOME, ") + a +
                           QStringLiteral(".CODIGO SAIDACOD, COUNT(DISTINCT %1) FUNC") + extras +
                           QStringLiteral(" FROM ") + QString::fromLatin1(it.tabela);
    const QString fim = QStringLiteral(" GROUP BY ") + nome + QStringLiteral(", ") + a + QStringLiteral(".CODIGO") + grupoExtras;
    data::CondicaoFiltro c;
    QString sql;
    if (!comComp) {
        // Without a competence: the active bonds of the register under each item.
        c = data::condicaoBancoVinculo(o.base, o.banco);
        data::FiltroBaseEscolhas e = o.base;
        e.ano.clear();
        e.mes.clear();
        e.tipoFolha.clear();
        c.append(data::filtroBase(e, data::FiltroSobre::Vinculo, false));
        sql = inicio.arg(QStringLiteral("VF.MATRICULA")) + QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON ") + a +
              QStringLiteral(".CODIGO = ") + QString::fromLatin1(it.vinculo) +
              QStringLiteral(" JOIN FUNCIONARIO F ON F.MATRICULA = VF.CD_FUNCIONA WHERE 1 = 1") + kAtivo + c.sql + fim;
        return {sql, c.params};
    }
    c = data::filtroBase(o.base, data::FiltroSobre::Folha, true);
    if (it.folha != nullptr) {
        sql = inicio.arg(QStringLiteral("F.MATRICULA")) + QStringLiteral(" JOIN FOLHA F ON ") + a +
              QStringLiteral(".CODIGO = ") + QString::fromLatin1(it.folha) + QStringLiteral(" WHERE 1 = 1") + c.sql + fim;
        return {sql, c.params};
    }
    // Salary levels and bond types reach the bonds: the bank applies there.
    c.append(data::condicaoBancoVinculo(o.base, o.banco));
    if (o.listagem == 6) {
        if (!o.base.vinculos.isEmpty()) {
            data::FiltroLista tipos;
            tipos.excluir = false;
            for (std::int64_t v : o.base.vinculos)
                tipos.codigos << QString::number(v);
            c.append(data::condicaoLista(QStringLiteral("VF.VINCULO"), tipos, QStringLiteral("LV"), false));
        }
        sql = inicio.arg(QStringLiteral("VF.MATRICULA")) +
              QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON N.CODIGO = VF.CD_NIVSAL "
                             "JOIN FOLHA F ON VF.MATRICULA = F.MATRICULA WHERE 1 = 1") +
              c.sql + kAtivo + fim;
    } else {
        // A type is listed when a pay row of that type matches; it counts its active bonds.
        sql = inicio.arg(QStringLiteral("VF.MATRICULA")) +
              QStringLiteral(" JOIN VINCULOS_FUNCIONARIO VF ON V.CODIGO = VF.VINCULO WHERE 1 = 1 "
                             "AND EXISTS (SELECT 1 FROM FOLHA F WHERE F.VINCULO = V.CODIGO") +
              c.sql + QStringLiteral(")") + kAtivo + fim;
    }
    return {sql, c.params};
}

QStringList linhasIncidencias(const std::function<QString(const QString& coluna)>& valor)
{
    QStringList linhas;
    QStringList atual;
    for (const listagens_impl::Flag& f : listagens_impl::kFlags) {
        if (valor(QString::fromLatin1(f.coluna)).trimmed() != u"S")
            continue;
        atual << QString::fromUtf8(f.nome);
        if (atual.size() == 7) {
            linhas << atual.join(QStringLiteral(" - "));
            atual.clear();
        }
    }
    if (!atual.isEmpty())
        linhas << atual.join(QStringLiteral(" - "));
    return linhas;
}

QString idadeTexto(const QDate& nascimento, const QDate& hoje)
{
    const int anos = FuncaoGeral::AnosCompletos(nascimento, hoje);
    return QString::number(anos) + (anos == 1 ? QStringLiteral(" Ano") : QStringLiteral(" Anos"));
}

report::Report definicaoListagens(const report::EntityInfo& entidade, const OpcoesListagens& o,
                                  const report::DataSource* filtros)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    using report::Font;
    const QString titulo = titulosListagens().value(o.listagem);
    report::Report r = listagens_impl::moldura(entidade, titulo);
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font val = Font::arial(8);
    const bool cbo = o.listagem == 1;
    const bool salario = o.listagem == 1 || o.listagem == 6;
    const double xDesc = 22, xCbo = 110, xSal = 130, xQtde = w - 25;
    // One group over every line: its header repeats the headings on each page of
    // the lines (not on the filter summary's), its footer carries the total.
    report::Group todas;
    todas.name = QStringLiteral("linhas");
    r.groups.append(todas);
    report::Band cab(QStringLiteral("colunas"), BandKind::GroupHeader, 6, 0);
    cab.repeatOnNewPage = true;
    cab.add(Element::label(QStringLiteral("CÓDIGO"), QRectF(0, 1, 20, 4)).withFont(rot));
    cab.add(Element::label(o.listagem == 6 ? QStringLiteral("Referência") : QStringLiteral("DESCRIÇÃO"),
                           QRectF(xDesc, 1, 80, 4))
                .withFont(rot));
    if (cbo)
        cab.add(Element::label(QStringLiteral("CBO"), QRectF(xCbo, 1, 18, 4)).withFont(rot));
    if (salario)
        cab.add(Element::label(QStringLiteral("Salário Base"), QRectF(xSal, 1, 30, 4), Align::Right).withFont(rot));
    cab.add(Element::label(QStringLiteral("QTDE. FUNC"), QRectF(xQtde, 1, 25, 4), Align::Right).withFont(rot));
    cab.add(Element::hline(0, 5.8, w));
    r.addBand(cab);
    report::Band d(QStringLiteral("linha"), BandKind::Detail, 5);
    d.add(Element::column(QStringLiteral("SAIDACOD"), QRectF(0, 0.5, 20, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("SAIDANOME"), QRectF(xDesc, 0.5, cbo ? 86 : 100, 4)).withFont(val));
    if (cbo)
        d.add(Element::column(QStringLiteral("CBO"), QRectF(xCbo, 0.5, 18, 4)).withFont(val));
    if (salario)
        d.add(Element::column(o.listagem == 1 ? QStringLiteral("SALARIO_BASE") : QStringLiteral("SALARIO"),
                              QRectF(xSal, 0.5, 30, 4), QStringLiteral("###,###,##0.00"), Align::Right)
                  .withFont(val));
    d.add(Element::column(QStringLiteral("FUNC"), QRectF(xQtde, 0.5, 25, 4), {}, Align::Right).withFont(val));
    if (o.impLinhas)
        d.add(Element::hline(0, 4.9, w, 0.1));
    r.addBand(d);
    report::Aggregate total;
    total.name = QStringLiteral("totalFunc");
    total.field = QStringLiteral("FUNC");
    r.aggregates << total;
    report::Band s(QStringLiteral("total"), BandKind::GroupFooter, 7, 0);
    s.add(Element::hline(0, 0.5, w));
    s.add(Element::label(QStringLiteral("Total de Vínculos :"), QRectF(xQtde - 50, 1.5, 50, 4), Align::Right).withFont(rot));
    s.add(Element::sum(QStringLiteral("totalFunc"), QRectF(xQtde, 1.5, 25, 4)).withFont(rot));
    r.addBand(s);
    if (o.exibirFiltros && filtros != nullptr)
        adicionarResumoFiltro(r, filtros, 3);
    return r;
}

report::Report definicaoListagemEventos(const report::EntityInfo& entidade, const OpcoesListagens& o)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r = listagens_impl::moldura(entidade, QStringLiteral("LISTAGEM DE EVENTOS"));
    const double w = r.width();
    const Font rot = Font::arial(7, true);
    const Font val = Font::arial(7);
    const double xs[] = {0, 15, 85, 110, 145, 162};
    const double ws[] = {14, 69, 24, 34, 16, w - 162};
    const QStringList titulos = {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("TIPO DE EVENTO"),
                                 QStringLiteral("FORMATO DE OPERAÇÃO"), QStringLiteral("FIXO"), QStringLiteral("VALOR FIXO")};
    const QList<report::RowFunction> valores = {
        [](const report::DataSource& d, int row) { return d.value(row, QStringLiteral("CODIGO")); },
        [](const report::DataSource& d, int row) { return d.value(row, QStringLiteral("NOME")); },
        [](const report::DataSource& d, int row) {
            return report::Value(listagens_impl::txt(d, row, "TIPO") == u"+" ? QStringLiteral("CRÉDITO") : QStringLiteral("DÉBITO"));
        },
        [](const report::DataSource& d, int row) {
            return report::Value(listagens_impl::txt(d, row, "OPERACAO") == u"M" ? QStringLiteral("MOEDA") : QStringLiteral("PERCENTUAL"));
        },
        [](const report::DataSource& d, int row) {
            return report::Value(listagens_impl::txt(d, row, "FIXO") == u"S" ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
        },
        [](const report::DataSource& d, int row) {
            if (listagens_impl::txt(d, row, "VALOR_FIXO") != u"S")
                return report::Value(QString());
            return report::Value(report::formatValue(d.value(row, QStringLiteral("VALOR")), QStringLiteral("###,##0.00")));
        },
    };
    if (!o.infoEvento) {
        report::Band cab(QStringLiteral("colunas"), BandKind::ColumnHeader, 6);
        for (int i = 0; i < 6; ++i)
            cab.add(Element::label(titulos.at(i), QRectF(xs[i], 1, ws[i], 4), i == 5 ? Align::Right : Align::Left).withFont(rot));
        cab.add(Element::hline(0, 5.8, w));
        r.addBand(cab);
        report::Band d(QStringLiteral("evento"), BandKind::Detail, report::pxToMm(17));
        for (int i = 0; i < 6; ++i)
            d.add(Element::expr(valores.at(i), QRectF(xs[i], 0.5, ws[i], 4), {}, i == 5 ? Align::Right : Align::Left).withFont(val));
        r.addBand(d);
        return r;
    }
    report::Band d(QStringLiteral("evento"), BandKind::Detail, 24);
    for (int i = 0; i < 6; ++i) {
        d.add(Element::label(titulos.at(i), QRectF(xs[i], 0.5, ws[i], 4)).withFont(rot));
        d.add(Element::expr(valores.at(i), QRectF(xs[i], 4.5, ws[i], 4)).withFont(val));
    }
    d.add(Element::label(QStringLiteral("CLASSIFICAÇÃO:"), QRectF(0, 9.5, 25, 4)).withFont(rot));
    d.add(Element::expr(
              [](const report::DataSource& ds, int row) {
                  return report::Value(listagens_impl::txt(ds, row, "CLASSIFICACAO") == u"O" ? QStringLiteral("ORÇAMENTÁRIO")
                                                                                           : QStringLiteral("EXTRA-ORÇAMENTÁRIO"));
              },
              QRectF(25, 9.5, 45, 4))
              .withFont(val));
    d.add(Element::label(QStringLiteral("INFORMADO AO TCM:"), QRectF(75, 9.5, 32, 4)).withFont(rot));
    d.add(Element::expr(
              [](const report::DataSource& ds, int row) {
                  return report::Value(listagens_impl::txt(ds, row, "INF_TCM") == u"S" ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
              },
              QRectF(107, 9.5, 20, 4))
              .withFont(val));
    d.add(Element::label(QStringLiteral("INCIDÊNCIAS DO EVENTO"), QRectF(0, 14.5, 60, 4)).withFont(rot));
    Element memo = Element::memo(QString(), QRectF(0, 18.5, w, 4));
    memo.font = val;
    memo.named(QStringLiteral("incidencias"));
    d.add(memo);
    // The incidence lines of this event, built afresh for each one.
    d.beforePrint = [](report::PrintContext& ctx) {
        ctx.band->element(QStringLiteral("incidencias"))->text =
            linhasIncidencias([&](const QString& c) { return listagens_impl::txt(*ctx.data, ctx.row, c); })
                .join(QLatin1Char('\n'));
    };
    d.borderBottom = true;
    r.addBand(d);
    return r;
}

report::Report definicaoListagemAniversariantes(const report::EntityInfo& entidade, const OpcoesListagens& o)
{
    using report::Align;
    using report::BandKind;
    using report::Element;
    using report::Font;
    report::Report r = listagens_impl::moldura(entidade, QStringLiteral("LISTAGEM DE ANIVERSARIANTES"));
    const double w = r.width();
    const Font rot = Font::arial(8, true);
    const Font val = Font::arial(8);
    report::Band cab(QStringLiteral("colunas"), BandKind::ColumnHeader, 6);
    cab.add(Element::label(QStringLiteral("NOME"), QRectF(0, 1, 95, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("CPF"), QRectF(97, 1, 30, 4)).withFont(rot));
    cab.add(Element::label(QStringLiteral("DATA DE NASCIMENTO"), QRectF(130, 1, 35, 4)).withFont(rot));
    if (o.mostrarIdade)
        cab.add(Element::label(QStringLiteral("IDADE"), QRectF(w - 22, 1, 22, 4), Align::Right).withFont(rot));
    cab.add(Element::hline(0, 5.8, w));
    r.addBand(cab);
    report::Band d(QStringLiteral("pessoa"), BandKind::Detail, 5);
    d.add(Element::column(QStringLiteral("NOME"), QRectF(0, 0.5, 95, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("CPF"), QRectF(97, 0.5, 30, 4)).withFont(val));
    d.add(Element::column(QStringLiteral("DATANASC"), QRectF(130, 0.5, 35, 4)).withFont(val));
    if (o.mostrarIdade) {
        const QDate hoje = o.hoje.isValid() ? o.hoje : QDate::currentDate();
        d.add(Element::expr(
                  [hoje](const report::DataSource& ds, int row) {
                      const report::Value& v = ds.value(row, QStringLiteral("DATANASC"));
                      const QDate n = std::holds_alternative<QDate>(v) ? std::get<QDate>(v) : QDate();
                      return report::Value(idadeTexto(n, hoje));
                  },
                  QRectF(w - 22, 0.5, 22, 4), {}, Align::Right)
                  .withFont(val));
    }
    r.addBand(d);
    return r;
}

std::optional<report::Document> documentoListagem(const FuncaoGeral::DbCtx& c, const OpcoesListagens& o,
                                                  report::PageStorage storage)
{
    report::DataSource linhas = data::cursorRelatorio(executarConsulta(c.tx, consultaListagem(o)));
    if (linhas.isEmpty())
        return std::nullopt;
    const report::EntityInfo entidade = data::entidadeRelatorio(c, true);
    if (o.listagem == kListagemEventos)
        return report::layout(definicaoListagemEventos(entidade, o), linhas, nullptr, storage);
    if (o.listagem == kListagemAniversariantes)
        return report::layout(definicaoListagemAniversariantes(entidade, o), linhas, nullptr, storage);
    const report::DataSource filtros = resumoFiltroEmColunas(o.filtros, 3);
    return report::layout(definicaoListagens(entidade, o, &filtros), linhas, nullptr, storage);
}

TFrmFiltroRptListagens::TFrmFiltroRptListagens(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptListagens"));
    setWindowTitle(QStringLiteral("Listagens"));
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* l = new QGridLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    CBBTIPO_RES = new QComboBox(area);
    CBBTIPO_RES->setObjectName(QStringLiteral("CBBTIPO_RES"));
    CBBTIPO_RES->addItems(titulosListagens());
    CBBTIPO_RES->setCurrentIndex(-1);
    CBBTIPO_RES->setMinimumWidth(260);
    auto* lTipo = new QLabel(QStringLiteral("Selecione a &Listagem"), area);
    lTipo->setBuddy(CBBTIPO_RES);
    CBDadosFiltro = new QCheckBox(QStringLiteral("Imprimir &Dados do Filtro"), area);
    CBDadosFiltro->setObjectName(QStringLiteral("CBDadosFiltro"));
    CBImpLinhas = new QCheckBox(QStringLiteral("Imprimir L&inhas"), area);
    CBImpLinhas->setObjectName(QStringLiteral("CBImpLinhas"));
    CBEveIna = new QCheckBox(QStringLiteral("Somente Eventos I&nativos"), area);
    CBEveIna->setObjectName(QStringLiteral("CBEveIna"));
    CBInfoEvento = new QCheckBox(QStringLiteral("Todas as In&formações do Evento"), area);
    CBInfoEvento->setObjectName(QStringLiteral("CBInfoEvento"));
    CBIdade = new QCheckBox(QStringLiteral("Mostrar Ida&de"), area);
    CBIdade->setObjectName(QStringLiteral("CBIdade"));
    CBIdade->setText(QStringLiteral("Mostrar Idad&e"));
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(3);
    EBanco->setMaximumWidth(60);
    EBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), EBanco));
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), area);
    lBanco->setBuddy(EBanco);
    l->addWidget(lTipo, 0, 0);
    l->addWidget(CBBTIPO_RES, 0, 1, 1, 2);
    l->addWidget(lBanco, 0, 3);
    l->addWidget(EBanco, 0, 4);
    l->addWidget(CBDadosFiltro, 1, 0);
    l->addWidget(CBImpLinhas, 1, 1);
    l->addWidget(CBEveIna, 2, 0);
    l->addWidget(CBInfoEvento, 2, 1);
    l->addWidget(CBIdade, 2, 2);
    l->setColumnStretch(5, 1);
    connect(CBBTIPO_RES, &QComboBox::currentIndexChanged, this, [this] { CBBTIPO_RESChange(); });
    CBBTIPO_RESChange();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

void TFrmFiltroRptListagens::CBBTIPO_RESChange()
{
    const int i = CBBTIPO_RES->currentIndex();
    CBEveIna->setVisible(i == kListagemEventos);
    CBInfoEvento->setVisible(i == kListagemEventos);
    CBIdade->setVisible(i == kListagemAniversariantes);
}

OpcoesListagens TFrmFiltroRptListagens::opcoes() const
{
    OpcoesListagens o;
    o.base = escolhas();
    o.banco = EBanco->text().trimmed().toUpper();
    o.listagem = CBBTIPO_RES->currentIndex();
    o.impLinhas = CBImpLinhas->isChecked();
    o.exibirFiltros = CBDadosFiltro->isChecked();
    o.eventosInativos = CBEveIna->isChecked();
    o.infoEvento = CBInfoEvento->isChecked();
    o.mostrarIdade = CBIdade->isChecked();
    o.hoje = QDate::currentDate();
    for (int i = 0; i < cdsFiltro.recordCount(); ++i)
        o.filtros.push_back({cdsFiltro.valueAt(i, 1).toString(), cdsFiltro.valueAt(i, 0).toString()});
    return o;
}

void TFrmFiltroRptListagens::BTNOKClick()
{
    if (CBBTIPO_RES->currentIndex() < 0)
        recusar(QStringLiteral("Selecione uma listagem."));
    // The base's OK fills the filter summary the listing may print.
    ui::TFrmFiltroBase::BTNOKClick();
    std::optional<report::Document> doc;
    try {
        doc = documentoListagem(db(), opcoes(), report::PageStorage::TemporaryFile);
    } catch (const data::FiltroBaseErro& x) {
        recusar(x.message());
    }
    if (!doc) {
        mensagem(QStringLiteral("Essa consulta não retornou nenhum registro."));
        return;
    }
    mostrarDocumento(*doc);
}

} // namespace reports_employees
