#include "bank/forms/TFrmFiltroRptPagamento1.h"

#include "bank/RemessaPagamento.h"
#include "data/AppErrors.h"
#include "data/FuncaoGeralSql.h"
#include "data/TDm.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/PreviewDialog.h"
#include "ui/CampoData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <optional>

namespace bank::forms {

TFrmFiltroRptPagamento1::TFrmFiltroRptPagamento1(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptPagamento1"));
    setWindowTitle(QStringLiteral("Relatório de pagamento em banco"));
    // The report keeps its own order (the group chosen, then the name): the ordering box would do nothing.
    CBBORDEM->parentWidget()->hide();
    QWidget* area = areaPropria();
    auto* g = new QGridLayout(area);
    g->setContentsMargins(0, 0, 0, 0);
    const auto caixa = [area](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, area);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };

    DEDataLanc = new ui::CampoData(area);
    DEDataLanc->setObjectName(QStringLiteral("DEDataLanc"));
    DEDataLanc->setMaximumWidth(110);
    ECdBanco = new QLineEdit(area);
    ECdBanco->setObjectName(QStringLiteral("ECdBanco"));
    ECdBanco->setMaxLength(3);
    ECdBanco->setMaximumWidth(50);
    ECdBanco->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), ECdBanco));
    RgGroup = new QGroupBox(QStringLiteral("Agrupamento"), area);
    RgGroup->setObjectName(QStringLiteral("RgGroup"));
    RgGroupItens = new QButtonGroup(RgGroup);
    auto* rg = new QGridLayout(RgGroup);
    const char* itens[] = {"Por Órgão.", "Por Fonte.", "Por Setor.", "Por Lotação.", "Por Cargo.", "Nenhum."};
    for (int i = 0; i < 6; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(itens[i]), RgGroup);
        RgGroupItens->addButton(b, i);
        rg->addWidget(b, i / 3, i % 3);
    }
    CBQuebra = caixa("CBQuebra", QStringLiteral("Inserir &quebra após agrupamentos."));
    CBFiltros = caixa("CBFiltros", QStringLiteral("Exibir Filtro&s"));
    chbMostraCpf = caixa("chbMostraCpf", QStringLiteral("Mostrar &CPF"));
    chbMostraTpConta = caixa("chbMostraTpConta", QStringLiteral("Mostrar T&ipo de Conta"));
    CbCCFopag = caixa("CbCCFopag", QStringLiteral("E&xibir Conta Fopag:"));
    LContaFopag = new QLabel(QStringLiteral("Conta Fopag:"), area);
    LContaFopag->setObjectName(QStringLiteral("LContaFopag"));
    DBLContaFopag = new QComboBox(area);
    DBLContaFopag->setObjectName(QStringLiteral("DBLContaFopag"));
    LContaFopag->hide();
    DBLContaFopag->hide();

    auto* lData = new QLabel(QStringLiteral("&Dta. Pagamento"), area);
    lData->setBuddy(DEDataLanc);
    auto* lBanco = new QLabel(QStringLiteral("&Banco"), area);
    lBanco->setBuddy(ECdBanco);
    g->addWidget(lData, 0, 0);
    g->addWidget(DEDataLanc, 0, 1);
    g->addWidget(lBanco, 0, 2);
    g->addWidget(ECdBanco, 0, 3);
    g->addWidget(RgGroup, 1, 0, 3, 4);
    g->addWidget(CBQuebra, 0, 4);
    g->addWidget(CBFiltros, 1, 4);
    g->addWidget(chbMostraCpf, 2, 4);
    g->addWidget(chbMostraTpConta, 3, 4);
    g->addWidget(CbCCFopag, 0, 5);
    g->addWidget(LContaFopag, 1, 5);
    g->addWidget(DBLContaFopag, 2, 5);
    g->setColumnStretch(5, 1);

    connect(CbCCFopag, &QCheckBox::toggled, this, [this] { guarded([this] { CbCCFopagClick(); }); });
    mostrarDocumento = [this](const report::Document& d) {
        report::PreviewDialog preview(d, this);
        preview.exec();
    };
    guarded([this] { carregarContas(); });
}

