#include "reports/employees/reports/RelDependentes.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/RelFuncionarios.h"
#include "ui/TFrmCSV.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace reports_employees {

namespace rel_dependentes_impl {

using report::Band;
using report::BandKind;
using report::Element;
using report::Font;

const QString kConsultaVazia = QStringLiteral("Essa consulta não retornou nenhum registro.");

// The bonds of the choices (types, competence, codes) and their bank.
data::CondicaoFiltro condicaoVinculos(const EscolhaDependentes& e)
{
    data::CondicaoFiltro c = data::filtroBase(e.base, data::FiltroSobre::Vinculo, true);
    c.append(data::condicaoBancoVinculo(e.base, e.banco));
    return c;
}

QLineEdit* editBanco(QWidget* area, int maximo)
{
    auto* l = new QHBoxLayout;
    auto* rotulo = new QLabel(QStringLiteral("Banco"), area);
    auto* e = new QLineEdit(area);
    e->setObjectName(QStringLiteral("EBanco"));
    e->setMaxLength(maximo);
    e->setMaximumWidth(60);
    rotulo->setBuddy(e);
    l->addWidget(rotulo);
    l->addWidget(e);
    l->addStretch();
    if (auto* box = qobject_cast<QBoxLayout*>(area->layout()))
        box->addLayout(l);
    return e;
}

} // namespace rel_dependentes_impl

data::ConsultaSelecao consultaDependentes(const EscolhaDependentes& e)
{
    const data::CondicaoFiltro c = rel_dependentes_impl::condicaoVinculos(e);
    // The kinds are stored with two digits ("01"); the one-digit form is read too.
    const QString sql =
        QStringLiteral("SELECT VF.MATRICULA, FUNC.NOME NOMEFUNC, DEP.NOME NOMEDEP, DEP.DAT_NASC DEPNASC, DEP.DEP_SF, "
                       "DEP.IRRF, CASE WHEN DEP.TIPO_DEP IN ('01', '1') THEN '1 - Filho' "
                       "WHEN DEP.TIPO_DEP IN ('02', '2') THEN '2 - Pai/Mãe' "
                       "WHEN DEP.TIPO_DEP IN ('03', '3') THEN '3 - Cônjuge' "
                       "WHEN DEP.TIPO_DEP IN ('04', '4') THEN '4 - Outros' END AS TIPO_DEP, DEP.SEXO "
                       "FROM DEPENDENTES DEP, FUNCIONARIO FUNC, VINCULOS_FUNCIONARIO VF "
                       "WHERE DEP.COD_FUNCIO = FUNC.MATRICULA AND VF.CD_FUNCIONA = FUNC.MATRICULA") +
        c.sql +
        // The bond after the person keeps each bond's dependants together under its heading.
        (e.ordem.startsWith(u'2') ? QStringLiteral(" ORDER BY FUNC.MATRICULA, VF.MATRICULA, DEP.NOME")
                                  : QStringLiteral(" ORDER BY FUNC.NOME, VF.MATRICULA, DEP.NOME"));
    return {sql, c.params};
}

