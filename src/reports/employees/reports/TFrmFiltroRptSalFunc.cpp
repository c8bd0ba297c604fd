#include "reports/employees/reports/TFrmFiltroRptSalFunc.h"

#include "data/AppErrors.h"
#include "data/reports/EntidadeRelatorio.h"
#include "platform/report/Format.h"
#include "platform/report/PreviewDialog.h"
#include "reports/employees/reports/RelFuncionarios.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace reports_employees {

namespace sal_func_impl {

// Credits less debits for net pay, remuneration and the income-tax base; credits alone otherwise.
bool liquido(const QString& tipo)
{
    const QChar k = tipo.isEmpty() ? QChar() : tipo.at(0);
    return k == u'2' || k == u'3' || k == u'4';
}

QString montante(const QString& tipo)
{
    return liquido(tipo) ? QStringLiteral("COALESCE(SUM(F.VL_TOTAL_PRO), 0) - COALESCE(SUM(F.VL_TOTAL_DSP), 0)")
                         : QStringLiteral("COALESCE(SUM(F.VL_TOTAL_PRO), 0)");
}

sys::Currency valor(const QLineEdit* campo)
{
    QString t = campo->text().trimmed();
    t.remove(u'.');
    return sys::Currency::parse(t).value_or(sys::Currency());
}

} // namespace sal_func_impl

QString campoAgrupamentoSalFunc(int agrupamento)
{
    switch (agrupamento) {
    case 0: return QStringLiteral("CD_ORGAO");
    case 1: return QStringLiteral("CD_FONTE");
    case 2: return QStringLiteral("CD_SETOR");
    case 3: return QStringLiteral("CD_LOTA");
    case 4: return QStringLiteral("CD_ORGAO;CD_SETOR;CD_LOTA");
    default: return {};
    }
}

data::ConsultaSelecao consultaSalFunc(const EscolhaSalFunc& e)
{
    using namespace sal_func_impl;
    data::CondicaoFiltro c = data::filtroBase(e.base, data::FiltroSobre::Folha, false);
    const QString soma = montante(e.tipoSalario);
    QString sql = QStringLiteral("SELECT FUNC.NOME, F.MATRICULA, FUNC.CPF, F.CD_ORGAO, F.CD_FONTE, F.CD_SETOR, F.CD_LOTA, "
                                 "C.NOME CNOME, L.NOME LNOME, O.NOME ONOME, VF.DAT_ADMISS, F.ANO_REF || F.MES_REF COMP, ") +
                  soma +
                  QStringLiteral(" VL_TOTAL FROM FOLHA F, LOTACAO L, CARGOS C, ORGAO O, FUNCIONARIO FUNC, "
                                 "VINCULOS_FUNCIONARIO VF, PROVENTOS P "
                                 "WHERE F.TIPOFOLHA = :SAL_TIPO AND VF.MATRICULA = F.MATRICULA "
                                 "AND FUNC.MATRICULA = F.CD_FUNCIONA AND L.CODIGO = F.CD_LOTA AND O.CODIGO = F.CD_ORGAO "
                                 "AND F.CD_CARGO = C.CODIGO AND P.CODIGO = F.CD_PROVENTO AND P.ACUM_LIQUIDO = 'S'");
    FuncaoGeral::SqlParams params{{QStringLiteral("SAL_TIPO"), db::Value(e.base.tipoFolha.left(1))}};
    const QChar k = e.tipoSalario.isEmpty() ? QChar() : e.tipoSalario.at(0);
    if (k == u'3')
        sql += QStringLiteral(" AND P.INSS = 'S'");
    else if (k == u'4')
        sql += QStringLiteral(" AND P.IR = 'S'");
    else if (k == u'5')
        sql += QStringLiteral(" AND P.CPROV = 'SB'");
    sql += c.sql;
    params.insert(params.end(), c.params.begin(), c.params.end());
    const QString mes = e.base.mes.left(2);
    if (!mes.isEmpty()) {
        sql += QStringLiteral(" AND F.MES_REF = :SAL_MES");
        params.emplace_back(QStringLiteral("SAL_MES"), db::Value(mes));
    }
    sql += QStringLiteral(" AND F.ANO_REF = :SAL_ANO");
    params.emplace_back(QStringLiteral("SAL_ANO"), db::Value(e.base.ano.trimmed()));
    const data::CondicaoFiltro banco = data::condicaoBancoVinculo(e.base, e.banco);
    sql += banco.sql;
    params.insert(params.end(), banco.params.begin(), banco.params.end());
    sql += QStringLiteral(" GROUP BY F.ANO_REF, F.MES_REF, FUNC.NOME, F.MATRICULA, FUNC.CPF, L.NOME, C.NOME, O.NOME, "
                          "VF.DAT_ADMISS, F.CD_ORGAO, F.CD_FONTE, F.CD_SETOR, F.CD_LOTA");
    // The range compares amounts with amounts, both ends included.
    if (!e.sal2.isZero()) {
        sql += QStringLiteral(" HAVING ") + soma + QStringLiteral(" BETWEEN :SAL_MIN AND :SAL_MAX");
        params.emplace_back(QStringLiteral("SAL_MIN"), db::Value(e.sal1));
        params.emplace_back(QStringLiteral("SAL_MAX"), db::Value(e.sal2));
    }
    static const char* const kOrdens[] = {
        " ORDER BY F.ANO_REF, F.MES_REF, F.CD_ORGAO, FUNC.NOME",
        " ORDER BY F.ANO_REF, F.MES_REF, F.CD_FONTE, FUNC.NOME",
        " ORDER BY F.ANO_REF, F.MES_REF, F.CD_SETOR, FUNC.NOME",
        " ORDER BY F.ANO_REF, F.MES_REF, F.CD_LOTA, FUNC.NOME",
        " ORDER BY F.ANO_REF, F.MES_REF, F.CD_ORGAO, F.CD_SETOR, F.CD_LOTA, FUNC.NOME",
    };
    sql += e.agrupamento >= 0 && e.agrupamento < 5 ? QString::fromLatin1(kOrdens[e.agrupamento])
                                                   : QStringLiteral(" ORDER BY F.ANO_REF, F.MES_REF, FUNC.NOME");
    return {sql, params};
}