void TFrmFiltroRptPagamento1::carregarContas()
{
    DBLContaFopag->clear();
    if (!context().dm || !context().dm->isMainConnected())
        return;
    FuncaoGeral::QryTemp q(db().tx);
    FuncaoGeral::SelectSQL(q, QStringLiteral("SELECT CODIGO, NOME, BANCO, AGENCIA, CONTA FROM CONTAS_ENTIDADE ORDER BY CODIGO"),
                           {}, false, context().env);
    while (q.next())
        DBLContaFopag->addItem(QStringLiteral("%1 - %2 %3 %4")
                                   .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                                        q.value(4).toString()),
                               q.value(3).toString() + u'/' + q.value(4).toString());
    DBLContaFopag->setCurrentIndex(-1);
}

void TFrmFiltroRptPagamento1::CbCCFopagClick()
{
    const bool on = CbCCFopag->isChecked();
    LContaFopag->setVisible(on);
    DBLContaFopag->setVisible(on);
    // Shown on the first account.
    if (on && DBLContaFopag->currentIndex() < 0 && DBLContaFopag->count() > 0)
        DBLContaFopag->setCurrentIndex(0);
}

reports::ParametrosPagamento TFrmFiltroRptPagamento1::parametros(const QString& campo) const
{
    reports::ParametrosPagamento p;
    const data::FiltroBaseEscolhas e = escolhas();
    p.campoAgrupamento = campo;
    p.comp = e.ano + e.mes;
    p.tipoFolha = CBBTIPOFOLHA->currentText();
    p.quebra = CBQuebra->isChecked();
    p.filtros = CBFiltros->isChecked();
    p.orgao = Lorgao->text();
    p.setor = LSetor->text();
    p.fonte = LFonte->text();
    p.lotacao = LLotacao->text();
    p.depto = LDepto->text();
    p.cargo = LCargo->text();
    QStringList codigos;
    for (qint64 v : e.vinculos)
        codigos << QString::number(v);
    p.vinculos = codigos.join(u',');
    p.slFiltros = slFiltros;
    p.dataPagamento = DEDataLanc->text();
    p.mostraCpf = chbMostraCpf->isChecked();
    p.mostraTpConta = chbMostraTpConta->isChecked();
    p.tipocont = QStringLiteral("PAGBANCO");
    if (CbCCFopag->isChecked()) {
        const int i = DBLContaFopag->currentIndex() >= 0 ? DBLContaFopag->currentIndex() : 0;
        if (i < DBLContaFopag->count())
            p.agContaFopag = DBLContaFopag->itemData(i).toString();
    }
    return p;
}

void TFrmFiltroRptPagamento1::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    const Agrupamento grupos[] = {Agrupamento::Orgao, Agrupamento::Fonte, Agrupamento::Setor, Agrupamento::Lotacao,
                                  Agrupamento::Cargo, Agrupamento::Nenhum};
    const int id = RgGroupItens->checkedId();
    const Agrupamento grupo = id >= 0 && id < 6 ? grupos[id] : Agrupamento::Nenhum;
    QString campo;
    data::CondicaoFiltro consulta;
    try {
        consulta = consultaRelatorioPagamento(escolhas(), ECdBanco->text(), grupo, numerado(), &campo);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    FuncaoGeral::DbCtx c = db();
    std::optional<db::Query> q;
    QStringList nomes;
    for (const auto& p : consulta.params)
        nomes << p.first;
    FuncaoGeral::SelectSQLCom(consulta.sql, nomes, false, context().env,
                              [&] {
                                  q.emplace(c.tx, consulta.sql);
                                  for (const auto& [nome, valor] : consulta.params)
                                      q->bind(nome, valor);
                                  q->execute();
                              },
                              true);
    const report::DataSource linhas = data::cursorRelatorio(std::move(*q), reports::TRptPagamento::colunas());
    const report::Document doc
        = reports::TRptPagamento::documento(c, context().dm->operatorName(), parametros(campo), linhas);
    if (mostrarDocumento)
        mostrarDocumento(doc);
}

} // namespace bank::forms