report::Report definicaoDependentes(const report::EntityInfo& entidade)
{
    using namespace rel_dependentes_impl;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Portrait).margins(10, 8, 10, 8);
    report::FrameOptions fo;
    fo.title = QStringLiteral("RELATÓRIO DE DEPENDENTES");
    fo.showCnpjInFooter = false;
    report::EntityInfo semEndereco = entidade;
    semEndereco.address.clear();
    addPageFrame(r, semEndereco, fo);
    const double w = r.width();
    const Font titulo = Font::arial(7, true);
    const Font corpo = Font::arial(7);

    report::Group vinculo;
    vinculo.name = QStringLiteral("vinculo");
    vinculo.fields = {QStringLiteral("MATRICULA")};
    r.groups.append(vinculo);
    Band cab(QStringLiteral("vinculo"), BandKind::GroupHeader, 15, 0);
    cab.add(Element::box(QRectF(0, 0.5, w, 4.5), 0.2, QColor(225, 225, 225)));
    cab.add(Element::label(QStringLiteral("Matrícula"), QRectF(1, 1, 20, 3.6)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Nome do Funcionário"), QRectF(24, 1, 100, 3.6)).withFont(titulo));
    cab.add(Element::column(QStringLiteral("MATRICULA"), QRectF(1, 5.5, 20, 3.6)).withFont(corpo));
    cab.add(Element::column(QStringLiteral("NOMEFUNC"), QRectF(24, 5.5, 120, 3.6)).withFont(corpo));
    const double xNasc = 96, xTipo = 118, xSexo = 150, xSf = 162, xIr = 172;
    cab.add(Element::label(QStringLiteral("Nome do Dependente"), QRectF(6, 10.5, 80, 3.6)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Nascimento"), QRectF(xNasc, 10.5, 20, 3.6)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Tipo/Parentesco"), QRectF(xTipo, 10.5, 30, 3.6)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("Sexo"), QRectF(xSexo, 10.5, 10, 3.6)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("SF"), QRectF(xSf, 10.5, 8, 3.6)).withFont(titulo));
    cab.add(Element::label(QStringLiteral("IRRF"), QRectF(xIr, 10.5, 10, 3.6)).withFont(titulo));
    cab.add(Element::hline(0, 14.5, w));
    r.addBand(cab);

    Band det(QStringLiteral("detail"), BandKind::Detail, 4.2);
    det.add(Element::column(QStringLiteral("NOMEDEP"), QRectF(6, 0.3, xNasc - 8, 3.6)).withFont(corpo));
    det.add(Element::column(QStringLiteral("DEPNASC"), QRectF(xNasc, 0.3, 20, 3.6)).withFont(corpo));
    det.add(Element::column(QStringLiteral("TIPO_DEP"), QRectF(xTipo, 0.3, 30, 3.6)).withFont(corpo));
    det.add(Element::column(QStringLiteral("SEXO"), QRectF(xSexo, 0.3, 10, 3.6)).withFont(corpo));
    det.add(Element::column(QStringLiteral("DEP_SF"), QRectF(xSf, 0.3, 8, 3.6)).withFont(corpo));
    det.add(Element::column(QStringLiteral("IRRF"), QRectF(xIr, 0.3, 10, 3.6)).withFont(corpo));
    r.addBand(det);
    Band pe(QStringLiteral("vinculoFim"), BandKind::GroupFooter, 2, 0);
    r.addBand(pe);
    return r;
}

report::Document documentoDependentes(const FuncaoGeral::DbCtx& c, const EscolhaDependentes& e,
                                      report::PageStorage storage)
{
    const report::DataSource linhas = data::cursorRelatorio(abrirConsulta(c.tx, consultaDependentes(e)));
    return report::layout(definicaoDependentes(data::entidadeRelatorio(c, true)), linhas, nullptr, storage);
}

QDate dataReferenciaTermo(const QString& ano, const QString& mes)
{
    bool okAno = false, okMes = false;
    const int a = ano.trimmed().toInt(&okAno);
    const int m = mes.left(2).toInt(&okMes);
    const QDate primeiro(a, m, 1);
    if (!okAno || !okMes || ano.trimmed().size() != 4 || !primeiro.isValid())
        return {};
    return primeiro.addMonths(1).addDays(-1);
}