TFrmFiltroRptSalFunc::TFrmFiltroRptSalFunc(ui::FiltroBaseContext context, QWidget* parent)
    : ui::TFrmFiltroBase(std::move(context), parent)
{
    setObjectName(QStringLiteral("FrmFiltroRptSalFunc"));
    setWindowTitle(QStringLiteral("Relatórios de Funcionários e Salários"));
    if (auto* ordem = qobject_cast<QGroupBox*>(CBBORDEM->parentWidget()))
        ordem->hide();
    QWidget* area = areaPropria();
    auto* g = new QHBoxLayout(area);
    g->setContentsMargins(0, 0, 0, 0);

    auto* lb = new QLabel(QStringLiteral("Banco"), area);
    EBanco = new QLineEdit(area);
    EBanco->setObjectName(QStringLiteral("EBanco"));
    EBanco->setMaxLength(4);
    EBanco->setMaximumWidth(60);
    lb->setBuddy(EBanco);
    g->addWidget(lb);
    g->addWidget(EBanco);

    auto* faixa = new QGroupBox(QStringLiteral(" Filtragem por salário "), area);
    auto* lf = new QGridLayout(faixa);
    auto moeda = [faixa](const QString& nome) {
        auto* e = new QLineEdit(faixa);
        e->setObjectName(nome);
        e->setAlignment(Qt::AlignRight);
        e->setText(QStringLiteral("0,00"));
        e->setMaximumWidth(110);
        return e;
    };
    CESal1 = moeda(QStringLiteral("CESal1"));
    CESal2 = moeda(QStringLiteral("CESal2"));
    CBBSalBruto = new QComboBox(faixa);
    CBBSalBruto->setObjectName(QStringLiteral("CBBSalBruto"));
    CBBSalBruto->addItems({QStringLiteral("1 - Salário Bruto"), QStringLiteral("2 - Salário Líquido"),
                           QStringLiteral("3 - Remuneração"), QStringLiteral("4 - Base IRRF"),
                           QStringLiteral("5 - Salário Base")});
    CBBSalBruto->setCurrentIndex(-1);
    lf->addWidget(new QLabel(QStringLiteral("Salário Mínimo"), faixa), 0, 0);
    lf->addWidget(CESal1, 0, 1);
    lf->addWidget(new QLabel(QStringLiteral("Salário Máximo"), faixa), 0, 2);
    lf->addWidget(CESal2, 0, 3);
    lf->addWidget(new QLabel(QStringLiteral("Tipo de Salário"), faixa), 1, 0);
    lf->addWidget(CBBSalBruto, 1, 1, 1, 3);
    g->addWidget(faixa);

    auto* imprimir = new QGroupBox(QStringLiteral(" Imprimir "), area);
    auto* li = new QVBoxLayout(imprimir);
    CBQuebra = new QCheckBox(QStringLiteral("Inserir quebra após agrupamentos."), imprimir);
    CBQuebra->setObjectName(QStringLiteral("CBQuebra"));
    CBFiltros = new QCheckBox(QStringLiteral("Filtros"), imprimir);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    li->addWidget(CBQuebra);
    li->addWidget(CBFiltros);
    g->addWidget(imprimir);

    auto* agrup = new QGroupBox(QStringLiteral(" Agrupamento "), area);
    auto* la = new QGridLayout(agrup);
    RgGroup = new QButtonGroup(agrup);
    const QStringList itens = {QStringLiteral("Por Órgão."),  QStringLiteral("Por Fonte."),
                               QStringLiteral("Por Setor."),  QStringLiteral("Por Lotação."),
                               QStringLiteral("Por Órgão/Setor/Lotação."), QStringLiteral("Nenhum.")};
    for (int i = 0; i < itens.size(); ++i) {
        auto* b = new QRadioButton(itens[i], agrup);
        RgGroup->addButton(b, i);
        la->addWidget(b, i / 2, i % 2);
    }
    g->addWidget(agrup);
    g->addStretch();

    mostrarDocumento = [this](const report::Document& doc) {
        report::PreviewDialog preview(doc, this);
        preview.exec();
    };
}

