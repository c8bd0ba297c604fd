#include "bank/forms/TFrmFiltroPagamentoAmazonia.h"

#include "bank/RemessaBB.h"
#include "bank/forms/CamposConta.h"
#include "bank/forms/HistoricoRemessa.h"
#include "bank/forms/TFrmResPAg.h"
#include "data/AppErrors.h"
#include "data/TDm.h"
#include "ui/CampoData.h"
#include "ui/CodeLists.h"
#include "ui/RotulosCampos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace bank::forms {

namespace {
namespace pagamentoamazonia_impl {

const QString kNegativo = QStringLiteral(
    "Existe um ou mais funcionários com valor negativo. Corrija e gere a(s) remessa(s) novamente ");
const QString kSemRegistros = QStringLiteral("Não existe nenhum registro cadastrado para essa competência");
const QString kCancelado = QStringLiteral("Operação cancelada pelo usuário. Nenhum arquivo foi gerado.");

} // namespace pagamentoamazonia_impl
} // namespace

TFrmFiltroPagamentoAmazonia::TFrmFiltroPagamentoAmazonia(ui::FiltroBaseContext context, QWidget* parent)
    : TFrmFiltroPagamentoBanco(std::move(context), parent, QStringLiteral("Edit1"))
{
    setObjectName(QStringLiteral("FrmFiltroPagamentoAmazonia"));
    setWindowTitle(QStringLiteral("Pagamento Banco da Amazônia"));
    QWidget* area = areaPropria();
    QGridLayout* g = grade();
    BtnSElConta->setToolTip(QStringLiteral("Contas do Banco da Amazônia"));
    EcodConv->setMaxLength(9);
    connect(EcodConv, &QLineEdit::textEdited, EcodConv, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = EcodConv->cursorPosition();
            EcodConv->setText(t.toUpper());
            EcodConv->setCursorPosition(pos);
        }
    });
    Erem->setMaxLength(32767);
    Erem->setText(QStringLiteral("01"));
    const auto caixa = [area](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, area);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    const auto rotulo = [area](const QString& t, QWidget* buddy) {
        auto* l = new QLabel(t, area);
        l->setBuddy(buddy);
        return l;
    };
    CBBFormaLanc = new QComboBox(area);
    CBBFormaLanc->setObjectName(QStringLiteral("CBBFormaLanc"));
    CBBFormaLanc->addItems({QStringLiteral("01 - Crédito em conta-corrente"), QStringLiteral("05 - Crédito em conta-poupança")});
    CBBNIVEL = new QComboBox(area);
    CBBNIVEL->setObjectName(QStringLiteral("CBBNIVEL"));
    CBBNIVEL->addItems({QStringLiteral("Nível médio"), QStringLiteral("Nível Superior"), QStringLiteral("Nenhum")});
    CBBNIVEL->setCurrentIndex(-1);
    CBFuncSemConta = caixa("CBFuncSemConta", QStringLiteral("Funcionários com conta &zerada"));
    CBFuncComConta = caixa("CBFuncComConta", QStringLiteral("Funcionários sem conta zerada"));
    CBBAgrupar = caixa("CBBAgrupar", QStringLiteral("Agrupar por Órgão/Setor"));
    chbMostraCpf = caixa("chbMostraCpf", QStringLiteral("Mostrar CPF"));
    chbMostraTpConta = caixa("chbMostraTpConta", QStringLiteral("Mostrar Tipo de Conta"));
    ECodMov = new QLineEdit(QStringLiteral("0126"), area);
    ECodMov->setObjectName(QStringLiteral("ECodMov"));
    ECodMov->hide();

    g->addWidget(rotulo(QStringLiteral("Forma de Lançamento"), CBBFormaLanc), 1, 5);
    g->addWidget(CBBFormaLanc, 1, 6, 1, 3, Qt::AlignLeft);
    g->addWidget(rotulo(QStringLiteral("Nível"), CBBNIVEL), 2, 0);
    g->addWidget(CBBNIVEL, 2, 1, 1, 2);
    g->addWidget(CBBAgrupar, 2, 3, 1, 3);
    g->addWidget(chbMostraCpf, 2, 6, 1, 2);
    g->addWidget(CBFuncSemConta, 3, 0, 1, 3);
    g->addWidget(CBFuncComConta, 3, 3, 1, 3);
    g->addWidget(chbMostraTpConta, 3, 6, 1, 3);
    fecharGrade(4);
    g->addWidget(ECodMov, 6, 0);

    connect(BtnSElConta, &QPushButton::clicked, this, [this] { guarded([this] { BtnSElContaClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });    iniciarComContaRegistrada(QStringLiteral("003"), ui::codelists::kContaAmazonia, QString());
}

void TFrmFiltroPagamentoAmazonia::BtnSElContaClick()
{
    abrirContas(ui::codelists::kContaAmazonia, QString());
}

void TFrmFiltroPagamentoAmazonia::BitBtn1Click() { procurar(QStringLiteral("PAGAM.txt")); }

SelecaoRemessa TFrmFiltroPagamentoAmazonia::selecao() const
{
    SelecaoRemessa s;
    s.filtro = escolhas();
    s.banco = QStringLiteral("003");
    const QString nivel = CBBNIVEL->currentText();
    if (nivel == u"Nível Superior")
        s.nivel = QStringLiteral("S");
    else if (nivel == u"Nível médio")
        s.nivel = QStringLiteral("N");
    s.agruparOrgaoSetor = CBBAgrupar->isChecked();
    s.contaZerada = CBFuncSemConta->isChecked();
    s.comConta = CBFuncComConta->isChecked();
    return s;
}

OpcoesPagamentoAmazonia TFrmFiltroPagamentoAmazonia::opcoes() const
{
    OpcoesPagamentoAmazonia o;
    o.agencia = agenciaDe(Eagencia);
    o.conta = contaDe(Econta);
    o.convenio = EcodConv->text();
    o.formaLancamento = CBBFormaLanc->currentText().left(2);
    o.dataPagamento = DEDataLanc->data();
    o.geracao = geracao;
    return o;
}

bool TFrmFiltroPagamentoAmazonia::camposValidos()
{
    // The payment date (an empty one would be paid on 30/12/1899) and the file name join the checks.
    ui::CamposRecusados r(this);
    conferirComuns(r);
    r.conferir(!Erem->text().trimmed().isEmpty(), Erem);
    return aceitarCampos(r);
}

void TFrmFiltroPagamentoAmazonia::BTNOKClick()
{
    using namespace pagamentoamazonia_impl;
    if (rodando())
        return;
    ui::TFrmFiltroBase::BTNOKClick();
    const SelecaoRemessa s = selecao();
    FuncaoGeral::DbCtx c = db();
    bool abertas = false;
    try {
        abertas = haFolhasAbertas(c, s);
    } catch (const data::FiltroBaseErro& x) {
        aviso(x.message());
        throw data::Abort();
    }
    if (abertas) {
        aviso(kFolhasAbertas, data::MessageSink::Icon::Warning);
        return;
    }
    if (!camposValidos())
        return;
    if (!confirmarCompetencia())
        return;
    const OpcoesPagamentoAmazonia o = opcoes();
    const EntidadePagadora entidade = entidadePagadora(c);
    ExecucaoRemessa e;
    e.selecao = s;
    e.arquivo = caminho->text().trimmed();
    e.origem = origemRemessa(*this, s.banco);  // a payroll already sent is asked first
    e.incluirZerados = true;
    e.formato = [o, entidade] { return formatoAmazonia(o, entidade); };
    TDm* dm = context().dm;
    e.confirmar = [dm] { dm->commitRetaining(); };
    // A failure shows its message and no summary.
    const std::optional<ResultadoRemessa> r = rodar(c, std::move(e));
    if (!r)
        return;
    switch (r->situacao) {
    case ResultadoRemessa::Situacao::Negativo:
        erro(kNegativo);
        return;
    case ResultadoRemessa::Situacao::SemRegistros:
        aviso(kSemRegistros, data::MessageSink::Icon::Information);
        return;
    case ResultadoRemessa::Situacao::Cancelado:
        mensagem(kCancelado);
        return;
    case ResultadoRemessa::Situacao::Gerado:
        break;
    }
    mostrarSumario(s, *r);
}

void TFrmFiltroPagamentoAmazonia::mostrarSumario(const SelecaoRemessa& s, const ResultadoRemessa& r)
{
    TFrmResPAg resumo(this);
    prepararResumo(resumo, s);
    reports::ParametrosPagamento& p = resumo.parametros;
    p.campoAgrupamento = campoAgrupamento(s, numerado());
    p.dataPagamento = DEDataLanc->text();
    QStringList codigos;
    for (qint64 v : vinculosMarcados())
        codigos << QString::number(v);
    p.vinculos = codigos.join(u',');
    p.slFiltros = slFiltros;
    p.mostraCpf = chbMostraCpf->isChecked();
    p.mostraTpConta = chbMostraTpConta->isChecked();
    p.tipocont = QStringLiteral("PAGAMAZONIA");
    resumo.mostrarTotais(r.total, r.linhas);
    if (mostrarResumo)
        mostrarResumo(resumo);
}

} // namespace bank::forms