data::ConsultaSelecao consultaTermoSF(const EscolhaDependentes& e, const QDate& referencia)
{
    const data::CondicaoFiltro c = rel_dependentes_impl::condicaoVinculos(e);
    // DATEDIFF(YEAR ...) is the difference of the year parts, not the completed age.
    const QString sql =
        QStringLiteral("SELECT FUNC.CPF, FUNC.NOME NOME_FUNC, FUNC.RG, DEP.NOME NOME_DEP, DEP.DAT_NASC, "
                       "E.RAZAO_SOCIAL NOME_ENTIDADE, E.INSCRICAO CNPJ_ENTIDADE "
                       "FROM FUNCIONARIO FUNC, DEPENDENTES DEP, VINCULOS_FUNCIONARIO VF, ENTIDADE E "
                       "WHERE DEP.COD_FUNCIO = FUNC.MATRICULA AND VF.CD_FUNCIONA = FUNC.MATRICULA "
                       "AND (DEP.TIPO_DEP = '01' OR DEP.TIPO_DEP = '05') AND E.ENT_PADRAO = 'S' "
                       "AND DATEDIFF(YEAR, DEP.DAT_NASC, CAST(:TSF_REF AS TIMESTAMP)) <= 14") +
        c.sql +
        QStringLiteral(" GROUP BY FUNC.NOME, FUNC.CPF, FUNC.RG, DEP.NOME, DEP.DAT_NASC, E.RAZAO_SOCIAL, E.INSCRICAO "
                       "ORDER BY FUNC.NOME, FUNC.CPF");
    data::ConsultaSelecao s{sql, c.params};
    s.params.emplace_back(QStringLiteral("TSF_REF"), db::Value(referencia));
    return s;
}