EscolhaSalFunc TFrmFiltroRptSalFunc::escolha() const
{
    EscolhaSalFunc e;
    e.base = escolhas();
    e.banco = EBanco->text().trimmed();
    e.tipoSalario = CBBSalBruto->currentText();
    e.sal1 = sal_func_impl::valor(CESal1);
    e.sal2 = sal_func_impl::valor(CESal2);
    e.agrupamento = RgGroup->checkedId();
    return e;
}

listings::reports::OpcoesSalFunc TFrmFiltroRptSalFunc::opcoesListagem() const
{
    listings::reports::OpcoesSalFunc o;
    const EscolhaSalFunc e = escolha();
    o.campoAgrupamento = campoAgrupamentoSalFunc(e.agrupamento);
    o.quebra = CBQuebra->isChecked();
    o.tipoFolha = CBBTIPOFOLHA->currentText();
    o.filtro = CBFiltros->isChecked();
    auto nome = [](const QLineEdit* edit, const QLabel* label) {
        return edit->text().trimmed().isEmpty() ? QString() : label->text();
    };
    o.orgao = nome(EOrg, Lorgao);
    o.fonte = nome(Efonte, LFonte);
    o.depto = nome(EDepto, LDepto);
    o.setor = nome(ESetor, LSetor);
    o.lotacao = nome(ELotacao, LLotacao);
    o.cargo = nome(ECargo, LCargo);
    o.vinculos = vinculosMarcados();
    o.sal1 = e.sal1;
    o.sal2 = e.sal2;
    o.tipoSalario = e.tipoSalario;
    return o;
}

void TFrmFiltroRptSalFunc::BTNOKClick()
{
    ui::TFrmFiltroBase::BTNOKClick();
    if (EAno->text().trimmed().isEmpty())
        recusar(QStringLiteral("Preencha pelo menos o ano"));
    const EscolhaSalFunc e = escolha();
    data::ConsultaSelecao s;
    try {
        s = consultaSalFunc(e);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    FuncaoGeral::DbCtx c = db();
    const listings::reports::OpcoesSalFunc o = opcoesListagem();
    const listings::reports::RegistrosSalFunc reg = listings::reports::RegistrosSalFunc::ler(c.tx, o);
    // Previewed even when nothing was found, as the listing always was.
    const report::DataSource linhas = data::cursorRelatorio(abrirConsulta(c.tx, s));
    mostrarDocumento(report::layout(listings::reports::TRptSalFunc::definicao(o, reg, data::entidadeRelatorio(c, true)),
                                    linhas, nullptr, report::PageStorage::TemporaryFile));
}

} // namespace reports_employees