report::Report definicaoTermoSF(const report::EntityInfo& entidade)
{
    using namespace rel_dependentes_impl;
    report::Report r;
    r.page = report::PageSetup::a4(report::Orientation::Portrait).margins(15, 10, 15, 10);
    r.title = QStringLiteral("TERMO DE RESPONSABILIDADE");
    const double w = r.width();
    const Font negrito = Font::arial(9, true);
    const Font corpo = Font::arial(9);

    Band cab(QStringLiteral("cabecalho"), BandKind::PageHeader, 34);
    if (!entidade.logo.isEmpty())
        cab.add(Element::image(QRectF(0, 0, 24, 20), entidade.logo));
    cab.add(Element::label(QStringLiteral("TERMO DE RESPONSABILIDADE "), QRectF(26, 2, w - 26, 6), report::Align::Center)
                .withFont(Font::arial(12, true)));
    cab.add(Element::label(QStringLiteral("(CONCESSÃO DE SALÁRIO-FAMÍLIA - PORTARIA Nº MPAS - 3.040/82)"),
                           QRectF(26, 9, w - 26, 5), report::Align::Center)
                .withFont(negrito));
    cab.add(Element::box(QRectF(0, 22, w, 11), 0.2));
    cab.add(Element::label(QStringLiteral("EMPRESA"), QRectF(1, 22.5, 30, 4)).withFont(Font::arial(7, true)));
    cab.add(Element::label(entidade.name, QRectF(1, 27, w * 0.65, 5)).withFont(corpo));
    cab.add(Element::label(QStringLiteral("Nº CNPJ"), QRectF(w * 0.68, 22.5, 30, 4)).withFont(Font::arial(7, true)));
    cab.add(Element::label(report::formatCnpj(entidade.cnpj), QRectF(w * 0.68, 27, w * 0.3, 5)).withFont(corpo));
    r.addBand(cab);

    report::Group pessoa;
    pessoa.name = QStringLiteral("segurado");
    pessoa.fields = {QStringLiteral("CPF")};
    pessoa.pageBreakAfter = true;
    r.groups.append(pessoa);
    Band g(QStringLiteral("segurado"), BandKind::GroupHeader, 30, 0);
    g.add(Element::box(QRectF(0, 1, w, 11), 0.2));
    g.add(Element::label(QStringLiteral("NOME DO SEGURADO"), QRectF(1, 1.5, 60, 4)).withFont(Font::arial(7, true)));
    g.add(Element::column(QStringLiteral("NOME_FUNC"), QRectF(1, 6, w * 0.65, 5)).withFont(corpo));
    g.add(Element::label(QStringLiteral("IDENTIDADE"), QRectF(w * 0.68, 1.5, 40, 4)).withFont(Font::arial(7, true)));
    g.add(Element::column(QStringLiteral("RG"), QRectF(w * 0.68, 6, w * 0.3, 5)).withFont(corpo));
    g.add(Element::label(QStringLiteral("BENEFICIÁRIOS"), QRectF(0, 15, w, 5), report::Align::Center).withFont(negrito));
    g.add(Element::box(QRectF(0, 21, w, 7), 0.2, QColor(225, 225, 225)));
    g.add(Element::label(QStringLiteral("NOME DO FILHO"), QRectF(2, 22.5, 100, 4)).withFont(negrito));
    g.add(Element::label(QStringLiteral("DATA DO NASCIMENTO"), QRectF(w * 0.68, 22.5, 60, 4)).withFont(negrito));
    r.addBand(g);
    Band det(QStringLiteral("filho"), BandKind::Detail, 6);
    det.add(Element::column(QStringLiteral("NOME_DEP"), QRectF(2, 1, w * 0.65, 4.5)).withFont(corpo));
    det.add(Element::column(QStringLiteral("DAT_NASC"), QRectF(w * 0.68, 1, 40, 4.5)).withFont(corpo));
    det.add(Element::hline(0, 5.8, w, 0.1));
    r.addBand(det);

    static const char* const kDeclaracao[] = {
        "Pelo presente TERMO DE RESPONSABILIDADE  declaro  estar   ciente  de    que   deverei",
        "comunicar de imediato a ocorrência dos seguintes  fatos  ou   ocorrências  que  determinem",
        "a perda do direito ao salário-família.",
        "- ÓBITO DE FILHO;",
        "- CESSAÇÃO DA INVALIDEZ DE FILHO INVÁLIDO;",
        "- SENTENÇA JUDICIAL QUE DETERMINE O PAGAMENTO A OUTREM",
        "  (Casos de desquite ou separação, abandono de filho ou perda do pátrio poder).",
        "Estou ciente, ainda, de que a falta de cumprimento   do  compromisso   ora  assumido, além  ",
        "de obrigar à devolução das importâncias indevidas,  sujeitar-me-á às   penalidades previstas ",
        "no art. 171 do Código Penal e à  rescisão  do  contrato   de   trabalho,  por justa causa,  nos ",
        "termos do art. 482 da Consolidação das Leis do Trabalho.",
    };
    Band pe(QStringLiteral("declaracao"), BandKind::PageFooter, 86);
    double y = 1;
    for (const char* linha : kDeclaracao) {
        pe.add(Element::label(QString::fromUtf8(linha), QRectF(0, y, w, 4.6)).withFont(corpo));
        y += 5;
    }
    y += 3;
    pe.add(Element::box(QRectF(0, y, w * 0.45, 10), 0.2));
    pe.add(Element::label(QStringLiteral("LOCAL"), QRectF(1, y + 0.5, 30, 4)).withFont(Font::arial(7, true)));
    pe.add(Element::box(QRectF(w * 0.47, y, w * 0.25, 10), 0.2));
    pe.add(Element::label(QStringLiteral("DATA"), QRectF(w * 0.47 + 1, y + 0.5, 30, 4)).withFont(Font::arial(7, true)));
    pe.add(Element::box(QRectF(w * 0.76, y, w * 0.24, 22), 0.2));
    pe.add(Element::label(QStringLiteral("Impressão"), QRectF(w * 0.76, y + 7, w * 0.24, 4), report::Align::Center)
               .withFont(Font::arial(7)));
    pe.add(Element::label(QStringLiteral("Digital"), QRectF(w * 0.76, y + 11, w * 0.24, 4), report::Align::Center)
               .withFont(Font::arial(7)));
    pe.add(Element::label(QStringLiteral("________________________________________________________"),
                          QRectF(0, y + 15, w * 0.72, 4.6))
               .withFont(corpo));
    pe.add(Element::label(QStringLiteral("ASSINATURA"), QRectF(0, y + 20, w * 0.72, 4), report::Align::Center)
               .withFont(Font::arial(7, true)));
    r.addBand(pe);
    return r;
}

report::Document documentoTermoSF(const FuncaoGeral::DbCtx& c, const EscolhaDependentes& e, const QDate& referencia,
                                  report::PageStorage storage)
{
    const report::DataSource linhas = data::cursorRelatorio(abrirConsulta(c.tx, consultaTermoSF(e, referencia)));
    return report::layout(definicaoTermoSF(data::entidadeRelatorio(c, true)), linhas, nullptr, storage);
}

// ----------------------------------------------------------------- forms

TFrmFiltroRptDependentes1::TFrmFiltroRptDependentes1(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptDependentes1"));
    setWindowTitle(QStringLiteral("Relatório de dependentes"));
    CBBORDEM->clear();
    CBBORDEM->addItems({QStringLiteral("1 - Nome"), QStringLiteral("2 - Matrícula")});
    CBBORDEM->setCurrentIndex(0);
    QWidget* area = areaPropria();
    auto* l = new QHBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    EBanco = rel_dependentes_impl::editBanco(area, 3);
    CBCSV = new QCheckBox(QStringLiteral("Gerar em Arquivo CSV"), area);
    CBCSV->setObjectName(QStringLiteral("CBCSV"));
    l->addWidget(CBCSV);
    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    auto* li = new QHBoxLayout(imprimir);
    // Shown as it always was; the listing prints the same with or without it.
    CbFiltros = new QCheckBox(QStringLiteral("Filtros"), imprimir);
    CbFiltros->setObjectName(QStringLiteral("CbFiltros"));
    li->addWidget(CbFiltros);
    l->addWidget(imprimir);
    l->addStretch();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
    exportarCsv = [this](std::function<UMalaDireta::LinhasCSV()> fonte) {
        ui::TFrmCSV csv(std::move(fonte), this->context().env.mensagens, this);
        csv.exec();
    };
}

EscolhaDependentes TFrmFiltroRptDependentes1::escolha() const
{
    return {escolhas(), EBanco->text().trimmed(), CBBORDEM->currentText()};
}

void TFrmFiltroRptDependentes1::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const EscolhaDependentes e = escolha();
    data::ConsultaSelecao s;
    try {
        s = consultaDependentes(e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    FuncaoGeral::DbCtx c = db();
    {
        db::Query q = abrirConsulta(c.tx, s);
        if (!q.next()) {
            mensagem(rel_dependentes_impl::kConsultaVazia);
            return;
        }
    }
    if (CBCSV->isChecked()) {
        exportarCsv(fonteCsv(c.tx, s));
        return;
    }
    mostrarDocumento(documentoDependentes(c, e, report::PageStorage::TemporaryFile));
}

TFrmFiltroRptTermoSF::TFrmFiltroRptTermoSF(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptTermoSF"));
    setWindowTitle(QStringLiteral("Termo de Responsabilidade de Salário Família"));
    QWidget* area = areaPropria();
    auto* l = new QHBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    EBanco = rel_dependentes_impl::editBanco(area, 3);
    connect(EBanco, &QLineEdit::textEdited, EBanco, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EBanco->cursorPosition();
            EBanco->setText(t.toUpper());
            EBanco->setCursorPosition(pos);
        }
    });
    l->addStretch();
    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

EscolhaDependentes TFrmFiltroRptTermoSF::escolha() const
{
    return {escolhas(), EBanco->text().trimmed(), CBBORDEM->currentText()};
}

void TFrmFiltroRptTermoSF::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const QDate referencia = dataReferenciaTermo(EAno->text(), CBMes_ref->currentText());
    // Without a year and a month there is no reference date: refused before anything runs.
    if (!referencia.isValid())
        recusar(QStringLiteral("Informe o ano e o mês de referência do termo."));
    const EscolhaDependentes e = escolha();
    try {
        (void)consultaTermoSF(e, referencia);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    mostrarDocumento(documentoTermoSF(db(), e, referencia, report::PageStorage::TemporaryFile));
}

const std::vector<DependentesFormEntry>& dependentesFiltroTable()
{
    static const std::vector<DependentesFormEntry> tabela = {
        {QStringLiteral("TFrmFiltroRptDependentes1"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmFiltroRptDependentes1(std::move(c), parent); }},
        {QStringLiteral("TFrmFiltroRptTermoSF"),
         [](ui::FiltroBaseContext c, QWidget* parent) -> QDialog* { return new TFrmFiltroRptTermoSF(std::move(c), parent); }},
    };
    return tabela;
}

} // namespace reports_employees
